/*
 * Brings a database up through the numbered steps of the upgrade.steps resource. parse turns that
 * text into Steps whose actions are stored as "line|action". run reads the level from the
 * UpdateLevel info row, makes sure that row exists, and runs each admitted step's actions through
 * runAction in one transaction, then stores the step's level. The actions ensure tables, columns,
 * indexes, column types and info rows, or run raw SQL or a named routine; most of them check
 * before writing, so that a repeated run leaves data as it is. After the steps, the views are
 * checked or recreated, and a closing transaction runs the receipt hook and prunes Sibling.
 */
#include "Upgrader.h"

#include "DataHelpers.h"
#include "Database.h"
#include "SchemaCatalog.h"
#include "SchemaInstaller.h"
#include "SqlQuery.h"
#include "Transaction.h"
#include "ViewInstaller.h"
#include "core/InfoRow.h"
#include "core/Month.h"

#include <QRegularExpression>

namespace {

QString level25Text(int level)
{
    // The level is stored as decimal text, so 123 becomes "123".
    return QString::number(level);
}

// "a='x' b='y z'" -> pairs
QList<QPair<QString, QString>> parseAssignments(const QString &text, const QString &where)
{
    // Quotes are doubled inside a value: "Des2='Tom''s' Valu2='a b'" yields (Des2, Tom's) and
    // (Valu2, a b). Text that does not match is skipped; only a line with no pairs at all throws.
    static const QRegularExpression re(QStringLiteral("([A-Za-z0-9_]+)='((?:[^']|'')*)'"));
    QList<QPair<QString, QString>> out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append(
            {m.captured(1), m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))});
    }
    if (out.isEmpty())
        throw SchemaError((where + ": expected name='value' pairs").toStdString());
    return out;
}

void ensureTable(Database &db, const QString &name, const QString &where)
{
    // The table must be in the built-in catalog, even when the database already has it.
    const TableDef *t = SchemaCatalog::builtin().table(name);
    if (!t)
        throw SchemaError((where + ": unknown table " + name).toStdString());
    // An existing table is left as it is; its columns are not compared here.
    if (db.hasTable(name))
        return;
    for (const QString &s : SchemaInstaller::createTableStatements(db.dialect(), *t))
        db.exec(s);
}

// Adds the column when missing; only then are existing rows given the fill value, so a
// repeated run leaves every row as it is.
void ensureColumn(Database &db, const QString &table, const QString &column,
                  const QString &fillLiteral, const QString &where)
{
    const TableDef *t = SchemaCatalog::builtin().table(table);
    const ColumnDef *c = t ? t->column(column) : nullptr;
    if (!c)
        throw SchemaError((where + ": unknown column " + table + "." + column).toStdString());
    // The column name is compared in lower case; a missing table is left to its own table action.
    if (!db.hasTable(table) || db.columns(table).contains(column.toLower()))
        return;
    ColumnDef added = *c;
    // Added as nullable, since rows already in the table would have no value for a NOT NULL
    // column; the fill below supplies one.
    added.notNull = false;
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(t->name, SchemaInstaller::columnDefinition(db.dialect(), added)));
    // The literal is spliced in as SQL text, for example 0 or 'x', and only NULL cells are filled.
    if (!fillLiteral.isEmpty())
        db.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                    .arg(t->name, c->name, fillLiteral));
}

// Info rows: created when missing, and given their Des2/Valu2 defaults where still empty.
void ensureInfo(Database &db, int sno, const QList<QPair<QString, QString>> &values)
{
    // The row is created with only SNO, so every pair below fills it, while values already set in
    // an existing row are kept.
    if (CountRecords(db, QStringLiteral("info"), QStringLiteral("SNO = ?"), {sno}) == 0)
        db.exec(QStringLiteral("INSERT INTO info (SNO) VALUES (?)"), {sno});
    for (const auto &[col, value] : values) {
        // The column name is pasted into the SQL, so it is checked as an identifier first.
        Database::checkIdentifier(col);
        db.exec(QStringLiteral("UPDATE info SET %1 = ? WHERE SNO = ? AND %1 IS NULL").arg(col),
                {value, sno});
    }
}

void fillTrDays(Database &db)
{
    QList<QPair<QString, int>> rows;
    {
        // The months are collected and the query is destroyed before the updates, so no read is
        // still open on FeeMonthCrt while it is written.
        SqlQuery q(db, QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE TrDays IS NULL"));
        q.exec();
        while (q.next()) {
            const Month m = Month::parse(q.value(0).toString());
            // A month that does not parse keeps its NULL.
            if (m.isValid())
                rows.append({q.value(0).toString(), m.dayCount()});
        }
    }
    for (const auto &[mont, days] : rows)
        db.exec(QStringLiteral("UPDATE FeeMonthCrt SET TrDays = ? WHERE Mont = ?"), {days, mont});
}

void fillDueDates(Database &db)
{
    QList<QPair<QString, QDate>> rows;
    {
        SqlQuery q(db, QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE DDate IS NULL"));
        q.exec();
        while (q.next()) {
            const Month m = Month::parse(q.value(0).toString());
            if (m.isValid())
                rows.append({q.value(0).toString(), m.day(10)});
        }
    }
    for (const auto &[mont, date] : rows)
        db.exec(QStringLiteral("UPDATE FeeMonthCrt SET DDate = ? WHERE Mont = ?"), {date, mont});
}

void siblingDiscRows(Database &db)
{
    for (int sno = 1; sno <= 10; ++sno) {
        // SNO 1 to 10: 20 for SNO 2 to 5, 0 for the others; NOT EXISTS leaves existing rows and
        // their ratios alone.
        const double ratio = (sno >= 2 && sno <= 5) ? 20.0 : 0.0;
        db.exec(QStringLiteral("INSERT INTO SiblingDisc (SNO, DRatio) SELECT ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM SiblingDisc WHERE SNO = ?)"),
                {sno, ratio, sno});
    }
}

void defaultGroups(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO STGroup (GID, GroupName) SELECT 0, 'General' WHERE NOT "
                           "EXISTS (SELECT 1 FROM STGroup WHERE GID = 0)"));
    db.exec(QStringLiteral("INSERT INTO PersonGroup (GID, GroupName) SELECT 0, 'General' WHERE "
                           "NOT EXISTS (SELECT 1 FROM PersonGroup WHERE GID = 0)"));
}

// Gives columns the type the schema declares now. SQLite keeps any value in any column, so
// only PostgreSQL changes; its views over the table go first and are made again after the
// steps.
void retypeColumns(Database &db, const TableDef &table, const QStringList &columns)
{
    if (!db.isPostgres() || !db.hasTable(table.name))
        return;
    QStringList changes;
    for (const QString &c : columns) {
        // runAction has already checked that each column exists in the schema.
        const ColumnDef *def = table.column(c);
        const QString type = db.dialect().columnType(def->type, def->length);
        const QString now =
            db.scalar(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                                     "table_schema = current_schema() AND table_name = ? AND "
                                     "column_name = ?"),
                      {table.name.toLower(), def->name.toLower()})
                .toString();
        // A column whose reported data_type already equals the declared type in lower case is left
        // out.
        if (now != type.toLower())
            changes << QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(def->name, type);
    }
    if (changes.isEmpty())
        return;
    // PostgreSQL refuses to change the type of a column used by a view; run recreates the views
    // after all the steps.
    ViewInstaller::dropAll(db);
    // All the changes go in a single ALTER TABLE statement.
    db.exec(
        QStringLiteral("ALTER TABLE %1 %2").arg(table.name, changes.join(QStringLiteral(", "))));
}

void defaultLevel(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO ELevels (ELID, LevelName) SELECT 1, 'Primary Level' WHERE "
                           "NOT EXISTS (SELECT 1 FROM ELevels WHERE ELID = 1)"));
}

const QHash<QString, std::function<void(Database &)>> &routines()
{
    // These are the names that a "routine" action may give.
    static const QHash<QString, std::function<void(Database &)>> r = {
        {QStringLiteral("fillTrDays"), fillTrDays},
        {QStringLiteral("fillDueDates"), fillDueDates},
        {QStringLiteral("siblingDiscRows"), siblingDiscRows},
        {QStringLiteral("defaultGroups"), defaultGroups},
        {QStringLiteral("defaultLevel"), defaultLevel},
    };
    return r;
}

} // namespace

QList<Upgrader::Step> Upgrader::parse(const QString &text)
{
    QList<Step> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Line numbers are 1-based, matching the file as written.
        const QString where = QStringLiteral("upgrade.steps:%1").arg(i + 1);
        // "step b 24" gives letter b and level 24; a missing or non-numeric level becomes 0, the
        // every-time step.
        if (line.startsWith(QLatin1String("step "))) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            Step s;
            s.letter = parts.value(1);
            s.level = parts.value(2).toInt();
            out.append(s);
            continue;
        }
        if (out.isEmpty())
            throw SchemaError((where + ": action outside a step").toStdString());
        // For example "17|column Fee Note"; run splits at the first '|', so an action may itself
        // contain '|'.
        out.last().actions << QString::number(i + 1) + QLatin1Char('|') + line;
    }
    return out;
}

QList<Upgrader::Step> Upgrader::steps()
{
    // The resource is parsed once per process.
    static const QList<Step> s =
        parse(readSchemaResource(QStringLiteral(":/schema/upgrade.steps")));
    return s;
}

bool Upgrader::stepRuns(int stepLevel, int levelRead)
{
    // Level 0, a missing or unreadable row, runs every step.
    if (levelRead == 0)
        return true;
    // Levels 1 to 99 and negative levels run no step, not even the every-time one.
    if (levelRead < 100)
        return false;
    // With CurrentLevel 123, a read of 123 runs it, but a read of 124 does not.
    if (stepLevel == 0) // the every-time step
        return levelRead <= CurrentLevel;
    // A read of 110 runs a step of level 115 but not one of level 110.
    return levelRead < stepLevel;
}

int Upgrader::readLevel(Database &db)
{
    const QVariant v = LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                                   QStringLiteral("SNO = ?"), {infoSno(InfoRow::UpdateLevel)});
    // A missing row or a null value reads as 0.
    if (v.isNull())
        return 0;
    // the leading number of the text, as the old level reader took it; anything else is 0
    static const QRegularExpression num(QStringLiteral("^\\s*(-?\\d+)"));
    // "123abc" reads as 123; "v123" reads as 0.
    const auto m = num.match(v.toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void Upgrader::runAction(Database &db, const QString &action, const QString &where)
{
    const QString word = action.section(QLatin1Char(' '), 0, 0);
    const QString rest = action.mid(word.size()).trimmed();
    if (word == QLatin1String("table")) {
        ensureTable(db, rest, where);
    } else if (word == QLatin1String("column")) {
        const QString table = rest.section(QLatin1Char(' '), 0, 0);
        const QString column = rest.section(QLatin1Char(' '), 1, 1);
        // The fill is everything after the column name, so it may hold spaces: "column Fee Note
        // 'no note'" fills with 'no note'.
        const QString fill = rest.section(QLatin1Char(' '), 2).trimmed();
        ensureColumn(db, table, column, fill, where);
    } else if (word == QLatin1String("columns")) {
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "columns T a b" ensures a and b without any fill.
        for (int i = 1; i < parts.size(); ++i)
            ensureColumn(db, parts.at(0), parts.at(i), QString(), where);
    } else if (word == QLatin1String("index")) {
        // an index the table declares, made when missing
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const TableDef *t = SchemaCatalog::builtin().table(parts.value(0));
        // The listed columns must equal one declared index exactly, in the same order.
        if (!t || parts.size() < 2 || !t->indexes.contains(parts.mid(1)))
            throw SchemaError((where + ": not an index of the schema: " + rest).toStdString());
        // With the table missing, the index is skipped without an error.
        if (db.hasTable(t->name))
            db.exec(SchemaInstaller::createIndexStatement(t->name, parts.mid(1), true));
    } else if (word == QLatin1String("retype")) {
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const TableDef *t = SchemaCatalog::builtin().table(parts.value(0));
        if (!t || parts.size() < 2)
            throw SchemaError((where + ": not a table of the schema: " + rest).toStdString());
        for (int i = 1; i < parts.size(); ++i) {
            // Every column is checked before any type is changed.
            if (!t->column(parts.at(i)))
                throw SchemaError(
                    (where + ": not a column of " + t->name + ": " + parts.at(i)).toStdString());
        }
        retypeColumns(db, *t, parts.mid(1));
    } else if (word == QLatin1String("info")) {
        const int sno = rest.section(QLatin1Char(' '), 0, 0).toInt();
        // For example "info 7 Des2='Fee' Valu2='0'".
        ensureInfo(db, sno, parseAssignments(rest.section(QLatin1Char(' '), 1), where));
    } else if (word == QLatin1String("sql")) {
        // The rest of the line runs unchanged on either engine.
        db.exec(rest);
    } else if (word == QLatin1String("routine")) {
        const auto it = routines().constFind(rest);
        if (it == routines().constEnd())
            throw SchemaError((where + ": unknown routine " + rest).toStdString());
        it.value()(db);
    } else {
        throw SchemaError((where + ": unknown action " + word).toStdString());
    }
}

UpgradeReport Upgrader::run(Database &db, const UpgradeHooks &hooks, bool atLogin)
{
    UpgradeReport report;
    // Read before the row is created, so a database without the row reads 0 and gets every step.
    report.levelBefore = readLevel(db);
    {
        Transaction tx(db);
        if (CountRecords(db, QStringLiteral("info"), QStringLiteral("SNO = ?"),
                         {infoSno(InfoRow::UpdateLevel)}) == 0)
            db.exec(QStringLiteral("INSERT INTO info (SNO, Des, Valu) VALUES (?, 'Update V', '0')"),
                    {infoSno(InfoRow::UpdateLevel)});
        tx.commit();
    }
    for (const Step &step : steps()) {
        // Every step is judged against the level read at the start, not the level stored by
        // earlier steps.
        if (!stepRuns(step.level, report.levelBefore))
            continue;
        // A failing action throws out of run and undoes only this step; earlier steps and their
        // stored levels stay committed.
        Transaction tx(db);
        for (const QString &a : step.actions)
            runAction(db, a.section(QLatin1Char('|'), 1),
                      QStringLiteral("upgrade.steps:") + a.section(QLatin1Char('|'), 0, 0));
        // The every-time step, with level 0, does not move the stored level.
        if (step.level > 0)
            db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"),
                    {level25Text(step.level), infoSno(InfoRow::UpdateLevel)});
        tx.commit();
        // A letter is recorded only after its step has committed.
        report.stepsRun << step.letter;
    }
    // a login on a current database only checks that the views are there and current
    report.viewFailures = atLogin && report.levelBefore == CurrentLevel
                              ? ViewInstaller::ensureCurrent(db)
                              : ViewInstaller::recreateAll(db);
    {
        // the closing statements: receipt repair, then inactive students leave sibling groups
        Transaction tx(db);
        // The bounded hook runs only at login; otherwise the full repair runs if it is set, and
        // with neither hook set, none runs.
        if (atLogin && hooks.reconcileOpenMonth)
            hooks.reconcileOpenMonth(db);
        else if (hooks.reconcileReceipts)
            hooks.reconcileReceipts(db);
        // Students with ACT 0 are removed from sibling groups.
        db.exec(QStringLiteral("DELETE FROM Sibling WHERE STID IN "
                               "(SELECT STID FROM Student WHERE ACT = 0)"));
        tx.commit();
    }
    report.levelAfter = readLevel(db);
    return report;
}

UpgradeReport Upgrader::runAll(Database &db, const UpgradeHooks &hooks)
{
    // If the row is missing, this changes nothing; run then creates the row with '0'.
    db.exec(QStringLiteral("UPDATE info SET Valu = '0' WHERE SNO = ?"),
            {infoSno(InfoRow::UpdateLevel)});
    // atLogin is false here, so the views are always recreated.
    UpgradeReport r = run(db, hooks);
    r.levelBefore = 0;
    return r;
}
