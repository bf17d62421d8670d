/*
 * Tests for the report layout format, run against a small fixed school database that each test
 * builds fresh. Each test writes a layout as text, pairs it with a SQL request, and prints it
 * through School::print into CSV, HTML and PDF. The PDF is turned back into text with the poppler
 * command-line tools, and barcodes are read back with zbar. Tests that need a missing tool skip
 * themselves. The receipt and print-run tests go through the fee and student request builders, a
 * Session pinned to a fixed day, and a JobContext that reports progress.
 */
#include "ReportFixture.h"
#include "TestDb.h"
#include "TestImages.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/gui/report/ReportPrintRun.h"
#include "core/gui/report/ShowReport.h"
#include "core/jobs/JobContext.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportError.h"
#include "core/report/ReportFormats.h"
#include "fees/CounterRules.h"
#include "fees/FeeReportRequests.h"
#include "students/StudentReportRequests.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The layout format's features, each shown by a small layout over the fixed small school:
// in its CSV and in the text of its PDF.

namespace {

// True when the named program is found on the executable search path; tests use it to skip checks
// whose tool is absent.
bool haveTool(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// Runs a command-line tool and returns its standard output as UTF-8. A start failure, a run longer
// than 60 seconds or a nonzero exit all give an empty string, so callers can treat empty output as
// "tool gave nothing".
QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's pages as text.
QStringList pdfPages(const QString &path)
{
    // pdftotext writes a form feed after each page, so splitting on it yields one entry per page
    // plus a trailing blank piece. With -layout it keeps the horizontal placement that the
    // side-by-side checks depend on.
    QStringList pages =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // Drops that trailing piece so the list length equals the page count; a tool failure leaves a
    // single empty entry, which is removed too, giving zero pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A square PNG of one colour; the tests tell pictures apart in the PDF by their pixel size, not by
// colour.
QByteArray png(Qt::GlobalColor color, int size)
{
    return pngOf(color, size, size);
}

// One layout printed three ways; pdf is the path of the written file and pages its text, page by
// page, empty if writing failed.
struct Printed
{
    QString csv;
    QString html;
    QStringList pages;
    QString pdf;
};

struct School
{
    // Declared before dir so the database exists when the constructor body fills it; each School
    // is an independent, freshly installed database.
    std::unique_ptr<Database> db = TestDb::createInstalled();
    QTemporaryDir dir;
    School() { fillSmallSchool(*db); }

    // Parses the layout under the name "t", builds the document once and renders all three outputs
    // from that same document. Every call writes to the same t.pdf in this School's temporary
    // folder, so a second print overwrites the first.
    Printed print(const QString &layout, ReportRequest request)
    {
        const ReportDocument doc =
            ReportDocument::build(*db, request, ReportLayout::parse(layout, QStringLiteral("t")));
        Printed out{ReportToCsv(doc), ReportToHtml(doc), {}, dir.filePath(QStringLiteral("t.pdf"))};
        QString error;
        // A failed PDF write only warns and leaves pages empty, so the test then fails on its page
        // checks rather than here.
        if (!WriteReportPdf(doc, out.pdf, &error))
            qWarning("%s", qPrintable(error));
        else
            out.pages = pdfPages(out.pdf);
        return out;
    }
};

ReportRequest query(const QString &sql)
{
    ReportRequest r;
    r.sql = sql;
    // A fixed print date keeps any printed date identical from run to run.
    r.printedOn = QDate(2026, 2, 10);
    return r;
}

// Rows are ordered by class, section, student and then month sequence, the same keys the
// three-level layout groups by, so each group comes out as one contiguous run of rows.
const QString kFees = QStringLiteral(
    "SELECT Classes.Name AS ClassName, Sect.NAME AS SecName, Student.Name, MonthFee.Mont, "
    "MonthFee.Total, MonthFee.Rec FROM MonthFee JOIN Student ON Student.STID = MonthFee.STID "
    "JOIN Classes ON Classes.ClassID = Student.ClassID JOIN Sect ON Sect.SecID = Student.SecID "
    "ORDER BY Classes.ClassID, Sect.SecID, Student.STID, MonthFee.SNO");

} // namespace

class TestReportLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Skips the whole suite when pdftotext is absent, because nearly every test reads its PDF
        // back as text.
        TestDb::requireEngine();
        if (!haveTool("pdftotext"))
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void threeLevelGroupsWithTotalsAndPageBreaks()
    {
        School school;
        // Three nested group headers (class, section, student) with footers at student and class
        // level and a grand total in the report footer. The class header's newpage starts each
        // class on a fresh page.
        const Printed p = school.print(
            QStringLiteral("report t \"Fees by class\"\n"
                           "section header\n  include institution\n"
                           "section groupheader by=ClassName newpage\n"
                           "  field gClass \"Class\" column=ClassName prefix=\"Class \"\n"
                           "section groupheader by=SecName\n"
                           "  field gSec \"Section\" column=SecName prefix=\"Section \"\n"
                           "section groupheader by=Name\n"
                           "  field gName \"Student\" column=Name prefix=\"Student \"\n"
                           "section detail\n"
                           "  field dMonth \"Month\" column=Mont width=50\n"
                           "  field dTotal \"Total\" column=Total width=50\n"
                           "section groupfooter by=Name\n"
                           "  total nCount of=Mont func=count prefix=\"Months: \" width=25\n"
                           "  total nAvg of=Total func=avg prefix=\"Average: \" width=25\n"
                           "  total nMin of=Rec func=min prefix=\"Least paid: \" width=25\n"
                           "  total nMax of=Rec func=max prefix=\"Most paid: \" width=25\n"
                           "section groupfooter by=ClassName\n"
                           "  total cSum of=Total format=money prefix=\"Class total: \"\n"
                           "  total cWords of=Total format=words prefix=\"In words: \"\n"
                           "section footer\n"
                           "  total allSum of=Total format=money prefix=\"All classes: \"\n"),
            query(kFees));
        // Group header fields become the leading CSV columns, headed by their captions, and are
        // repeated on every detail row; totals and the institution header do not appear in the
        // CSV.
        QCOMPARE(p.csv, QStringLiteral("Class,Section,Student,Month,Total\n"
                                       "One,A,\"<b>&\"\"O'Brien\",Nov-2025,3000\n"
                                       "One,A,\"<b>&\"\"O'Brien\",Dec-2025,3000\n"
                                       "One,A,\"<b>&\"\"O'Brien\",Jan-2026,3200\n"
                                       "One,A,\"<b>&\"\"O'Brien\",Feb-2026,3200\n"
                                       "One,B,Ali Raza,Feb-2026,1800\n"
                                       "Two,A,Sara Khan,Dec-2025,2500\n"
                                       "Two,A,Sara Khan,Jan-2026,2500\n"
                                       "Two,A,Sara Khan,Feb-2026,2500\n"));
        QCOMPARE(p.pages.size(), 2); // a class per page
        // simplified() folds the layout spacing so phrases can be matched across column gaps.
        const QString one = p.pages.at(0).simplified();
        const QString two = p.pages.at(1).simplified();
        // Either casing is accepted for the institution name.
        QVERIFY(one.contains(QLatin1String("GREEN VALLEY SCHOOL")) ||
                one.contains(QLatin1String("Green Valley School")));
        QVERIFY(one.contains(QLatin1String("Class One")) &&
                !one.contains(QLatin1String("Class Two")));
        QVERIFY(one.contains(QLatin1String("Section A")) &&
                one.contains(QLatin1String("Section B")));
        // the first student: four months averaging 3100, paid 0 to 3000
        QVERIFY2(
            one.contains(QLatin1String("Months: 4 Average: 3100 Least paid: 0 Most paid: 3000")),
            qPrintable(one));
        // The second student in Class One has a single month, so its average equals that month's
        // 1800.
        QVERIFY(one.contains(QLatin1String("Months: 1 Average: 1800")));
        // Class One adds 3000+3000+3200+3200 = 12400 from the first student and 1800 from the
        // second, giving 14,200 with the money format's thousands separator.
        QVERIFY(one.contains(QLatin1String("Class total: 14,200")));
        QVERIFY(one.contains(QLatin1String("In words: Fourteen Thousand Two Hundred")));
        QVERIFY(two.contains(QLatin1String("Class Two")) &&
                two.contains(QLatin1String("Sara Khan")));
        QVERIFY(two.contains(QLatin1String("Months: 3 Average: 2500")));
        // Class Two is three months of 2500, giving 7,500; the report footer then sums both
        // classes, 14200 + 7500 = 21,700.
        QVERIFY(two.contains(QLatin1String("Class total: 7,500")));
        QVERIFY(two.contains(QLatin1String("All classes: 21,700")));
    }

    void moneyWordsAndDateFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("printed");
        using F = LayoutItem::Format;
        // Each row feeds one value, format and optional date pattern straight to
        // ReportDocument::formatValue and names the exact text expected back.
        QTest::newRow("money whole")
            << QVariant(1234567) << int(F::Money) << QString() << QStringLiteral("1,234,567");
        QTest::newRow("money decimals")
            << QVariant(1234.5) << int(F::Money) << QString() << QStringLiteral("1,234.50");
        QTest::newRow("money negative")
            << QVariant(-2500) << int(F::Money) << QString() << QStringLiteral("-2,500");
        // Money also accepts a number held as text and groups its digits in the same way.
        QTest::newRow("money text") << QVariant(QStringLiteral("1500")) << int(F::Money)
                                    << QString() << QStringLiteral("1,500");
        QTest::newRow("words") << QVariant(1250) << int(F::Words) << QString()
                               << QStringLiteral("One Thousand Two Hundred Fifty");
        // The words format counts in lacs, so 150000 reads as one lac and fifty thousand.
        QTest::newRow("words lacs") << QVariant(150000) << int(F::Words) << QString()
                                    << QStringLiteral("One Lacs Fifty Thousand");
        QTest::newRow("date pattern")
            << QVariant(QDate(2026, 3, 5)) << int(F::Date) << QStringLiteral("dd/MM/yyyy")
            << QStringLiteral("05/03/2026");
        // A date given as ISO text is parsed first and then printed with the pattern.
        QTest::newRow("iso text date")
            << QVariant(QStringLiteral("2026-03-05")) << int(F::Date)
            << QStringLiteral("d MMMM yyyy") << QStringLiteral("5 March 2026");
        // A null value prints as an empty string, not as zero.
        QTest::newRow("null") << QVariant() << int(F::Money) << QString() << QString();
    }

    void moneyWordsAndDateFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(int, format);
        QFETCH(QString, pattern);
        QFETCH(QString, printed);
        QCOMPARE(ReportDocument::formatValue(value, LayoutItem::Format(format), pattern), printed);
    }

    void subReportListsChildRowsUnderEachRow()
    {
        School school;
        // The parent query lists active students; each parent row drives one run of the Fees
        // sub-query.
        ReportRequest r =
            query(QStringLiteral("SELECT STID, Name FROM Student WHERE ACT = 1 ORDER BY STID"));
        // The Fees sub-query's single ? is bound from the parent row's STID column, so every pupil
        // lists only their own months with a balance left.
        r.subQueries[QStringLiteral("Fees")] = {
            QStringLiteral(
                "SELECT Mont, Bal FROM MonthFee WHERE STID = ? AND Bal > 0 ORDER BY SNO"),
            {QStringLiteral("STID")}};
        const Printed p =
            school.print(QStringLiteral("report t \"Dues\"\n"
                                        "section detail\n"
                                        "  field dName column=Name prefix=\"Pupil: \"\n"
                                        "  subreport Fees\n"
                                        "  rule\n"
                                        "section sub Fees\n"
                                        "  field sMonth column=Mont width=30 prefix=\"due \"\n"
                                        "  field sBal column=Bal width=30\n"),
                         r);
        QCOMPARE(p.pages.size(), 1);
        QStringList lines;
        // Blank lines and the rule, drawn as underscores, are dropped, leaving only the printed
        // text lines in order.
        for (const QString &line : p.pages.first().split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.contains(QLatin1String("___")))
                lines << line.simplified();
        }
        // Each pupil's lines are followed directly by that pupil's dues; the last pupil has no
        // month with Bal > 0, so nothing follows the name.
        QCOMPARE(
            lines,
            (QStringList{QStringLiteral("Pupil: ") + kOddName, QStringLiteral("due Dec-2025 2000"),
                         QStringLiteral("due Jan-2026 3200"), QStringLiteral("due Feb-2026 3200"),
                         QStringLiteral("Pupil: Sara Khan"), QStringLiteral("due Jan-2026 2000"),
                         QStringLiteral("due Feb-2026 2500"), QStringLiteral("Pupil: Ali Raza")}));
        // The HTML output carries sub-report rows as well.
        QVERIFY(p.html.contains(QLatin1String("due Dec-2025")));
    }

    void copiesPerPageAndAPagePerRecord()
    {
        School school;
        // newpage on the detail section gives each record its own page. copies repeats the whole
        // block once per listed name, and {copy} in the label is replaced by that copy's name.
        const Printed p = school.print(
            QStringLiteral("report t \"Receipt\"\n"
                           "page size=A5 orientation=landscape margins=8\n"
                           "section detail newpage copies=\"School Copy,Student Copy,Bank Copy\"\n"
                           "  label lCopy \"{copy}\" width=40 bold\n"
                           "  field dName column=Name width=60\n"
                           "  rule\n"),
            query(QStringLiteral("SELECT Name FROM Student WHERE ACT = 1 ORDER BY STID")));
        // Three active students, one page each, with all three copies on that page.
        QCOMPARE(p.pages.size(), 3);
        const QStringList names = {kOddName, QStringLiteral("Sara Khan"),
                                   QStringLiteral("Ali Raza")};
        for (int i = 0; i < 3; ++i) {
            const QString page = p.pages.at(i);
            // Each page holds its own student once per copy and no other student.
            QCOMPARE(page.count(names.at(i)), 3);
            for (const char *copy : {"School Copy", "Student Copy", "Bank Copy"})
                QVERIFY2(page.count(QLatin1String(copy)) == 1, qPrintable(page));
            // The copies keep the listed order down the page.
            QVERIFY(page.indexOf(QLatin1String("School Copy")) <
                    page.indexOf(QLatin1String("Bank Copy")));
        }
        if (haveTool("pdfinfo")) {
            // A5 landscape: 595 x 420 points
            const QString info = runTool(QStringLiteral("pdfinfo"), {p.pdf});
            // The pattern allows fractional widths and any height from 410 to 429 points, so small
            // rounding in the page size still passes.
            QVERIFY2(info.contains(QRegularExpression(
                         QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4[12]\\d"))),
                     qPrintable(info));
        }
    }

    void copiesSideBySide()
    {
        School school;
        // across places the copies of one record side by side on a landscape A4 page instead of
        // one under another.
        const Printed p = school.print(
            QStringLiteral("report t \"Receipt\"\n"
                           "page size=A4 orientation=landscape margins=8\n"
                           "section detail copies=\"School Copy,Student Copy,Bank Copy\" across\n"
                           "  label lCopy \"{copy}\" width=40 bold\n"
                           "  field dName column=Name width=60\n"
                           "  field dAddress column=Address\n"
                           "  rule\n"),
            query(QStringLiteral("SELECT Name, 'Street ' || STID AS Address FROM Student "
                                 "WHERE ACT = 1 ORDER BY STID")));
        // three students, three copies each, across one page
        QCOMPARE(p.pages.size(), 1);
        const QStringList lines = p.pages.first().split(QLatin1Char('\n'));
        const QStringList names = {kOddName, QStringLiteral("Sara Khan"),
                                   QStringLiteral("Ali Raza")};
        for (int i = 0; i < 3; ++i) {
            // the copies' names and the student's name stand on one line, in copy order
            const auto row = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) {
                return l.count(names.at(i)) == 3;
            });
            QVERIFY2(row != lines.cend(), qPrintable(p.pages.first()));
            const qsizetype school = row->indexOf(QLatin1String("School Copy"));
            const qsizetype student = row->indexOf(QLatin1String("Student Copy"));
            const qsizetype bank = row->indexOf(QLatin1String("Bank Copy"));
            // On that line the copy names must appear left to right in the order listed.
            QVERIFY2(school >= 0 && school < student && student < bank, qPrintable(*row));
            // the next line of the block is level across the copies too
            const QString next = *(row + 1);
            // The address line below must also show all three copies on a single line, proving the
            // blocks stay level row by row and not just at the top.
            QCOMPARE(next.count(QStringLiteral("Street %1").arg(i + 1)), 3);
        }
        QCOMPARE(p.pages.first().count(QLatin1String("School Copy")), 3);
        // outputs without pages leave copies out, as before
        QCOMPARE(p.csv.count(QLatin1String("Sara Khan")), 1);
    }

    // Headings renames a field's caption at run time by field name; columnSets expands one layout
    // field into several columns, each with its own heading and source column.
    void runTimeHeadingsAndColumnSets()
    {
        School school;
        ReportRequest r = query(QStringLiteral(
            "SELECT Name, 11 AS d1, 12 AS d2, 13 AS d3 FROM Student WHERE ACT = 1 ORDER BY STID"));
        r.headings[QStringLiteral("fName")] = QStringLiteral("Pupil");
        r.columnSets[QStringLiteral("days")] = {{QStringLiteral("Day 1"), QStringLiteral("d1")},
                                                {QStringLiteral("Day 2"), QStringLiteral("d2")},
                                                {QStringLiteral("Day 3"), QStringLiteral("d3")}};
        const Printed p =
            school.print(QStringLiteral("report t \"Days\"\n"
                                        "section detail\n"
                                        "  field fName \"Name\" column=Name width=40\n"
                                        "  field fDay \"Day\" set=days width=60\n"),
                         r);
        // The single fDay field became three CSV columns, and fName's caption Name was replaced by
        // Pupil.
        QCOMPARE(p.csv, QStringLiteral("Pupil,Day 1,Day 2,Day 3\n\"<b>&\"\"O'Brien\",11,12,13\n"
                                       "Sara Khan,11,12,13\nAli Raza,11,12,13\n"));
        QVERIFY(p.pages.value(0).contains(
            QRegularExpression(QStringLiteral("Pupil\\s+Day 1\\s+Day 2\\s+Day 3"))));

        // a set or heading the layout does not have is an error, not a silent blank
        ReportRequest missing = r;
        missing.columnSets.clear();
        QVERIFY_THROWS_EXCEPTION(ReportError,
                                 school.print(QStringLiteral("report t\nsection detail\n"
                                                             "  field fName column=Name\n"
                                                             "  field fDay set=days\n"),
                                              missing));
        // A heading keyed by a field name the layout lacks must also throw.
        ReportRequest wrong = query(QStringLiteral("SELECT Name FROM Student"));
        wrong.headings[QStringLiteral("nothing")] = QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(ReportError,
                                 school.print(QStringLiteral("report t\nsection detail\n"
                                                             "  field fName column=Name\n"),
                                              wrong));
    }

    void picturesPerRowAreEmbedded()
    {
        if (!haveTool("pdfimages"))
            QSKIP("pdfimages (poppler-utils) is not installed");
        School school;
        // Photographs are stored for students 1 and 3 only; the LEFT JOIN gives student 2 a null
        // Picture, so no image is drawn for that row.
        StorePicture(*school.db, png(Qt::red, 40), QStringLiteral("StdPic"), QStringLiteral("STID"),
                     1);
        StorePicture(*school.db, png(Qt::blue, 50), QStringLiteral("StdPic"),
                     QStringLiteral("STID"), 3);
        ReportRequest r = query(QStringLiteral(
            "SELECT Student.STID, Student.Name, StdPic.Picture FROM Student LEFT JOIN StdPic ON "
            "StdPic.STID = Student.STID WHERE Student.ACT = 1 ORDER BY Student.STID"));
        // Request pictures are looked up by name and key: the image item with picture=sign
        // key=STID finds sign/2 only on the row whose STID is 2.
        r.pictures[QStringLiteral("sign/2")] = png(Qt::green, 60);
        const Printed p =
            school.print(QStringLiteral("report t \"Photos\"\n"
                                        "section detail\n"
                                        "  field dName column=Name width=50\n"
                                        "  image iPhoto column=Picture width=25 height=15\n"
                                        "  image iSign picture=sign key=STID width=25 height=15\n"),
                         r);
        // students 1 and 3 have a photograph, student 2 a picture by key: three images
        const QString list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), p.pdf});
        // pdfimages -list prints two heading lines before one line per image; mid(2) skips them.
        const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QCOMPARE(rows.size(), 3);
        QStringList sizes;
        for (const QString &row : rows)
            sizes << row.simplified().section(QLatin1Char(' '), 3, 4);
        sizes.sort();
        QCOMPARE(sizes, (QStringList{QStringLiteral("40 40"), QStringLiteral("50 50"),
                                     QStringLiteral("60 60")}));
        // The HTML output shows the same three images.
        QCOMPARE(p.html.count(QLatin1String("<img")), 3);
    }

    void barcodesDecodeBackToTheStudentId()
    {
        if (!haveTool("zbarimg") || !haveTool("pdftoppm"))
            QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
        School school;
        // One page per student, each with a Code 128 barcode of the STID and a QR code of the
        // name.
        const Printed p = school.print(
            QStringLiteral("report t \"Cards\"\n"
                           "section detail newpage\n"
                           "  field dName column=Name\n"
                           "  barcode dCode column=STID type=code128 width=50 height=15\n"
                           "  barcode dQr column=Name type=qr width=50 height=30 align=right\n"),
            query(QStringLiteral("SELECT STID, Name FROM Student WHERE ACT = 1 ORDER BY STID")));
        QCOMPARE(p.pages.size(), 3);
        const QString prefix = school.dir.filePath(QStringLiteral("page"));
        // pdftoppm renders each page at 150 dpi to its own PNG under the given prefix in the
        // School's temporary folder.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"),
                                             QStringLiteral("-png"), p.pdf, prefix});
        QStringList decoded;
        // Sorting by name keeps the page images in page order.
        const QStringList images =
            QDir(school.dir.path())
                .entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(images.size(), 3);
        for (const QString &image : images) {
            QProcess zbar;
            zbar.start(QStringLiteral("zbarimg"),
                       {QStringLiteral("-q"), school.dir.filePath(image)});
            QVERIFY(zbar.waitForFinished(60000));
            // zbarimg prints one TYPE:data line per symbol found. Sorting puts CODE-128 before
            // QR-Code, so each page joins to a fixed string.
            QStringList found = QString::fromUtf8(zbar.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            found.sort();
            decoded << found.join(QLatin1Char('|'));
        }
        QCOMPARE(decoded, (QStringList{QStringLiteral("CODE-128:1|QR-Code:") + kOddName,
                                       QStringLiteral("CODE-128:2|QR-Code:Sara Khan"),
                                       QStringLiteral("CODE-128:3|QR-Code:Ali Raza")}));
    }

    void chartsAreDrawnIntoThePage()
    {
        School school;
        // A bar chart in the report header and a pie chart in the footer, both drawn from the
        // Total and Mont columns of every row.
        const Printed p = school.print(
            QStringLiteral("report t \"Fee chart\"\n"
                           "section header\n"
                           "  chart cFees \"Fees billed\" type=bar of=Total labels=Mont height=70\n"
                           "section detail\n"
                           "  field dMonth column=Mont width=50\n"
                           "  field dTotal column=Total width=50\n"
                           "section footer\n"
                           "  chart cShare \"Share\" type=pie of=Total labels=Mont height=60\n"),
            query(QStringLiteral("SELECT Mont, SUM(Total) AS Total FROM MonthFee GROUP BY Mont, "
                                 "MonthNo ORDER BY CASE WHEN MonthNo > 6 THEN MonthNo - 12 "
                                 "ELSE MonthNo END")));
        QCOMPARE(p.pages.size(), 1);
        const QString page = p.pages.first();
        // the bar chart's title and value axis, the pie's title and slice labels: drawn as text
        QVERIFY2(page.contains(QLatin1String("Fees billed")), qPrintable(page));
        QVERIFY(page.contains(QLatin1String("Share")));
        // each month under its bar and on its detail line; the largest slice is labelled too
        for (const char *month : {"Nov-2025", "Dec-2025", "Jan-2026", "Feb-2026"})
            QVERIFY2(page.count(QLatin1String(month)) >= 2, qPrintable(page));
        // Feb-2026 appears a third time as the pie's largest slice: 3200 + 1800 + 2500 = 7500,
        // larger than any other month.
        QCOMPARE(page.count(QLatin1String("Feb-2026")), 3);
        // and the chart comes before the rows
        QVERIFY(page.indexOf(QLatin1String("Fees billed")) < page.indexOf(QLatin1String("7500")));
    }

    void htmlPagesEscapeValuesAndKeepPicturesBeside()
    {
        School school;
        // A name with markup, quotes, an apostrophe and an ampersand, stored on student 2 so it
        // flows through the report unchanged.
        const QString hostile = QStringLiteral("<script>alert(\"x\")</script> O'Neil & Sons");
        school.db->exec(QStringLiteral("UPDATE Student SET Name = ? WHERE STID = 2"), {hostile});
        const QByteArray photo = png(Qt::red, 30);
        // The same bytes are stored as the photograph of students 1 and 2.
        StorePicture(*school.db, photo, QStringLiteral("StdPic"), QStringLiteral("STID"), 1);
        StorePicture(*school.db, photo, QStringLiteral("StdPic"), QStringLiteral("STID"), 2);
        ReportRequest r = query(QStringLiteral(
            "SELECT Student.Name, StdPic.Picture FROM Student LEFT JOIN StdPic ON StdPic.STID = "
            "Student.STID WHERE Student.ACT = 1 ORDER BY Student.STID"));
        const ReportDocument doc = ReportDocument::build(
            *school.db, r,
            ReportLayout::parse(QStringLiteral("report t \"Cards <b>\"\n"
                                               "section detail\n"
                                               "  field dName column=Name\n"
                                               "  image iPhoto column=Picture height=20\n"),
                                QStringLiteral("t")));
        const QString folder = school.dir.filePath(QStringLiteral("Pages"));
        // The page name tries to climb out of the folder with ../ and holds a slash; the writer
        // must keep the page inside folder regardless.
        const QString path = WriteReportHtml(doc, folder, QStringLiteral("../Class 1/A"));
        // the name stays inside the folder
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        const QString html = readText(path);
        // Both the value and the report title must reach the HTML only in escaped form.
        QVERIFY(!html.contains(QLatin1String("<script>")));
        QVERIFY(!html.contains(QLatin1String("<b>")));
        QVERIFY(html.contains(QLatin1String(
            "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; O&#39;Neil &amp; Sons")));
        QVERIFY(html.contains(QLatin1String("<title>Cards &lt;b&gt;</title>")));
        // one file for the photograph both rows show, linked by a relative path
        const QStringList pictures =
            QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        const QFileInfo page(path);
        // Pictures go into a folder beside the page, named after the page's base name plus _files.
        const QDir beside(page.absolutePath() + QLatin1Char('/') + page.completeBaseName() +
                          QStringLiteral("_files"));
        // Identical picture bytes are written once, so the two rows share one file.
        QCOMPARE(beside.entryList(QDir::Files), QStringList{QStringLiteral("1.png")});
        QFile written(beside.filePath(QStringLiteral("1.png")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), photo);
        // Both rows point at that shared file through a relative path, and no picture is inlined
        // as base64.
        QCOMPARE(html.count(QStringLiteral("src=\"%1_files/1.png\"").arg(page.completeBaseName())),
                 2);
        QVERIFY(!html.contains(QLatin1String("base64")));
        // The pictures folder is not counted by QDir::Files, so the folder itself must hold only
        // the page.
        QCOMPARE(pictures, QStringList{page.fileName()});
    }

    void receiptsCarryWhatTheCounterPrints_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<int>("pictures"); // signatures, and the photograph on the 17 variant
        QTest::addColumn<bool>("across");  // the copies side by side
        using V = CounterRules::ReceiptVariant;
        // Standard has two copies stacked, Code11 prints a single block with no copy names, and
        // Code17 puts three copies side by side.
        QTest::newRow("standard") << int(V::Standard) << QStringList{"School Copy", "Student Copy"}
                                  << 2 << false;
        QTest::newRow("narrow") << int(V::Code11) << QStringList{} << 2 << false;
        QTest::newRow("17") << int(V::Code17)
                            << QStringList{"School Copy", "Student Copy", "Bank Copy"} << 3 << true;
    }

    void receiptsCarryWhatTheCounterPrints()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, copies);
        QFETCH(int, pictures);
        QFETCH(bool, across);
        auto db = TestDb::createInstalled();
        // The 30 passed to the fill seems to size the demo school's paying data. The info rows
        // changed here supply printed text ("Lahore") and a flagged picture row that the receipt
        // is expected to show.
        fillPayingDemoSchool(*db, 30);
        db->exec(QStringLiteral("UPDATE info SET Valu = 'Lahore' WHERE SNO = 19"));
        db->exec(QStringLiteral("UPDATE info SET CHK = 1 WHERE SNO = 4"));
        StorePicture(*db, png(Qt::black, 20), QStringLiteral("info"), QStringLiteral("SNO"), 4);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        // The lowest STID with a payment recorded in RecDetail is the student the receipt is
        // printed for; that student also gets a photograph.
        const qint64 payer =
            db->scalar(QStringLiteral("SELECT MIN(STID) FROM RecDetail")).toLongLong();
        StorePicture(*db, png(Qt::blue, 24), QStringLiteral("StdPic"), QStringLiteral("STID"),
                     payer);
        // The request builder supplies its own layout, so build takes only the request here.
        const ReportRequest r = FeeReportRequests::feeReceipt(
            *db, session, session.CurFeeMonth, {payer}, CounterRules::ReceiptVariant(variant));
        const ReportDocument doc = ReportDocument::build(*db, r);
        QCOMPARE(doc.rowCount(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));
        const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
        const QString name =
            db->scalar(QStringLiteral("SELECT Name FROM Student WHERE STID = ?"), {payer})
                .toString();
        // A variant with no copy names still prints one block, so blocks is at least 1. Each block
        // names the student once.
        const int blocks = qMax(1, int(copies.size()));
        QCOMPARE(text.count(name), blocks);
        for (const QString &copy : copies)
            QCOMPARE(text.count(copy), 1);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Only with several copies is there a choice of layout: some line naming the student once
        // per copy exists exactly when the copies are side by side.
        if (blocks > 1)
            QCOMPARE(std::count_if(lines.cbegin(), lines.cend(),
                                   [&](const QString &l) { return l.count(name) == blocks; }) > 0,
                     across);
        // Matched without regard to case because the layout may print some labels in capitals.
        for (const char *shown : {"GREEN VALLEY SCHOOL", "Lahore", "Due Date : 10-Feb-2026",
                                  "Fee for the month : Feb-2026", "Receipt No. : 12",
                                  "Paid on : 10-Feb-2026", "Received : 1,500", "Full", "Concession",
                                  "Session (Fee / Received / Balance)", "Accountant"})
            QVERIFY2(text.contains(QLatin1String(shown), Qt::CaseInsensitive), qPrintable(text));
        // the session summary has February's fee, received and balance
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Feb\\s+\\d+\\s+1500\\s+\\d+"))));
        // pictures per copy: the accountant's signature twice, the photograph on the 17, and
        // the barcode
        const QString list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // An empty listing means pdfimages is missing or failed, and the count is skipped.
        // Otherwise each block carries its pictures plus one barcode, so Code17 expects 3 × (3 +
        // 1) = 12 images after the two heading lines.
        if (!list.isEmpty())
            QCOMPARE(int(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2,
                     blocks * (pictures + 1));
        // the student ID as a barcode a scanner reads back
        if (haveTool("zbarimg") && haveTool("pdftoppm")) {
            // Only the first page is rendered, which is enough to find the barcode.
            runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), pdf, dir.filePath(QStringLiteral("p"))});
            const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("p*.png")});
            QVERIFY(!pngs.isEmpty());
            // --raw prints just the decoded data, so the payer's STID must appear as a line of its
            // own.
            const QString decoded =
                runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                    dir.filePath(pngs.first())});
            QVERIFY2(decoded.split(QLatin1Char('\n')).contains(QString::number(payer)),
                     qPrintable(decoded));
        }
    }

    void admissionConcessionKinds_data()
    {
        QTest::addColumn<QVariant>("admission");
        QTest::addColumn<QVariant>("promotion");
        QTest::addColumn<QString>("printed");
        // Each row stores an admission and a promotion kind on student 1's fee rows and names the
        // text the receipt prints for them. When both are set, they print together, separated by
        // two spaces.
        QTest::newRow("neither") << QVariant("None") << QVariant("None") << "None";
        QTest::newRow("admission") << QVariant("Half") << QVariant("None") << "Half";
        QTest::newRow("promotion") << QVariant("None") << QVariant("Full") << "Full";
        QTest::newRow("both") << QVariant("Half") << QVariant("Full") << "Half  Full";
        // An unrecognised kind and a null from an older record both print None.
        QTest::newRow("no kind chosen") << QVariant("Non") << QVariant("Non") << "None";
        QTest::newRow("older record") << QVariant() << QVariant() << "None";
    }

    void admissionConcessionKinds()
    {
        QFETCH(QVariant, admission);
        QFETCH(QVariant, promotion);
        QFETCH(QString, printed);
        auto db = TestDb::createInstalled();
        fillPayingDemoSchool(*db, 3);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        db->exec(QStringLiteral("UPDATE MonthFee SET RegFc = ?, Promotc = ? WHERE STID = 1"),
                 {admission, promotion});
        // Both receipt layouts are checked, since each is expected to carry a TxAdmKind item.
        for (const auto variant :
             {CounterRules::ReceiptVariant::Standard, CounterRules::ReceiptVariant::Code17}) {
            const ReportDocument doc = ReportDocument::build(
                *db,
                FeeReportRequests::feeReceipt(*db, session, session.CurFeeMonth, {1}, variant));
            // The item is found by name rather than by position, so its index into the detail
            // items stays correct if the layout gains or loses items.
            const QList<LayoutItem> &items = doc.layout().items(ReportLayout::Section::Detail);
            const auto kind = std::find_if(items.cbegin(), items.cend(), [](const LayoutItem &i) {
                return i.name == QLatin1String("TxAdmKind");
            });
            QVERIFY(kind != items.cend());
            QCOMPARE(doc.value(ReportLayout::Section::Detail, int(kind - items.cbegin()), 0, 0),
                     printed);
        }
    }

    void classReceiptsAreOneRunOfTheSection()
    {
        auto db = TestDb::createInstalled();
        fillPayingDemoSchool(*db, 30);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        // Deactivates the highest STID in student 1's class and section, so the run must skip one
        // student it would otherwise include.
        db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID = (SELECT MAX(STID) FROM "
                                "Student WHERE ClassID = (SELECT ClassID FROM Student WHERE STID = "
                                "1) AND SecID = (SELECT SecID FROM Student WHERE STID = 1))"));
        QList<qint64> expected;
        // The expected order is the active students of student 1's class and section by STID,
        // worked out independently of the request builder.
        SqlQuery q(*db, QStringLiteral("SELECT s.STID FROM Student s, Student k WHERE k.STID = 1 "
                                       "AND s.ClassID = k.ClassID AND s.SecID = k.SecID AND "
                                       "s.ACT = 1 ORDER BY s.STID"));
        q.exec();
        while (q.next())
            expected << q.value(0).toLongLong();
        // The run covers the class and section of student 1 and yields one receipt request per
        // student.
        const ReportRun run =
            FeeReportRequests::classReceipts(*db, session, session.CurFeeMonth, 1);
        QCOMPARE(run.count, expected.size());
        QVERIFY(run.title.startsWith(QLatin1String("Fee Receipts ")));
        for (int i = 0; i < run.count; ++i) {
            const ReportDocument doc = ReportDocument::build(*db, run.request(*db, session, i));
            QCOMPARE(doc.rowCount(), 1);
            // Receipt i must belong to the i-th expected student; the third value of the first row
            // holds the STID.
            QCOMPARE(doc.groups().first().rows.first().at(2).toLongLong(), expected.at(i));
        }
    }

    void printRunWritesOneFileOrNothing()
    {
        School school;
        Session session(*school.db);
        session.loadGlobals();
        const QList<qint64> students = {1, 2, 3};
        // Builds student i's profile request; the returned value is dereferenced without a check,
        // so a missing profile is not handled here.
        const auto profile = [&](int i) {
            return *StudentReportRequests::profile(*school.db, students.at(i));
        };
        const QString path = school.dir.filePath(QStringLiteral("class.pdf"));

        // cancelled after the second report: nothing under the name, no temporary left
        std::atomic_bool cancel = false;
        // The progress callback sets the cancel flag once two of the three reports are done, so
        // the run stops before the third.
        JobContext cancelled(*school.db, session, cancel,
                             [&](int done, int total, const QString &) {
                                 QCOMPARE(total, 3);
                                 if (done == 2)
                                     cancel = true;
                             });
        const PrintRunResult stopped = WriteReportRun(cancelled, 3, profile, path);
        QVERIFY(stopped.cancelled);
        QCOMPARE(stopped.reports, 2);
        // A cancelled run leaves no file under the name and no temporary file in the folder.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(school.dir.path()).entryList(QDir::Files), QStringList());

        cancel = false;
        JobContext whole(*school.db, session, cancel, [](int, int, const QString &) {});
        const PrintRunResult done = WriteReportRun(whole, 3, profile, path);
        QVERIFY(!done.cancelled);
        QCOMPARE(done.reports, 3);
        const QStringList pages = pdfPages(path);
        // The page count reported by the run matches the pages actually in the file, one per
        // student.
        QCOMPARE(pages.size(), done.pages);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages.at(0).contains(kOddName));
        QVERIFY(pages.at(1).contains(QLatin1String("Sara Khan")));
        QVERIFY(pages.at(2).contains(QLatin1String("Ali Raza")));

        // a report that cannot be made stops the run and keeps the earlier file as it was
        const QByteArray before = readText(path).toUtf8();
        // The second report names a layout that cannot be found, so building it throws and the run
        // ends with that ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, WriteReportRun(
                                                  whole, 2,
                                                  [&](int i) {
                                                      ReportRequest r = profile(i);
                                                      if (i == 1)
                                                          r.layout = QStringLiteral("rptNoSuch");
                                                      return r;
                                                  },
                                                  path));
        // The earlier file is unchanged byte for byte.
        QCOMPARE(readText(path).toUtf8(), before);
    }
};

// Builds the Qt Test main function, which runs every private slot above in declaration order.
QTEST_MAIN(TestReportLayouts)
#include "test_reportlayouts.moc"
