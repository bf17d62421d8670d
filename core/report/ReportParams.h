#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class Database;

// Reading the name=value parameters a report is printed with (from a form or the command
// line). A parameter that is given but cannot mean what it names is a ReportError, never a
// silent default.
namespace ReportParams {

// The trimmed text of a parameter, or otherwise when it is not given.
QString text(const QVariantMap &params, const char *name, const QString &otherwise = {});

// A record number (a student, class, employee, examination...), or fallback when the
// parameter is not given. what names it in the refusal: "\"abc\" is not <what>."
qint64 record(const QVariantMap &params, const char *name, const QString &what, qint64 fallback);

// The record the parameter names, or the first one firstSql finds; noneMessage when there is
// none.
qint64 recordOrFirst(Database &db, const QVariantMap &params, const char *name, const QString &what,
                     const QString &firstSql, const QString &noneMessage,
                     const QVariantList &binds = {});

} // namespace ReportParams
