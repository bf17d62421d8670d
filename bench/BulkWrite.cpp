/*
 * Writes and reads benchmark rows below the Qt SQL layer. bulkWrite takes the native connection
 * out of the Qt driver. For SQLite it binds each row into one prepared INSERT between BEGIN and
 * COMMIT; for PostgreSQL it streams tab-separated text through COPY FROM STDIN inside a
 * transaction. readRows reads through SqlQuery and returns the column names with the values, so
 * its output can go straight back into bulkWrite. Engine failures are thrown as std::runtime_error
 * with the engine's own message.
 */
#include "BulkWrite.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QSqlDriver>
#include <QSqlRecord>

#include <stdexcept>

#include <libpq-fe.h>
#include <sqlite3.h>

void bulkWrite(Database &db, const QString &table, const QStringList &cols,
               const QList<QVariantList> &rows)
{
    // The driver handle is a QVariant holding a pointer to the native connection, so its data is
    // read as a pointer to that pointer.
    const QVariant h = db.handle().driver()->handle();
    if (!db.isPostgres()) {
        sqlite3 *c = *static_cast<sqlite3 *const *>(h.constData());
        sqlite3_exec(c, "BEGIN", nullptr, nullptr, nullptr);
        // One "?" plus ", ?" repeated for each further column; with 3 columns this gives "VALUES
        // (?, ?, ?)". Table and column names go in unquoted, exactly as given.
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                                   .arg(table, cols.join(QStringLiteral(", ")),
                                        QStringLiteral(", ?").repeated(cols.size() - 1))
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(c));
        for (const QVariantList &r : rows) {
            for (int i = 0; i < r.size(); ++i) {
                const QVariant &v = r.at(i);
                if (v.isNull()) {
                    sqlite3_bind_null(st, i + 1);
                    continue;
                }
                // SQLite bind positions start at 1, hence i + 1. Int, LongLong and Bool are bound
                // as 64-bit integers (true becomes 1), and dates as yyyy-MM-dd text.
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Bool:
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                    break;
                case QMetaType::QDate: {
                    const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the text, which it needs because t is
                    // destroyed when the case ends.
                    sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(c));
            // Reset lets the same statement take the next row.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(c));
        return;
    }
    PGconn *c = *static_cast<PGconn *const *>(h.constData());
    // Runs one command, clears its result, and throws the connection's error unless the status is
    // the one wanted.
    const auto run = [c](const QByteArray &sql, ExecStatusType want) {
        PGresult *r = PQexec(c, sql.constData());
        const bool ok = PQresultStatus(r) == want;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(c));
    };
    run("BEGIN", PGRES_COMMAND_OK);
    // A status of PGRES_COPY_IN leaves the connection in copy mode until PQputCopyEnd.
    run(QStringLiteral("COPY %1 (%2) FROM STDIN")
            .arg(table, cols.join(QStringLiteral(", ")))
            .toUtf8(),
        PGRES_COPY_IN);
    QByteArray buf;
    for (const QVariantList &r : rows) {
        for (int i = 0; i < r.size(); ++i) {
            if (i)
                buf += '\t';
            const QVariant &v = r.at(i);
            if (v.isNull()) {
                buf += "\\N";
            } else if (v.typeId() == QMetaType::QDate) {
                buf += v.toDate().toString(Qt::ISODate).toUtf8();
            } else if (v.typeId() == QMetaType::Double) {
                // Seventeen significant digits let every double read back exactly.
                buf += QByteArray::number(v.toDouble(), 'g', 17);
            } else {
                QByteArray t = v.toString().toUtf8();
                // Backslashes are doubled first so that the escapes added next are not doubled
                // again; a value "a<tab>b" is sent as a\tb. Nulls are sent as \N, apart from these
                // escapes.
                t.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
                buf += t;
            }
        }
        buf += '\n';
        // The buffer is sent each time it passes 1 MiB (1 << 20 bytes), which bounds memory;
        // whatever is left after the loop goes at 319.
        if (buf.size() > (1 << 20)) {
            PQputCopyData(c, buf.constData(), int(buf.size()));
            buf.clear();
        }
    }
    PQputCopyData(c, buf.constData(), int(buf.size()));
    PQputCopyEnd(c, nullptr);
    // The first result after the end of the copy tells whether COPY succeeded. The rest are
    // drained until PQgetResult returns null, so the connection is free for COMMIT.
    PGresult *res = PQgetResult(c);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    while ((res = PQgetResult(c)))
        PQclear(res);
    if (!ok)
        throw std::runtime_error(PQerrorMessage(c));
    run("COMMIT", PGRES_COMMAND_OK);
}

QList<QVariantList> readRows(Database &db, const QString &table, const QString &where,
                             const QVariantList &binds, QStringList *cols)
{
    SqlQuery q(
        db,
        QStringLiteral("SELECT * FROM %1 WHERE %2").arg(Database::checkIdentifier(table), where));
    q.exec(binds);
    // cols must not be null. It is cleared and refilled from the executed query's record, so the
    // names are there even when no row matches.
    cols->clear();
    for (int i = 0; i < q.record().count(); ++i)
        *cols << q.record().fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < cols->size(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}
