#pragma once

class FormRegistry;

// frmAdv, frmSecurity and frmSalaryRep.
void registerLedgerForms(FormRegistry &registry);
