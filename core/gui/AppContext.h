#pragma once

#include <QString>
#include <QVariantMap>

class ChildForm;
class DashboardRegistry;
class LocalSettings;
class Messages;
class ReportRegistry;
class Session;

// Opens a child form by its name ("frmStudent"), with arguments such as {"tab": 1}.
// The main window implements it; tests may give their own.
class FormOpener
{
public:
    virtual ~FormOpener() = default;
    // The opened (or already open and now activated) form, or nullptr when the form is
    // not available.
    virtual ChildForm *openForm(const QString &name, const QVariantMap &args = {}) = 0;
};

// Sends one text message to a parent's number, after the work it reports has committed;
// a failure is reported to the operator and never undoes that work.
class TextMessageSender
{
public:
    virtual ~TextMessageSender() = default;
    virtual void send(const QString &number, const QString &text) = 0;
};

// What every form is given: the logged-in session, this computer's settings, where its
// messages go (boxes, or a test's recorder), the way to open its sibling forms, what the
// subsystems contributed to the main window (figures and reports; none when left out) and
// the text message sender (none where no gateway can be used). No form reaches for globals.
struct AppContext
{
    Session &session;
    LocalSettings &settings;
    Messages &messages;
    FormOpener *opener = nullptr;
    const DashboardRegistry *dashboard = nullptr;
    const ReportRegistry *reports = nullptr;
    TextMessageSender *textMessages = nullptr;
};
