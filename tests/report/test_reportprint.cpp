/*
 * Tests report printing: writing report PDFs, opening previews from the main-window report
 * commands, the errors shown when a report is missing or fails, the file name offered when saving,
 * and the report subcommand of the schoolctl tool. Office bundles a database filled with the small
 * school, a session, settings in a temporary directory and an AppContext wired to the contributed
 * registries. Tests that need a narrower context build their own from its parts. Checks on PDF
 * content run pdftotext as a child process and skip the test when it is not on the PATH; tool
 * checks go through ctl.
 */
#include "Contributions.h"
#include "MessageRecorder.h"
#include "ReportFixture.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/gui/report/MainReports.h"
#include "core/gui/report/ReportPreview.h"
#include "core/gui/report/ShowReport.h"
#include "fees/FeeMainReports.h"
#include "students/StudentMainReports.h"
#include "tools/demo/DemoSchool.h"

#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of a PDF file, its pages separated by form feeds.
QString pdfText(const QString &path)
{
    // -layout keeps columns side by side in the text, and "-" sends the text to stdout. A timeout
    // after 60 seconds or a non-zero exit gives an empty string, so later contains() checks fail
    // instead of reading partial output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Outcome of one schoolctl run: exit code plus captured stdout and stderr. The code is -1 with err
// "timed out" when the tool does not finish in time.
struct Run
{
    int code;
    QString out;
    QString err;
};

Run ctl(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Static, so it is created on the first call, shared by every run in the process, and keeps
    // the tool away from the user's real data and config directories.
    static QTemporaryDir home;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool picks its own for --pdf
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SCHOOLCTL), args);
    // Closing stdin means a tool that reads input sees end of file at once instead of blocking
    // until the 120-second timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Members are built in declaration order. db must exist before session, dir before settings (whose
// file lives in dir), and contributions before context, which keeps pointers to its registries.
struct Office
{
    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("school.conf"))};
    Contributions contributions;
    AppContext context{session,
                       settings,
                       recordedMessages(),
                       nullptr,
                       &contributions.dashboard,
                       &contributions.reports};

    Office()
    {
        // The school is filled before loadGlobals so the loaded globals reflect the filled data.
        fillSmallSchool(*db);
        session.loadGlobals();
    }
};
} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // With 400 demo students the sibling report spans several pages. The institution header must
    // appear only on the first page, while the column heading "Cell No." and the page footer must
    // be on every page.
    void pdfRepeatsPageHeaderAndNumbersPages()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        auto db = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = 400;
        opt.today = QDate(2026, 2, 10);
        fillDemoSchool(*db, opt);
        setInstitution(*db, QStringLiteral("Green Valley School"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("siblings.pdf"));

        QString error;
        QVERIFY2(WriteReportPdf(*db, StudentMainReports::siblingGroups(), path, &error),
                 qPrintable(error));

        // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after
        // the last one so it is not counted as a page.
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.first().contains(QLatin1String("GREEN VALLEY SCHOOL")));
        QVERIFY(!pages.at(1).contains(QLatin1String("GREEN VALLEY SCHOOL")));
        // Footers are numbered from one: with 3 pages, the third must contain "Page 3 of 3".
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(
                pages.at(i).contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())),
                qPrintable(pages.at(i)));
            QVERIFY(pages.at(i).contains(QLatin1String("Cell No.")));
        }
    }

    void mainWindowReportsOpenPreviews()
    {
        Office office;
        MessageRecorder messages;
        QWidget parent;
        using MainCommands::Builtin;
        // Each of the five built-in reports must open a preview parented to parent without
        // recording any message.
        for (Builtin report :
             {Builtin::MonthWiseFeeStatus, Builtin::SiblingFeeReport, Builtin::ClassStrength,
              Builtin::SiblingGroups, Builtin::BlankAdmissionForm})
            QVERIFY(printMainReport(office.context, report, &parent));
        QCOMPARE(messages.texts(), QStringList());
        const QList<ReportPreview *> previews = parent.findChildren<ReportPreview *>();
        // One preview per call, so five children; each must be visible and modeless.
        QCOMPARE(previews.size(), 5);
        for (ReportPreview *preview : previews) {
            QVERIFY(preview->isVisible());
            QVERIFY(!preview->isModal());
            // updatePreview lays the pages out so pageCount is known; the small school fits each
            // report on one page.
            preview->previewWidget()->updatePreview();
            QCOMPARE(preview->pageCount(), 1);
        }
    }

    // partial has only the student report registry and bare has none. MonthWiseFeeStatus is absent
    // from partial and ClassStrength from bare, so both fail with ReportMissingMessage and open
    // nothing. ClassStrength then succeeds through partial, which shows it comes from the student
    // registry.
    void aReportNobodyContributedSaysSo()
    {
        Office office;
        MessageRecorder messages;
        QWidget parent;
        ReportRegistry studentsOnly;
        registerStudentReports(studentsOnly);
        AppContext partial{office.session, office.settings, recordedMessages(),
                           nullptr,        nullptr,         &studentsOnly};
        AppContext bare{office.session, office.settings, recordedMessages()};

        QVERIFY(!printMainReport(partial, MainCommands::Builtin::MonthWiseFeeStatus, &parent));
        QVERIFY(!printMainReport(bare, MainCommands::Builtin::ClassStrength, &parent));
        QCOMPARE(messages.entries.size(), 2);
        for (const MessageRecorder::Entry &e : messages.entries) {
            QCOMPARE(e.kind, QStringLiteral("error"));
            QCOMPARE(e.title, QStringLiteral("Error in Printing"));
            QCOMPARE(e.text, ReportMissingMessage);
        }
        QVERIFY(parent.findChildren<ReportPreview *>().isEmpty());
        QVERIFY(printMainReport(partial, MainCommands::Builtin::ClassStrength, &parent));
        QCOMPARE(parent.findChildren<ReportPreview *>().size(), 1);
    }

    void previewSavesPdf()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        Office office;
        MessageRecorder messages;
        // With a null parent nothing owns the preview, so the test closes it itself at the end.
        ReportPreview *preview = ShowReport(
            office.context, FeeMainReports::siblingFeeReport(QStringLiteral("Feb-2026")), nullptr);
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fees.pdf"));
        QString error;
        QVERIFY2(preview->writePdf(path, &error), qPrintable(error));
        const QString text = pdfText(path);
        QVERIFY(text.contains(QLatin1String("Green Valley School")));
        // The month passed to siblingFeeReport is printed in the report as "Month : Feb-2026".
        QVERIFY(text.contains(QLatin1String("Month : Feb-2026")));
        QVERIFY(text.contains(QLatin1String("Sara Khan")));
        preview->close();
    }

    // Prints every layout registered by Contributions through the tool, on 60 paying demo students
    // with a fixed date and one student struck off. Each run must exit with 0 and yield a PDF with
    // some text.
    void schoolctlPrintsEveryLayoutOnTheDemoSchool()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbUrl url;
        // The url is filled in so the child process can open the same database.
        auto db = TestDb::createInstalled(&url);
        fillPayingDemoSchool(*db, 60);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        strikeOffOneStudent(*db, session);
        const Contributions c;
        QTemporaryDir dir;
        for (const RegisteredReport &report : c.reports.reports()) {
            // The layout name is both the output file name and the tool's report argument.
            const QString pdf = dir.filePath(report.layout + QStringLiteral(".pdf"));
            const Run r = ctl({"--db", url.toString(), "report", report.layout, "--pdf", pdf});
            QVERIFY2(r.code == 0, qPrintable(report.layout + QStringLiteral(": ") + r.err));
            QVERIFY2(!pdfText(pdf).trimmed().isEmpty(), qPrintable(report.layout));
        }
    }

    // The session date feeds the suggested name: title "Sibling Fee Report" plus 14-Feb-2026 gives
    // "Sibling Fee Report 14-Feb-2026.pdf" in the Documents folder.
    void savePdfOffersTitleAndDateInDocuments()
    {
        Office office;
        office.session.setToday(QDate(2026, 2, 14));
        MessageRecorder messages;
        ReportPreview *preview = ShowReport(
            office.context, FeeMainReports::siblingFeeReport(QStringLiteral("Feb-2026")), nullptr);
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
        QString offered;
        // Replaces the file dialog: the lambda records the suggested path and returns chosen,
        // where the PDF is then written.
        preview->setSaveFileChooser([&](QWidget *, const QString &suggested) {
            offered = suggested;
            return chosen;
        });
        preview->savePdf();
        preview->close();

        const QFileInfo file(offered);
        QCOMPARE(file.fileName(), QStringLiteral("Sibling Fee Report 14-Feb-2026.pdf"));
        QCOMPARE(file.absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .absolutePath());
        QVERIFY(messages.entries.isEmpty());
        QVERIFY(QFileInfo(chosen).size() > 0);
    }

    // Path separators and the characters : * ? become '-'. "../" steps are dropped, so
    // "../../etc/passwd" becomes "etc-passwd". Runs of whitespace and newlines fold to one space
    // and are trimmed. An empty title falls back to "Report". The date is always appended as
    // d-MMM-yyyy.
    void reportFileBaseName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Fee Structure"
                               << "Fee Structure 14-Feb-2026";
        QTest::newRow("separators") << "Class 1/A: Fees*?"
                                    << "Class 1-A- Fees-- 14-Feb-2026";
        QTest::newRow("no way up") << "../../etc/passwd"
                                   << "etc-passwd 14-Feb-2026";
        QTest::newRow("spaces and lines") << "  Result\n Sheet "
                                          << "Result Sheet 14-Feb-2026";
        QTest::newRow("no title") << ""
                                  << "Report 14-Feb-2026";
    }

    void reportFileBaseName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(ReportFileBaseName(title, QDate(2026, 2, 14)), name);
    }

    // Three failure paths: an unknown layout, SQL naming a missing column, and a direct print with
    // an unknown layout. Each must record an "Error in Printing" error and open no preview; the
    // first message names the layout.
    void failuresShowErrorInPrinting()
    {
        Office office;
        MessageRecorder messages;
        QWidget parent;
        QVERIFY(!ShowReport(office.context, QStringLiteral("rptNoSuch"), QStringLiteral("SELECT 1"),
                            {}, ReportOrientation::PrinterSetting, true, true, &parent));
        QVERIFY(!ShowReport(office.context, QStringLiteral("rptMonthWise"),
                            QStringLiteral("SELECT NoSuchColumn FROM MonthFee"), {},
                            ReportOrientation::PrinterSetting, true, true, &parent));
        ReportRequest bad = FeeMainReports::monthWiseFeeStatus();
        bad.layout = QStringLiteral("rptNoSuch");
        QVERIFY(!PrintReportDirectly(office.context, bad, &parent));
        QCOMPARE(messages.entries.size(), 3);
        for (const MessageRecorder::Entry &e : messages.entries) {
            QCOMPARE(e.kind, QStringLiteral("error"));
            QCOMPARE(e.title, QStringLiteral("Error in Printing"));
            QVERIFY(!e.text.isEmpty());
        }
        QVERIFY(messages.entries.at(0).text.contains(QLatin1String("rptNoSuch")));
        QVERIFY(parent.findChildren<ReportPreview *>().isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.pdf"));
        QString error;
        // Writing the PDF with a bad layout returns false, reports the layout in error and leaves
        // no file behind.
        QVERIFY(!WriteReportPdf(*office.db, bad, path, &error));
        QVERIFY(error.contains(QLatin1String("rptNoSuch")));
        QVERIFY(!QFile::exists(path));
    }

    void schoolctlPrintsReports()
    {
        DbUrl url;
        auto db = TestDb::createInstalled(&url);
        fillSmallSchool(*db);
        const QString u = url.toString();

        // CSV output must match the expected file byte for byte.
        Run r = ctl({"--db", u, "report", "rptMonthWise", "--csv"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, readText(QStringLiteral(REPORT_EXPECTED "/rptMonthWise.csv")));

        // With month=Jan-2026 the sibling fee CSV has exactly three newline-terminated lines, one
        // holding a 2000 field.
        r = ctl({"--db", u, "report", "rptSibFee", "--param", "month=Jan-2026", "--csv"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.count(QLatin1Char('\n')), 3);
        QVERIFY(r.out.contains(QLatin1String(",2000,")));

        r = ctl({"--db", u, "report", "rptSiblingGrp", "--html"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // HTML output escapes < > & " and ' in names from the data.
        QVERIFY(r.out.contains(QLatin1String("&lt;b&gt;&amp;&quot;O&#39;Brien")));

        r = ctl({"--db", u, "report", "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QLatin1String("rptSiblingGrp")));
        QVERIFY(r.out.contains(QLatin1String("month=")));

        // Refused invocations: an unknown layout, an unknown parameter, a malformed month, a month
        // carrying quotes, an empty value, a parameter the layout does not take, no output format,
        // and two formats. Each must exit non-zero, write to stderr and write nothing to stdout.
        const QList<QStringList> refused = {
            {"report", "rptNoSuch", "--csv"},
            {"report", "rptSibFee", "--param", "colour=red", "--csv"},
            {"report", "rptSibFee", "--param", "month=13-2026", "--csv"},
            {"report", "rptSibFee", "--param", "month=Jan-2026' OR '1'='1", "--csv"},
            {"report", "rptSibFee", "--param", "month=", "--csv"},
            {"report", "rptMonthWise", "--param", "month=Jan-2026", "--csv"},
            {"report", "rptMonthWise"},
            {"report", "rptMonthWise", "--csv", "--html"},
        };
        for (const QStringList &args : refused) {
            r = ctl(QStringList{"--db", u} + args);
            QVERIFY2(r.code != 0, qPrintable(args.join(' ')));
            QVERIFY(!r.err.isEmpty());
            QVERIFY(r.out.isEmpty());
        }

        r = ctl({"--db", u, "report", "--list"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QLatin1String("rptProfile")));
        QVERIFY(r.out.contains(QLatin1String("--param student=")));

        // The skip comes last so the non-PDF checks above still run without pdftotext.
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("strength.pdf"));
        r = ctl({"--db", u, "report", "rptStdStrength", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(pdfText(pdf).contains(QLatin1String("GREEN VALLEY SCHOOL")));
    }
};

QTEST_MAIN(TestReportPrint)
#include "test_reportprint.moc"
