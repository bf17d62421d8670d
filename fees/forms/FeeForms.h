#pragma once

class FormRegistry;
class StudentTabRegistry;

// Adds the fee forms (frmFeeGen, frmFee, frmFeeAdj) and the admission form's fee tabs.
void registerFeeForms(FormRegistry &registry, StudentTabRegistry &studentTabs);
