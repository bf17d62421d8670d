#pragma once

class FormRegistry;

// Adds frmAdd, frmStudent, frmTransport and frmSyllabus.
void registerStudentForms(FormRegistry &registry);
