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
};
