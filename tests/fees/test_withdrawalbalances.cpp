/*
 * Tests the lists of struck-off students: the balance list of each leaver's last fee balance and
 * the withdrawal list for a period, both filtered by session, class and section. LeaversSchool
 * builds one fixed school of five students, strikes four off into WithDraw and gives them closed
 * months, so each expected row can be read off its constructor. Each test runs
 * WithdrawalBalances::check on the filter and then runs the query or report it accepted. Results
 * are read either directly through rows or as a registered report turned into CSV. The refusal
 * tests require check and the report builders to refuse the same filters.
 */
#include "FeeFixture.h"

#include "core/report/ReportDocument.h"
#include "core/report/ReportError.h"
#include "core/report/ReportFormats.h"
#include "core/report/ReportRegistry.h"
#include "fees/FeeContributions.h"
#include "fees/WithdrawalBalances.h"

#include <QTest>

using WithdrawalBalances::Filter;

namespace {
// The older, inactive session that LeaversSchool adds; student 5 is struck off in it.
const QString OldSession = QStringLiteral("2023-24");

// Classes 1 and 2 (section 1 A, section 2 A) and a second, older session. On roll: 1 (owes
// 500). Struck off: 2 (owed 300, then 700 on the newest record), 3 (paid up: 0), 4 (no fee
// record at all), 5 (class 2, old session, owes 100).
struct LeaversSchool : FeeSchool
{
    LeaversSchool()
    {
        // SNID 99 with Act 0 adds a session other than the current one, so session filters have
        // two to choose from.
        db->exec(QStringLiteral("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES "
                                "(99, 23, ?, 0)"),
                 {OldSession});
        addClass(1, 1000);
        addClass(2, 1200);
        addStudent(1, QStringLiteral("Amna"), 1);
        addStudent(2, QStringLiteral("Bilal"), 1);
        addStudent(3, QStringLiteral("Chand"), 1);
        addStudent(4, QStringLiteral("Dua"), 1);
        addStudent(5, QStringLiteral("Ehsan"), 2);
        addClosedMonth(1, 1, QStringLiteral("Jan-2025"), 500);
        addClosedMonth(2, 2, QStringLiteral("Jan-2025"), 300);
        // Student 2's February record is the newer one and holds 700; the balance list must show
        // it, not January's 300.
        addClosedMonth(2, 3, QStringLiteral("Feb-2025"), 700);
        addClosedMonth(3, 4, QStringLiteral("Jan-2025"), 0);
        addClosedMonth(5, 5, QStringLiteral("Jan-2025"), 100);
        // The withdrawal dates run from March 2024 to the end of March 2025, so the period tests
        // can pick out each leaver by date.
        strikeOff(2, QDate(2025, 2, 20), session->CurSession);
        strikeOff(3, QDate(2025, 3, 1), session->CurSession);
        strikeOff(4, QDate(2025, 3, 31), session->CurSession);
        strikeOff(5, QDate(2024, 3, 10), OldSession);
    }

    void strikeOff(qint64 stid, const QDate &date, const QString &schSession)
    {
        // Copies the student's name, father's name, class and section into WithDraw with the given
        // date and session; WithDraw keeps its own copy of the name, which
        // repairGivesStudentNamesBack overwrites.
        db->exec(QStringLiteral("INSERT INTO WithDraw (SNO, STID, Name, FName, ClassID, SecID, "
                                "DOW, WD, Reason, IssuedBy, SignedBy, SchSession) SELECT ?, STID, "
                                "Name, FName, ClassID, SecID, ?, 1, 'SLC Issued', 'Clerk', "
                                "'Principal', ? FROM Student WHERE STID = ?"),
                 {stid, date, schSession, stid});
        // Setting ACT to 0 takes the student off the roll; student 1 keeps its flag and so stays
        // on roll.
        db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID = ?"), {stid});
    }

    // Each row's columns joined by "|", from the query as the report runs it.
    QStringList rows(const WithdrawalBalances::Query &query, const QStringList &columns)
    {
        QStringList out;
        SqlQuery q(*db, query.sql);
        q.exec(query.binds);
        while (q.next()) {
            QStringList cells;
            for (const QString &c : columns) {
                const QVariant v = q.value(c);
                // Dates print in ISO form; other values are cut to ten characters, so a date that
                // comes back as date-time text keeps only its date part.
                cells << (v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                : v.toString().left(10));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

QString csvOf(LeaversSchool &s, const QString &layout, const QVariantMap &params)
{
    ReportRegistry reports;
    registerFeeReports(reports);
    const RegisteredReport *report = reports.find(layout);
    // An unknown layout yields text instead of throwing, so contains() checks fail and an expected
    // ReportError cannot come from a layout that is missing.
    if (!report)
        return QStringLiteral("not registered");
    return ReportToCsv(ReportDocument::build(*s.db, report->build(*s.session, params)));
}
} // namespace

class TestWithdrawalBalances : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void balanceListsStruckOffStudentsWithTheirLastBalance_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QVariant>("classId");
        QTest::addColumn<QVariant>("sectionId");
        QTest::addColumn<QStringList>("expected");
        // on roll (1) and without a fee record (4): never listed; paid up (3): listed with 0
        QTest::newRow("every session") << QString() << QVariant() << QVariant()
                                       << QStringList{"2|Bilal|700", "3|Chand|0", "5|Ehsan|100"};
        QTest::newRow("current session") << QString("__current__") << QVariant() << QVariant()
                                         << QStringList{"2|Bilal|700", "3|Chand|0"};
        QTest::newRow("old session")
            << OldSession << QVariant() << QVariant() << QStringList{"5|Ehsan|100"};
        QTest::newRow("class 2") << QString() << QVariant(2) << QVariant()
                                 << QStringList{"5|Ehsan|100"};
        QTest::newRow("class 1, section 1")
            << QString() << QVariant(1) << QVariant(1) << QStringList{"2|Bilal|700", "3|Chand|0"};
        // Section 2 alone selects class 2's section without naming the class.
        QTest::newRow("section 2 alone")
            << QString() << QVariant() << QVariant(2) << QStringList{"5|Ehsan|100"};
        // Class 2's only leaver left in the old session, so this filter lists nobody.
        QTest::newRow("class 2 in the current session")
            << QString("__current__") << QVariant(2) << QVariant() << QStringList{};
    }

    void balanceListsStruckOffStudentsWithTheirLastBalance()
    {
        QFETCH(QString, session);
        QFETCH(QVariant, classId);
        QFETCH(QVariant, sectionId);
        QFETCH(QStringList, expected);
        LeaversSchool s;
        // Data rows are made before the school exists, so "__current__" is replaced here by the
        // current session's name.
        if (session == QLatin1String("__current__"))
            session = s.session->CurSession;
        const Filter f{session, classId, sectionId};
        // check returns nothing for a filter it accepts, and the query runs only after that.
        QVERIFY(!WithdrawalBalances::check(*s.db, f));
        QCOMPARE(s.rows(WithdrawalBalances::balanceQuery(f), {"STID", "Name", "Bal"}), expected);
    }

    void balanceReportShowsClassAndSectionAndTotal()
    {
        LeaversSchool s;
        const ReportRequest r =
            WithdrawalBalances::balanceReport(*s.db, {s.session->CurSession, 1, 1});
        QCOMPARE(r.layout, QString("rptWDBal"));
        // Label3 names the session, and Label2 names the class and section, separated by a comma
        // and four spaces.
        QCOMPARE(r.labels.value("Label3").toString(), "Session : " + s.session->CurSession);
        QCOMPARE(r.labels.value("Label2").toString(), QString("Class : Class 1,    Section : A"));
        const QString csv = ReportToCsv(ReportDocument::build(*s.db, r));
        // The CSV shows the class with its section in brackets.
        QVERIFY2(csv.contains("Class 1 ( A )"), qPrintable(csv));
        QVERIFY2(csv.contains("Bilal"), qPrintable(csv));

        // nothing chosen: both labels empty
        const ReportRequest all = WithdrawalBalances::balanceReport(*s.db, {});
        QCOMPARE(all.labels.value("Label3").toString(), QString());
        QCOMPARE(all.labels.value("Label2").toString(), QString());
        // a class alone keeps the separator and leaves the section out
        QCOMPARE(WithdrawalBalances::balanceReport(*s.db, {QString(), 2, QVariant()})
                     .labels.value("Label2")
                     .toString(),
                 QString("Class : Class 2,    "));
    }

    void withdrawalListCoversThePeriodBothDaysIncluded_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QVariant>("classId");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // the fee record plays no part here: 4 is listed
        QTest::newRow("every session, a year")
            << QString() << QVariant() << QDate(2024, 3, 10) << QDate(2025, 3, 31)
            << QStringList{"5|2024-03-10", "2|2025-02-20", "3|2025-03-01", "4|2025-03-31"};
        // Both ends count: 1 March to 1 March lists student 3, struck off that day.
        QTest::newRow("one day") << QString() << QVariant() << QDate(2025, 3, 1)
                                 << QDate(2025, 3, 1) << QStringList{"3|2025-03-01"};
        // The period reaches past both sessions, yet the session filter keeps only student 5.
        QTest::newRow("old session") << OldSession << QVariant() << QDate(2024, 1, 1)
                                     << QDate(2025, 12, 31) << QStringList{"5|2024-03-10"};
        QTest::newRow("class 1 in March")
            << QString() << QVariant(1) << QDate(2025, 3, 1) << QDate(2025, 3, 31)
            << QStringList{"3|2025-03-01", "4|2025-03-31"};
        QTest::newRow("nobody") << QString() << QVariant() << QDate(2025, 4, 1) << QDate(2025, 6, 1)
                                << QStringList{};
    }

    void withdrawalListCoversThePeriodBothDaysIncluded()
    {
        QFETCH(QString, session);
        QFETCH(QVariant, classId);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        LeaversSchool s;
        const Filter f{session, classId, QVariant()};
        // This check also takes the period, so inverted or missing dates would be refused here.
        QVERIFY(!WithdrawalBalances::check(*s.db, f, from, to));
        QCOMPARE(s.rows(WithdrawalBalances::withdrawalQuery(f, from, to), {"STID", "DOW"}),
                 expected);
    }

    void withdrawalReportLabels()
    {
        LeaversSchool s;
        const ReportRequest r = WithdrawalBalances::withdrawalReport(
            *s.db, {QString(), QVariant(), 2}, QDate(2025, 1, 5), QDate(2025, 4, 5));
        QCOMPARE(r.layout, QString("rptWDRep"));
        // Dates print as day, short month name and year; with a section but no class, Label2
        // starts with the separator.
        QCOMPARE(r.labels.value("Label1").toString(),
                 QString("From Date : 05-Jan-2025  To Date : 05-Apr-2025"));
        QCOMPARE(r.labels.value("Label2").toString(), QString(",    Section : A"));
        QCOMPARE(r.labels.value("Label3").toString(), QString());
    }

    void hostileFiltersAreRefused_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QVariant>("classId");
        QTest::addColumn<QVariant>("sectionId");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("field");
        // A valid period, so that the date rows can swap or blank it, and the other rows fail only
        // on the filter.
        const QDate a(2025, 1, 1), b(2025, 6, 1);
        QTest::newRow("unknown session")
            << "2099-00" << QVariant() << QVariant() << a << b << WithdrawalBalances::FieldSession;
        // Each row names the field the refusal must point to; session, class and section are each
        // tried with text, quotes, SQL, unknown and oversized values.
        QTest::newRow("SQL as session") << "2025-26' OR '1'='1" << QVariant() << QVariant() << a
                                        << b << WithdrawalBalances::FieldSession;
        QTest::newRow("Urdu session") << QString::fromUtf8("سیشن") << QVariant() << QVariant() << a
                                      << b << WithdrawalBalances::FieldSession;
        QTest::newRow("huge session") << QString(5000, QLatin1Char('9')) << QVariant() << QVariant()
                                      << a << b << WithdrawalBalances::FieldSession;
        QTest::newRow("class text") << QString() << QVariant("abc") << QVariant() << a << b
                                    << WithdrawalBalances::FieldClass;
        QTest::newRow("class SQL") << QString() << QVariant("1 OR 1=1") << QVariant() << a << b
                                   << WithdrawalBalances::FieldClass;
        QTest::newRow("negative class")
            << QString() << QVariant(-1) << QVariant() << a << b << WithdrawalBalances::FieldClass;
        QTest::newRow("unknown class")
            << QString() << QVariant(77) << QVariant() << a << b << WithdrawalBalances::FieldClass;
        QTest::newRow("huge class") << QString() << QVariant("99999999999999999999999")
                                    << QVariant() << a << b << WithdrawalBalances::FieldClass;
        // Section 2 belongs to class 2, so pairing it with class 1 is refused on the section.
        QTest::newRow("section of another class") << QString() << QVariant(1) << QVariant(2) << a
                                                  << b << WithdrawalBalances::FieldSection;
        QTest::newRow("section quote") << QString() << QVariant() << QVariant("2'") << a << b
                                       << WithdrawalBalances::FieldSection;
        QTest::newRow("period inverted")
            << QString() << QVariant() << QVariant() << b << a << WithdrawalBalances::FieldFrom;
        QTest::newRow("no from date") << QString() << QVariant() << QVariant() << QDate() << b
                                      << WithdrawalBalances::FieldFrom;
        QTest::newRow("no to date")
            << QString() << QVariant() << QVariant() << a << QDate() << WithdrawalBalances::FieldTo;
    }

    void hostileFiltersAreRefused()
    {
        QFETCH(QString, session);
        QFETCH(QVariant, classId);
        QFETCH(QVariant, sectionId);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, field);
        LeaversSchool s;
        const Filter f{session, classId, sectionId};
        const Refused refused = WithdrawalBalances::check(*s.db, f, from, to);
        QVERIFY(refused);
        QCOMPARE(refused->field, field);
        QVERIFY(!refused->text.isEmpty());
        // When the period is valid, the refusal came from the filter itself, so the balance list,
        // which takes no dates, must refuse it too, both in check and by throwing from
        // balanceReport.
        if (from.isValid() && to.isValid() && from <= to) {
            // the balance list refuses the same filter
            QVERIFY(WithdrawalBalances::check(*s.db, f));
            QVERIFY_THROWS_EXCEPTION(Refusal, WithdrawalBalances::balanceReport(*s.db, f));
        }
        // The withdrawal report throws Refusal for every row, including the rows with bad dates.
        QVERIFY_THROWS_EXCEPTION(Refusal, WithdrawalBalances::withdrawalReport(*s.db, f, from, to));
    }

    void registeredReportsTakeTheirParameters()
    {
        LeaversSchool s;
        // the balance list defaults to the current session
        const QString current = csvOf(s, "rptWDBal", {});
        QVERIFY2(current.contains("Bilal") && !current.contains("Ehsan"), qPrintable(current));
        const QString old = csvOf(s, "rptWDBal", {{"session", OldSession}});
        QVERIFY2(old.contains("Ehsan") && !old.contains("Bilal"), qPrintable(old));
        // the withdrawal list covers every session, three months back from today
        const QString recent = csvOf(s, "rptWDRep", {});
        // Bilal (20 Feb 2025) and Dua (31 Mar 2025) fall in the default three months, but Ehsan
        // (March 2024) does not.
        QVERIFY2(recent.contains("Bilal") && recent.contains("Dua") && !recent.contains("Ehsan"),
                 qPrintable(recent));
        const QString period =
            csvOf(s, "rptWDRep", {{"from", "2024-01-01"}, {"to", "2024-12-31"}, {"class", "2"}});
        QVERIFY2(period.contains("Ehsan") && !period.contains("Bilal"), qPrintable(period));
        // Parameters that do not parse, such as a day-first date or a class with trailing text,
        // throw ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, csvOf(s, "rptWDRep", {{"from", "31/01/2025"}}));
        QVERIFY_THROWS_EXCEPTION(ReportError, csvOf(s, "rptWDBal", {{"class", "1; DROP"}}));
    }

    void repairGivesStudentNamesBack()
    {
        LeaversSchool s;
        // Overwrites the stored names of two leavers, one from each session, so the repair must
        // work across sessions.
        s.db->exec("UPDATE WithDraw SET Name = 'Section:' WHERE STID IN (2, 5)");
        // repairNames returns how many rows it changed, and a second run changes nothing.
        QCOMPARE(WithdrawalBalances::repairNames(*s.db), 2);
        QCOMPARE(LookupValue(*s.db, "WithDraw", "Name", "STID = 2").toString(), QString("Bilal"));
        QCOMPARE(LookupValue(*s.db, "WithDraw", "Name", "STID = 5").toString(), QString("Ehsan"));
        QCOMPARE(WithdrawalBalances::repairNames(*s.db), 0);
    }
};

QTEST_GUILESS_MAIN(TestWithdrawalBalances)
#include "test_withdrawalbalances.moc"
