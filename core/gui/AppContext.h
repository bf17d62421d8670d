#pragma once

#include <QString>
#include <QVariantMap>

class ChildForm;
class DashboardRegistry;
class LocalSettings;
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

// What every form is given: the logged-in session, this computer's settings, the way to
// open its sibling forms, and what the subsystems contributed to the main window (figures
// and reports; none when left out). No form reaches for globals.
struct AppContext
{
    Session &session;
    LocalSettings &settings;
    FormOpener *opener = nullptr;
    const DashboardRegistry *dashboard = nullptr;
    const ReportRegistry *reports = nullptr;
};
