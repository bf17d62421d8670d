#pragma once

class FormRegistry;
class Messages;
class QWidget;
struct SmsResult;

// Adds the SMS forms ("frmAPICon") to the main window's registry.
void registerSmsForms(FormRegistry &registry);

// Shows what became of a message the way every form does: nothing when it was sent or SMS
// is off, otherwise the reason.
void showSmsProblem(Messages &messages, QWidget *parent, const SmsResult &result);
