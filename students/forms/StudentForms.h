#pragma once

class FormRegistry;
class StudentTabRegistry;

// Adds frmAdd, frmStudent, frmTransport, frmSyllabus, frmStdGroup, frmParInst and
// frmComplaints, and the admission form's siblings tab (after any tabs registered before).
void registerStudentForms(FormRegistry &registry, StudentTabRegistry &tabs);
