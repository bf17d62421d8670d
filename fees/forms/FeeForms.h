#pragma once

class FormRegistry;

// Adds the fee forms: frmFeeGen, frmFee and frmFeeAdj.
void registerFeeForms(FormRegistry &registry);
