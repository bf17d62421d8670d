#pragma once

class FormRegistry;

// Adds the examination forms to the registry.
void registerExamForms(FormRegistry &registry);
