#pragma once

#include "ReportRequest.h"
#include "core/MainCommands.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class Session;

// A report a subsystem contributes: printed by a main-window command (builtin), and by the
// command-line tool under its layout name. build() reads each parameter from params, or
// takes it from the session when it is not given.
struct RegisteredReport
{
    struct Param
    {
        QString name;
        QString description;
    };
    QString layout;
    QString summary;
    QList<Param> params;
    std::function<ReportRequest(const Session &session, const QVariantMap &params)> build;
    MainCommands::Builtin builtin = MainCommands::Builtin::None;
};

// The main window's reports, filled by the subsystems that own their data (each from its
// register function), so that core prints them without naming any subsystem's table.
class ReportRegistry
{
public:
    void add(RegisteredReport report);

    // In the order they were added.
    const QList<RegisteredReport> &reports() const { return m_reports; }
    const RegisteredReport *find(const QString &layout) const;
    const RegisteredReport *find(MainCommands::Builtin builtin) const;
    // The request of a main-window command, with every parameter from the session; nothing
    // when no subsystem contributed that report.
    std::optional<ReportRequest> request(MainCommands::Builtin builtin,
                                         const Session &session) const;

private:
    QList<RegisteredReport> m_reports;
};
