#include "ViewInstaller.h"

#include "Database.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

namespace {
// Views of earlier versions that are removed and never created again.
const QStringList kRetiredViews = {QStringLiteral("QCFeeReceipt")};

// A one-row view holding the fingerprint of the definitions the other views were made
// from: it lives and dies with them, on both engines, without a table of its own.
const QString kVersionView = QStringLiteral("QViewsVersion");

bool allViewsPresent(const Database &db)
{
    QSet<QString> present;
    for (const QString &v : db.views())
        present.insert(v.toLower());
    if (!present.contains(kVersionView.toLower()))
        return false;
    for (const auto &def : ViewInstaller::definitions()) {
        if (!present.contains(def.first.toLower()))
            return false;
    }
    return true;
}
} // namespace

QString ViewInstaller::fingerprint()
{
    static const QString value = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto &[name, select] : definitions()) {
            hash.addData(name.toUtf8());
            hash.addData(QByteArrayView("\0", 1));
            hash.addData(select.toUtf8());
            hash.addData(QByteArrayView("\0", 1));
        }
        return QString::fromLatin1(hash.result().toHex().left(32));
    }();
    return value;
}

QStringList ViewInstaller::ensureCurrent(Database &db)
{
    if (allViewsPresent(db) &&
        db.scalar(QStringLiteral("SELECT Fingerprint FROM %1").arg(kVersionView)).toString() ==
            fingerprint())
        return {};
    return recreateAll(db);
}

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

void ViewInstaller::dropAll(Database &db)
{
    const auto defs = definitions();
    Transaction tx(db);
    db.exec(db.dialect().dropView(kVersionView));
    for (const QString &old : kRetiredViews)
        db.exec(db.dialect().dropView(old));
    for (auto it = defs.crbegin(); it != defs.crend(); ++it)
        db.exec(db.dialect().dropView(it->first));
    tx.commit();
}

QStringList ViewInstaller::recreateAll(Database &db)
{
    const auto defs = definitions();
    QStringList failed;
    Transaction tx(db);
    dropAll(db);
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
    // only a complete set is marked current, so a skipped view is tried again next time
    if (failed.isEmpty())
        db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT '%2' AS Fingerprint")
                    .arg(kVersionView, fingerprint()));
    tx.commit();
    return failed;
}
