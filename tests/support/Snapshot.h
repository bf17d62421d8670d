#pragma once

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QSqlRecord>
#include <QStringList>

// Every row of the given tables as text, sorted: equal snapshots mean nothing was written.
inline QStringList snapshot(Database &db, const QStringList &tables)
{
    QStringList out;
    for (const QString &table : tables) {
        SqlQuery q(db, QStringLiteral("SELECT * FROM %1").arg(Database::checkIdentifier(table)));
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    return out;
}
