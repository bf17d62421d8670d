/*
 * Seeds the demo examination. It adds a subject list to every class in the Classes table and
 * creates the "First Term" examination through Examinations::saveNewExam. It then reads back the
 * StdExam mark rows, writes random theory and practical marks with their grand totals, and
 * compiles results with RefreshResult. Everything runs inside one Transaction that is committed at
 * the end. Rows are read and marked in STID, SBID order from a single generator, so a given seed
 * reproduces the same marks.
 */
#include "DemoExams.h"

#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "exams/Examinations.h"
#include "exams/Marks.h"
#include "exams/ResultCompiler.h"
#include "exams/Subjects.h"

#include <QHash>
#include <QRandomGenerator>

#include <stdexcept>

namespace {
// One entry of a class's subject list; its position in the table decides its subject ID, counting
// from 1.
struct DemoSubject
{
    const char *name;
    const char *shortName;
    int practical; // practical total; 0 for none
};

// Early years, primary and middle classes study these, in this print order.
const DemoSubject kEarly[] = {{"English", "Eng", 0},
                              {"Urdu", "Urdu", 0},
                              {"Mathematics", "Maths", 0},
                              {"General Knowledge", "GK", 0}};
const DemoSubject kPrimary[] = {{"English", "Eng", 0},           {"Urdu", "Urdu", 0},
                                {"Mathematics", "Maths", 0},     {"General Science", "Sci", 0},
                                {"Islamiat", "Isl", 0},          {"Social Studies", "SSt", 0},
                                {"Computer Studies", "Comp", 25}};
const DemoSubject kMiddle[] = {
    {"English", "Eng", 0},          {"Urdu", "Urdu", 0},    {"Mathematics", "Maths", 0},
    {"General Science", "Sci", 25}, {"Islamiat", "Isl", 0}, {"History and Geography", "HisGeo", 0},
    {"Computer Science", "CS", 25}, {"Arabic", "Arb", 0}};

// Saves each subject in [first, last) for one class, numbering IDs from 1 in table order and
// taking the practical total out of total to leave the theory total. Pass marks are 33 percent
// rounded up through (x*33+99)/100, so a theory of 50 passes at 17 and a practical of 25 at 9. A
// subject without practical gets a practical pass of 0. The first refusal from saveSubject is
// thrown as std::runtime_error.
void addSubjects(Database &db, const QString &session, qint64 classId, const DemoSubject *first,
                 const DemoSubject *last, int total)
{
    int id = 0;
    for (const DemoSubject *s = first; s != last; ++s) {
        Subjects::Input in;
        in.id = QString::number(++id);
        in.name = QString::fromLatin1(s->name);
        in.shortName = QString::fromLatin1(s->shortName);
        const int theory = total - s->practical;
        in.total = QString::number(theory);
        in.pass = QString::number((theory * 33 + 99) / 100);
        in.practical = s->practical > 0;
        in.practicalTotal = QString::number(s->practical);
        in.practicalPass = QString::number((s->practical * 33 + 99) / 100);
        if (Refused r = Subjects::saveSubject(db, session, classId, in, false))
            throw std::runtime_error(r->text.toStdString());
    }
}

// A mark out of total for a student of the given ability (0 to 1).
int markFor(QRandomGenerator &rng, double ability, qint64 total)
{
    // spread lies in [-0.15, 0.15). With ability 0.7, total 100 and a draw of 0.9, the share is
    // 0.82 and the mark is 82. qBound keeps the share within 0 to 1, and adding 0.5 rounds to the
    // nearest mark.
    const double spread = (rng.generateDouble() - 0.5) * 0.3;
    const double share = qBound(0.0, ability + spread, 1.0);
    return int(share * double(total) + 0.5);
}
} // namespace

int fillDemoExams(Database &db, const QString &session, quint32 seed)
{
    // The seed is XORed with a fixed constant, so this stream differs from the one fillDemoSchool
    // starts with the plain seed.
    QRandomGenerator rng(seed ^ 0x5eedu);
    Transaction tx(db);
    SqlQuery classes(db, QStringLiteral("SELECT ClassID FROM Classes ORDER BY ClassID"));
    classes.exec();
    QList<qint64> classIds;
    while (classes.next())
        classIds << classes.value(0).toLongLong();
    for (qint64 c : classIds) {
        // Class IDs 1 to 3 take the early list out of 50, 4 to 8 the primary list out of 100, and
        // 9 upwards the middle list out of 100.
        if (c <= 3)
            addSubjects(db, session, c, std::begin(kEarly), std::end(kEarly), 50);
        else if (c <= 8)
            addSubjects(db, session, c, std::begin(kPrimary), std::end(kPrimary), 100);
        else
            addSubjects(db, session, c, std::begin(kMiddle), std::end(kMiddle), 100);
    }

    Session office(db);
    office.CurSession = session;
    int rows = 0;
    // saveNewExam reports the number of mark rows in rows; the marks query below then selects the
    // examination by office.CurExamID.
    if (Refused r = Examinations::saveNewExam(office, QStringLiteral("First Term"), &rows))
        throw std::runtime_error(r->text.toStdString());

    SqlQuery marks(db, QStringLiteral("SELECT STID, SBID, Mtotal, PrExist, PMTotal FROM StdExam "
                                      "WHERE SchSession = ? AND EXID = ? ORDER BY STID, SBID"));
    marks.exec({session, office.CurExamID});
    struct Row
    {
        qint64 stid, sbid, total, practicalTotal;
        bool practical;
    };
    // All rows are read into memory before the first UPDATE runs, so the writes never happen while
    // the select is still being stepped.
    QList<Row> all;
    all.reserve(rows);
    // The aggregate order of Row puts practicalTotal (column 4) before the practical flag, which
    // is column 3 (PrExist) compared with 1.
    while (marks.next())
        all.append({marks.value(0).toLongLong(), marks.value(1).toLongLong(),
                    marks.value(2).toLongLong(), marks.value(4).toLongLong(),
                    marks.value(3).toInt() == 1});

    SqlQuery write(db, QStringLiteral("UPDATE StdExam SET MObt = ?, PMObt = ?, GMObt = ?, "
                                      "inWords = ? WHERE SchSession = ? AND EXID = ? AND "
                                      "STID = ? AND SBID = ?"));
    QHash<qint64, double> ability;
    for (const Row &r : all) {
        // A student's ability is drawn once, at their first row, and reused for every subject. Two
        // in 100 students get -1 and miss every paper, 10 in 100 fall between 0.15 and 0.35, and
        // the rest fall between 0.45 and 0.95.
        if (!ability.contains(r.stid)) {
            // most students do well, some struggle, and a few miss the whole examination
            const int kind = rng.bounded(100);
            ability.insert(r.stid, kind < 2    ? -1.0
                                   : kind < 12 ? 0.15 + rng.generateDouble() * 0.2
                                               : 0.45 + rng.generateDouble() * 0.5);
        }
        const double a = ability.value(r.stid);
        // Apart from whole-exam absentees, any single paper is missed with a 2 in 100 chance. An
        // absent paper is absent in theory and in practical, and a subject without practical
        // stores Marks::NoPractical.
        const bool absent = a < 0 || rng.bounded(100) < 2;
        const QString theory = absent ? Marks::Absent : QString::number(markFor(rng, a, r.total));
        const QString practical = !r.practical ? Marks::NoPractical
                                  : absent
                                      ? Marks::Absent
                                      : QString::number(markFor(rng, a + 0.1, r.practicalTotal));
        // Marks::grand turns the two mark strings into the obtained total and its words, and both
        // go into the same UPDATE.
        const Marks::Grand g = Marks::grand(theory, practical);
        write.exec(
            {theory, practical, g.obtained, g.inWords, session, office.CurExamID, r.stid, r.sbid});
    }
    // compiled, so that result cards and the result sheet have something to show
    RefreshResult(db, office, CompileRequest{});
    tx.commit();
    // Returns the row count reported by saveNewExam.
    return rows;
}
