#pragma once

class FormRegistry;

// Adds the staff and salary forms to the registry.
void registerPayrollForms(FormRegistry &registry);
