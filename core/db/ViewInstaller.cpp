#include "ViewInstaller.h"

#include "Database.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace {
// Views of earlier versions that are removed and never created again.
const QStringList kRetiredViews = {QStringLiteral("QCFeeReceipt")};
} // namespace

QList<QPair<QString, QString>> ViewInstaller::parse(const QString &text)
{
    static const QRegularExpression marker(
        QStringLiteral("^--\\s*view\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    QList<QPair<QString, QString>> out;
    QString name;
    QString body;
    auto flush = [&] {
        if (name.isEmpty())
            return;
        QString b = body.trimmed();
        while (b.endsWith(QLatin1Char(';')))
            b.chop(1);
        out.append({name, b.trimmed()});
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const auto m = marker.match(line.trimmed());
        if (m.hasMatch()) {
            flush();
            name = m.captured(1);
            body.clear();
        } else if (!name.isEmpty()) {
            body += line + QLatin1Char('\n');
        }
    }
    flush();
    return out;
}

QList<QPair<QString, QString>> ViewInstaller::definitions()
{
    static const auto defs = parse(readSchemaResource(QStringLiteral(":/schema/views.sql")));
    return defs;
}

QStringList ViewInstaller::recreateAll(Database &db)
{
    const auto defs = definitions();
    QStringList failed;
    Transaction tx(db);
    for (const QString &old : kRetiredViews)
        db.exec(db.dialect().dropView(old));
    for (auto it = defs.crbegin(); it != defs.crend(); ++it)
        db.exec(db.dialect().dropView(it->first));
    for (const auto &[name, select] : defs) {
        try {
            Transaction one(db);
            db.exec(QStringLiteral("CREATE VIEW %1 AS\n%2").arg(name, select));
            // SQLite accepts a view over missing columns and fails only when it is read
            db.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(name));
            one.commit();
        } catch (const DbError &e) {
            failed << name + QStringLiteral(": ") + e.message();
        }
    }
    tx.commit();
    return failed;
}
