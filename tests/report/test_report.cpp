/*
 * Tests the report engine end to end. It covers parsing layout text, reading request parameters,
 * building a ReportDocument from a database, rendering it to HTML and CSV, and the registry that
 * links main-window commands to layouts. Most tests make a fresh installed database, fill it
 * through ReportFixture or the demo school, build one request, and check the document's groups,
 * rows or rendered text. Bad layouts, parameters and requests must throw ReportError, and a query
 * the database rejects must throw DbError. The data-driven tests pair a _data slot that adds rows
 * with a slot that QFETCHes them.
 */
#include "Contributions.h"
#include "ReportFixture.h"
#include "TestDb.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportError.h"
#include "core/report/ReportFormats.h"
#include "core/report/ReportParams.h"
#include "fees/FeeMainReports.h"
#include "students/StudentMainReports.h"
#include "tools/demo/DemoSchool.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// Lets ReportRequest be used as a QTest data column, which badRequestsFailLoudly_data needs.
Q_DECLARE_METATYPE(ReportRequest)

namespace {
using Section = ReportLayout::Section;

// Detail values of column `col` in a document, group by group.
QStringList detailColumn(const ReportDocument &doc, int col)
{
    // Values are collected in group order and then row order, so for an ungrouped report this is
    // the column read from top to bottom.
    QStringList out;
    for (const ReportGroup &g : doc.groups())
        for (const QVariantList &row : g.rows)
            out << row.at(col).toString();
    return out;
}

// Unlike fillPayingDemoSchool, this generates no fees, payments or salaries. It holds only what
// fillDemoSchool writes, plus the institution name.
std::unique_ptr<Database> demoSchool(int students)
{
    auto db = TestDb::createInstalled();
    DemoOptions opt;
    opt.students = students;
    opt.today = QDate(2026, 2, 10);
    fillDemoSchool(*db, opt);
    setInstitution(*db, QStringLiteral("Green Valley School"));
    return db;
}
} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // a record parameter is a plain positive number or nothing; anything else is refused,
    // never read as 0 or as the first record
    void recordParametersRefuseWhatTheyCannotMean_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<qint64>("expected"); // -1: refused
        QTest::newRow("number") << QVariant(QStringLiteral("12")) << qint64(12);
        QTest::newRow("spaces") << QVariant(QStringLiteral(" 12 ")) << qint64(12);
        QTest::newRow("empty") << QVariant(QString()) << qint64(-1);
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << qint64(-1);
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << qint64(-1);
        // Twenty nines overflow qint64, so the value must be refused rather than wrapped or
        // clamped.
        QTest::newRow("huge") << QVariant(QStringLiteral("99999999999999999999")) << qint64(-1);
        QTest::newRow("fraction") << QVariant(QStringLiteral("1.5")) << qint64(-1);
        QTest::newRow("NaN") << QVariant(QStringLiteral("NaN")) << qint64(-1);
        // A leading number followed by SQL is refused as a whole; it is not read by its first
        // digit.
        QTest::newRow("sql") << QVariant(QStringLiteral("1 OR 1=1; DROP TABLE Student"))
                             << qint64(-1);
        QTest::newRow("Urdu digits") << QVariant(QStringLiteral("\u06F1\u06F2")) << qint64(-1);
    }

    void recordParametersRefuseWhatTheyCannotMean()
    {
        QFETCH(QVariant, given);
        QFETCH(qint64, expected);
        const QVariantMap params{{QStringLiteral("student"), given}};
        if (expected < 0) {
            try {
                // A refused value must throw, not fall back to 7. The ReportError message ends
                // with the description that was passed in.
                ReportParams::record(params, "student", QStringLiteral("a student ID"), 7);
                QFAIL("accepted");
            } catch (const ReportError &e) {
                QVERIFY2(e.message().endsWith(QLatin1String("is not a student ID.")),
                         qPrintable(e.message()));
            }
        } else {
            QCOMPARE(ReportParams::record(params, "student", QStringLiteral("a student ID"), 7),
                     expected);
        }
        // not given: the fallback
        QCOMPARE(ReportParams::record({}, "student", QStringLiteral("a student ID"), 7), qint64(7));
    }

    void layoutFlowsItemsIntoLines()
    {
        // Items in a section share a line while their widths sum to 100 or less. A(60) and B(40)
        // fill line {0,1}. C(50) stands alone because D, which has no width, does not join it. The
        // rule takes its own line, giving {0,1},{2},{3},{4}. A # starts a comment only outside
        // quotes, and \" inside a quoted title is a literal quote.
        const ReportLayout l = ReportLayout::parse(
            QStringLiteral("report rptT \"A \\\"quoted\\\" title\"  # comment\n"
                           "section header\n"
                           "  label A \"x # not a comment\" width=60\n"
                           "  label B width=40\n"
                           "  label C width=50\n"
                           "  label D\n"
                           "  rule\n"
                           "section detail\n"
                           "  field F1 \"One\" width=50 prefix=\"No. \"\n"
                           "  field F2 width=50 column=Name format=date align=right bold\n"),
            QStringLiteral("t"));
        QCOMPARE(l.title(), QStringLiteral("A \"quoted\" title"));
        QCOMPARE(l.items(Section::Header).at(0).text, QStringLiteral("x # not a comment"));
        QCOMPARE(l.lines(Section::Header), (QList<QList<int>>{{0, 1}, {2}, {3}, {4}}));
        const LayoutItem &f2 = l.items(Section::Detail).at(1);
        QCOMPARE(f2.column, QStringLiteral("Name"));
        QCOMPARE(f2.format, LayoutItem::Format::Date);
        QCOMPARE(f2.align, LayoutItem::Align::Right);
        QVERIFY(f2.bold);
        QCOMPARE(l.items(Section::Detail).at(0).prefix, QStringLiteral("No. "));
        QVERIFY(l.hasColumnHeadings());
        // There is no group header section, so the layout is not grouped.
        QVERIFY(!l.isGrouped());
    }

    void malformedLayoutsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("report rptT\nsection detail\n  field F\n");
        QTest::newRow("no report line")
            << QStringLiteral("section detail\n") << "t:1: a layout starts with";
        QTest::newRow("unknown item") << head + "  box B\n"
                                      << "t:4: unknown item \"box\"";
        QTest::newRow("unknown attribute") << head + "  label L colour=red\n"
                                           << "t:4: unknown attribute \"colour\"";
        QTest::newRow("field in the header") << head + "section header\n  field G\n"
                                             << "t:5: field cannot stand";
        QTest::newRow("total without column") << head + "section footer\n  total T\n"
                                              << "t:5: a total names";
        QTest::newRow("name used twice") << head + "  label F\n"
                                         << "t:4: the name F is used twice";
        QTest::newRow("open quote") << head + "  label L \"abc\n"
                                    << "t:4: unterminated";
        QTest::newRow("width over 100") << head + "  label L width=120\n"
                                        << "t:4: width must be";
        QTest::newRow("section twice") << head + "section detail\n"
                                       << "t:4: section detail appears twice";
        QTest::newRow("no detail")
            << QStringLiteral("report rptT\nsection header\n  label L\n") << "no detail";
        QTest::newRow("footer without header") << head + "section groupfooter\n  label L\n"
                                               << "a group footer needs a group header";
        QTest::newRow("bad paper") << head + "page size=B7\n"
                                   << "t:4: page size is A4";
        QTest::newRow("bad orientation") << head + "page orientation=sideways\n"
                                         << "t:4: orientation is portrait";
        QTest::newRow("unknown include") << head + "include nosuch\n"
                                         << "t:4: there is no shared part \"nosuch\"";
        // An include is looked up only as a shared part name, never as a file path, so a path is
        // not found.
        QTest::newRow("include as a path") << head + "include ../layouts/institution\n"
                                           << "no shared part";
        QTest::newRow("level footer first") << head + "section groupfooter by=Name\n"
                                            << "comes before its group header";
        // Group columns are compared without case, so by=A and by=a are the same group.
        QTest::newRow("group by twice")
            << head + "section groupheader by=A\nsection groupheader by=a\n"
            << "t:5: the group by a appears twice";
        QTest::newRow("query and column groups")
            << head + "section groupheader\n  label L\nsection groupheader by=A\n"
            << "not both";
        QTest::newRow("newpage on a query group") << head + "section groupheader newpage\n"
                                                  << "newpage on a group needs by=";
        QTest::newRow("sub-report without section") << head + "  subreport S\n"
                                                    << "t:4: there is no section sub S";
        QTest::newRow("total in a level header")
            << head + "section groupheader by=A\n  total T of=A\n"
            << "t:5: total cannot stand";
        QTest::newRow("bad total func") << head + "section footer\n  total T of=A func=median\n"
                                        << "func is sum, count";
        QTest::newRow("bad format") << head + "  field G format=roman\n"
                                    << "format is auto";
        QTest::newRow("across one copy") << QStringLiteral("report rptT\nsection detail across\n")
                                         << "t:2: across needs copies= of two or more";
        QTest::newRow("across on a group") << head + "section groupheader by=A across\n"
                                           << "t:4: unexpected \"across\" in section groupheader";
    }

    void malformedLayoutsAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ReportLayout::parse(text, QStringLiteral("t"));
            // Reaching QFAIL means the text parsed. Only a ReportError whose message contains the
            // row's text passes.
            QFAIL("parsed");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void everyMainReportRendersOnADemoSchool_data()
    {
        QTest::addColumn<QString>("layout");
        const Contributions c;
        // One row per registered report, named by its layout, so a newly registered report is
        // tested without changing this list.
        for (const RegisteredReport &r : c.reports.reports())
            QTest::newRow(qPrintable(r.layout)) << r.layout;
    }

    void everyMainReportRendersOnADemoSchool()
    {
        QFETCH(QString, layout);
        auto db = TestDb::createInstalled();
        // The paying demo school already has one leaver. strikeOffOneStudent adds another through
        // this session, so the leaving certificates have a student to print.
        fillPayingDemoSchool(*db, 150);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        strikeOffOneStudent(*db, session);
        const Contributions contributions;
        const RegisteredReport *report = contributions.reports.find(layout);
        QVERIFY(report);

        // Each report is built with empty parameters, so every registered builder must fall back
        // to usable defaults.
        const ReportDocument doc = ReportDocument::build(*db, report->build(session, {}));

        QVERIFY(doc.rowCount() > 0);
        const QString html = ReportToHtml(doc);
        QVERIFY2(html.contains(doc.title()), qPrintable(doc.title()));
        QVERIFY(html.contains(QLatin1String("Green Valley School"), Qt::CaseInsensitive));
        // The CSV needs at least one heading line plus one line per row; empty lines are not
        // counted.
        const QStringList csv = ReportToCsv(doc).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(csv.size() >= doc.rowCount() + 1);
    }

    void everyLayoutLoadsAndPrintsByName()
    {
        const Contributions c;
        // Reads the layout files from the Qt resource folder :/layouts. Each must load under its
        // own base name and also be registered.
        const QStringList files =
            QDir(QStringLiteral(":/layouts")).entryList({QStringLiteral("*.layout")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const QString name = QFileInfo(file).completeBaseName();
            try {
                QCOMPARE(ReportLayout::load(name).name(), name);
            } catch (const ReportError &e) {
                QFAIL(qPrintable(e.message()));
            }
            QVERIFY2(c.reports.find(name), qPrintable(name + QStringLiteral(" is not registered")));
        }
    }

    void everyMainWindowReportIsContributed()
    {
        using MainCommands::Builtin;
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        Session session(*db);
        session.loadGlobals();
        const Contributions c;
        // These five commands are paired with their layouts. The count at the end checks that no
        // other registered report claims a builtin command.
        const std::pair<Builtin, const char *> reports[] = {
            {Builtin::MonthWiseFeeStatus, "rptMonthWise"},
            {Builtin::SiblingFeeReport, "rptSibFee"},
            {Builtin::ClassStrength, "rptStdStrength"},
            {Builtin::SiblingGroups, "rptSiblingGrp"},
            {Builtin::BlankAdmissionForm, "rptAdmFB"},
        };
        for (const auto &[builtin, layout] : reports) {
            const std::optional<ReportRequest> r = c.reports.request(builtin, session);
            QVERIFY2(r, layout);
            QCOMPARE(r->layout, QString::fromLatin1(layout));
            // The link must hold both ways: the request names the layout, and the registry entry
            // for that layout names the same builtin.
            QCOMPARE(int(c.reports.find(QString::fromLatin1(layout))->builtin), int(builtin));
        }
        // the main window asks with the session's values
        QCOMPARE(c.reports.request(Builtin::SiblingFeeReport, session)->binds,
                 QVariantList{QStringLiteral("Feb-2026")});
        // the other reports print by name only
        const auto commands =
            std::count_if(c.reports.reports().begin(), c.reports.reports().end(),
                          [](const RegisteredReport &r) { return r.builtin != Builtin::None; });
        QCOMPARE(qsizetype(commands), qsizetype(std::size(reports)));
    }

    void aReportNobodyContributedIsMissing()
    {
        using MainCommands::Builtin;
        auto db = TestDb::createInstalled();
        Session session(*db);
        // A new registry knows no command or layout. Registering the student reports adds
        // ClassStrength but not the fee reports such as MonthWiseFeeStatus.
        ReportRegistry registry;
        QVERIFY(!registry.request(Builtin::ClassStrength, session));
        QVERIFY(!registry.find(QStringLiteral("rptStdStrength")));
        registerStudentReports(registry);
        QVERIFY(registry.request(Builtin::ClassStrength, session));
        QVERIFY(!registry.request(Builtin::MonthWiseFeeStatus, session));
        QVERIFY(!registry.find(QStringLiteral("rptMonthWise")));
        // commands that are not reports find nothing, whatever is registered
        QVERIFY(!registry.request(Builtin::None, session));
        QVERIFY(!registry.request(Builtin::LogOff, session));
    }

    void fixedSchoolGivesTheExpectedCsv_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("flat, months in year order") << QStringLiteral("rptMonthWise");
        QTest::newRow("grouped, an empty class kept") << QStringLiteral("rptStdStrength");
    }

    void fixedSchoolGivesTheExpectedCsv()
    {
        QFETCH(QString, layout);
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        // Both rows build from the small school with no session. The CSV must match, character for
        // character, the file named after the layout under REPORT_EXPECTED.
        const ReportRequest request = layout == QLatin1String("rptMonthWise")
                                          ? FeeMainReports::monthWiseFeeStatus()
                                          : StudentMainReports::classStrength();
        const QString csv = ReportToCsv(ReportDocument::build(*db, request));
        // readText gives an empty string for a missing file, which fails this comparison.
        QCOMPARE(csv,
                 readText(QStringLiteral(REPORT_EXPECTED "/") + layout + QStringLiteral(".csv")));
    }

    void classStrengthCountsMatchTheStudents()
    {
        auto db = demoSchool(200);
        // Every seventh STID is made inactive, so the active counts differ from the full roster.
        db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID % 7 = 0"));
        const ReportDocument doc = ReportDocument::build(*db, StudentMainReports::classStrength());

        // The demo school's classes give ten groups.
        QCOMPARE(doc.groups().size(), 10);
        int total = 0;
        for (const ReportGroup &g : doc.groups()) {
            // Each group is one class, with its ClassID as the first group value. Each detail row
            // holds a count in column 1, the class in column 2 and the section in column 3. Every
            // count is checked against a direct count of active students.
            const qint64 classId = g.values.at(0).toLongLong();
            qint64 classCount = 0;
            for (const QVariantList &row : g.rows) {
                QCOMPARE(row.at(2).toLongLong(), classId);
                const qint64 counted =
                    CountRecords(*db, QStringLiteral("Student"),
                                 QStringLiteral("ACT = 1 AND SecID = ?"), {row.at(3)});
                QCOMPARE(row.at(1).toLongLong(), counted);
                classCount += counted;
            }
            QCOMPARE(classCount,
                     CountRecords(*db, QStringLiteral("Student"),
                                  QStringLiteral("ACT = 1 AND ClassID = ?"), {classId}));
            total += int(classCount);
        }
        QCOMPARE(qint64(total),
                 CountRecords(*db, QStringLiteral("Student"), QStringLiteral("ACT = 1")));
        // the group footer's total and the name upper-cased as grouped reports print it
        const QList<LayoutItem> &footer = doc.layout().items(Section::GroupFooter);
        // Finds the index of the first Total item in the group footer. Its text for group 0 must
        // equal the active count of ClassID 1.
        const int totalItem = int(
            std::find_if(footer.begin(), footer.end(),
                         [](const LayoutItem &i) { return i.kind == LayoutItem::Kind::Total; }) -
            footer.begin());
        QCOMPARE(doc.text(Section::GroupFooter, totalItem, 0).toLongLong(),
                 CountRecords(*db, QStringLiteral("Student"),
                              QStringLiteral("ACT = 1 AND ClassID = 1")));
        QVERIFY(ReportToHtml(doc).contains(QLatin1String("GREEN VALLEY SCHOOL")));
    }

    void siblingGroupsHaveMoreThanOneActiveMember()
    {
        auto db = demoSchool(300);
        // leave one group with a single active member
        const qint64 group =
            db->scalar(QStringLiteral("SELECT MIN(SBGID) FROM Sibling")).toLongLong();
        // Makes every member of the lowest sibling group inactive except its lowest STID. The
        // group keeps exactly one active member and must drop out of the report.
        db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID IN (SELECT STID FROM "
                                "Sibling WHERE SBGID = ?) "
                                "AND STID > (SELECT MIN(STID) FROM Sibling WHERE SBGID = ?)"),
                 {group, group});
        const ReportDocument doc = ReportDocument::build(*db, StudentMainReports::siblingGroups());

        // The expected groups come from the same rule written in SQL: groups with more than one
        // active member, in SBGID order.
        SqlQuery expected(
            *db,
            QStringLiteral("SELECT Sibling.SBGID FROM Sibling INNER JOIN Student ON "
                           "Student.STID = Sibling.STID WHERE Student.ACT = 1 "
                           "GROUP BY Sibling.SBGID HAVING COUNT(*) > 1 ORDER BY Sibling.SBGID"));
        expected.exec();
        QStringList groups;
        while (expected.next())
            groups << expected.value(0).toString();
        // More than three groups must remain, so the comparison covers more than a trivial list.
        QVERIFY(groups.size() > 3);
        QVERIFY(!groups.contains(QString::number(group)));
        QStringList got;
        for (const ReportGroup &g : doc.groups()) {
            got << g.values.at(0).toString();
            QStringList members;
            SqlQuery q(
                *db, QStringLiteral(
                         "SELECT Sibling.STID FROM Sibling INNER JOIN Student ON Student.STID = "
                         "Sibling.STID WHERE Student.ACT = 1 AND SBGID = ? ORDER BY Sibling.STID"));
            q.exec({g.values.at(0)});
            while (q.next())
                members << q.value(0).toString();
            QStringList rows;
            for (const QVariantList &row : g.rows)
                rows << row.at(0).toString();
            // Within each group, column 0 of the rows must list the active members' STIDs in
            // ascending order.
            QCOMPARE(rows, members);
        }
        QCOMPARE(got, groups);
    }

    void siblingFeeReportShowsOnlyActiveGroupsOfTheMonth()
    {
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        const ReportDocument doc = ReportDocument::build(
            *db, FeeMainReports::siblingFeeReport(QStringLiteral("Feb-2026")));
        // Only group 10 (students 1 and 2) has two active members, and both have Feb-2026 rows.
        // Column 6 holds their February totals.
        QCOMPARE(detailColumn(doc, 1), (QStringList{"1", "2"}));
        QCOMPARE(detailColumn(doc, 6), (QStringList{"3200", "2500"}));
        // Finds Label1 by name among the header items. Its text must carry the month passed to
        // siblingFeeReport.
        const int label = int(
            std::find_if(doc.layout().items(Section::Header).begin(),
                         doc.layout().items(Section::Header).end(),
                         [](const LayoutItem &i) { return i.name == QLatin1String("Label1"); }) -
            doc.layout().items(Section::Header).begin());
        QCOMPARE(doc.text(Section::Header, label), QStringLiteral("Month : Feb-2026"));
    }

    void valuesFromTheDatabaseAreEscaped()
    {
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        // An institution name containing & and < checks that the header is escaped too. The check
        // ignores case because grouped reports print the name upper-cased.
        setInstitution(*db, QStringLiteral("A&B <Academy>"));
        for (const ReportRequest &request :
             {FeeMainReports::siblingFeeReport(QStringLiteral("Feb-2026")),
              StudentMainReports::siblingGroups()}) {
            const ReportDocument doc = ReportDocument::build(*db, request);
            const QString html = ReportToHtml(doc);
            // In HTML, every markup character of kOddName must be escaped, and no raw <b> may
            // appear anywhere. In CSV the name stays raw, quoted, with its double quote doubled.
            QVERIFY(html.contains(QLatin1String("&lt;b&gt;&amp;&quot;O&#39;Brien")));
            QVERIFY(!html.contains(kOddName));
            QVERIFY(!html.contains(QLatin1String("<b>")));
            QVERIFY(html.contains(QLatin1String("A&amp;B &lt;ACADEMY&gt;"), Qt::CaseInsensitive));
            QVERIFY(ReportToCsv(doc).contains(QLatin1String("\"<b>&\"\"O'Brien\"")));
        }
    }

    void csvCellsNeverRunAsFormulas_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        // A leading =, +, @, - or tab gets a ' in front so that spreadsheets read the cell as
        // text. Quoting still applies after the prefix: the formula's quotes are doubled and the
        // whole cell is wrapped in quotes.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << "+92 300 1234567"
                              << "'+92 300 1234567";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("minus text") << "-cmd"
                                    << "'-cmd";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        // A minus followed by a plain or decimal number is left as it is, so amounts stay numeric.
        QTest::newRow("negative number") << "-1500"
                                         << "-1500";
        QTest::newRow("decimal") << "-12.50"
                                 << "-12.50";
        QTest::newRow("plain") << "Ali, Khan"
                               << "\"Ali, Khan\"";
        QTest::newRow("urdu") << QString::fromUtf8("علی") << QString::fromUtf8("علی");
        QTest::newRow("empty") << ""
                               << "";
    }
    void csvCellsNeverRunAsFormulas()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QCOMPARE(csvField(value), cell);
    }

    void headerAndLogoFollowTheRequest()
    {
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        // Stores a short picture in the info row with SNO 1. With the logo on, the HTML must embed
        // it as a base64 PNG data URI.
        StorePicture(*db, QByteArray("\x89PNG\r\n\x1a\nfake", 12), QStringLiteral("info"),
                     QStringLiteral("SNO"), 1);
        ReportRequest r = FeeMainReports::monthWiseFeeStatus();
        QString html = ReportToHtml(ReportDocument::build(*db, r));
        QVERIFY(html.contains(QLatin1String("Green Valley School")));
        QVERIFY(html.contains(QLatin1String("Phone: 042-111222")));
        QVERIFY(html.contains(QLatin1String("data:image/png;base64,")));
        // Turning off the header and logo removes the name, phone and image, but the report title
        // is still printed.
        r.header = false;
        r.logo = false;
        html = ReportToHtml(ReportDocument::build(*db, r));
        QVERIFY(!html.contains(QLatin1String("Green Valley School")));
        QVERIFY(!html.contains(QLatin1String("042-111222")));
        QVERIFY(!html.contains(QLatin1String("<img")));
        QVERIFY(html.contains(QLatin1String("Month-wise Fee Status")));
    }

    void badRequestsFailLoudly_data()
    {
        QTest::addColumn<ReportRequest>("request");
        QTest::addColumn<QString>("message");
        // r is reset before each case, so each row breaks exactly one thing in an otherwise valid
        // request.
        ReportRequest r = FeeMainReports::monthWiseFeeStatus();
        r.layout = QStringLiteral("rptNoSuch");
        QTest::newRow("unknown layout") << r << "no report layout named \"rptNoSuch\"";
        // A relative path is not a layout name and is refused as unknown.
        r.layout = QStringLiteral("../layouts/rptMonthWise");
        QTest::newRow("path as layout") << r << "no report layout named";
        r = FeeMainReports::monthWiseFeeStatus();
        r.sql = QStringLiteral("SELECT Mont, NoSuchColumn FROM MonthFee");
        // An empty message marks the case where the database rejects the SQL, so a DbError is
        // expected here instead of a ReportError.
        QTest::newRow("failing query") << r << "";
        r.sql = QStringLiteral("SELECT Mont, Total FROM MonthFee");
        // The layout's text boxes reach Text3, but this query returns only two columns.
        QTest::newRow("fewer columns than text boxes")
            << r << "Text3 is number 3 but the query gives only 2";
        r = FeeMainReports::monthWiseFeeStatus();
        r.labels = {{QStringLiteral("Label9"), QStringLiteral("x")}};
        QTest::newRow("unknown label") << r << "has no label Label9";
        r = FeeMainReports::monthWiseFeeStatus();
        r.pictures = {{QStringLiteral("photo"), QByteArray("x")}};
        QTest::newRow("unknown picture") << r << "has no picture photo";
        r = StudentMainReports::classStrength();
        r.groupSql.clear();
        QTest::newRow("grouped layout, no group query") << r << "no group query";
        r = StudentMainReports::classStrength();
        r.detailKey = QStringLiteral("Nope");
        QTest::newRow("missing key column") << r << "no key column \"Nope\"";
        r = StudentMainReports::classStrength();
        r.headings = {{QStringLiteral("Nope"), QStringLiteral("x")}};
        QTest::newRow("heading of no text box") << r << "has no text box Nope";
    }

    void badRequestsFailLoudly()
    {
        QFETCH(ReportRequest, request);
        QFETCH(QString, message);
        auto db = TestDb::createInstalled();
        fillSmallSchool(*db);
        try {
            ReportDocument::build(*db, request);
            QFAIL("built a report");
        } catch (const ReportError &e) {
            // A ReportError passes only when the row expects a message and contains it, ignoring
            // case. A DbError passes only in the failing-query row.
            QVERIFY2(!message.isEmpty() && e.message().contains(message, Qt::CaseInsensitive),
                     qPrintable(e.message()));
        } catch (const DbError &e) {
            QVERIFY(message.isEmpty());
            QVERIFY(!e.message().isEmpty());
        }
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
