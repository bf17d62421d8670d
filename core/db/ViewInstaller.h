#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

// The views that lists, cards and reports read, from schema/views.sql.
class ViewInstaller
{
public:
    // (name, select) in creation order.
    static QList<QPair<QString, QString>> definitions();
    static QList<QPair<QString, QString>> parse(const QString &text);

    // Drops and creates every view in one transaction. A view whose tables are missing
    // is skipped; the returned list names each skipped view with the engine's reason.
    static QStringList recreateAll(Database &db);
    // Drops every view (an update that changes a column type under them).
    static void dropAll(Database &db);

    // Recreates the views only when one is missing or they were made from other
    // definitions; an update at every login then costs one catalog look-up.
    static QStringList ensureCurrent(Database &db);

    // Names the definitions the views of a database were last made from.
    static QString fingerprint();
};
