#include "Contributions.h"
#include "MessageRecorder.h"
#include "ReportFixture.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/gui/JobRunner.h"
#include "core/gui/JobRunnerDialog.h"
#include "core/gui/report/MainReports.h"
#include "core/gui/report/ReportPreview.h"
#include "core/gui/report/ShowReport.h"
#include "fees/FeeMainReports.h"
#include "students/StudentMainReports.h"
#include "students/StudentReportRequests.h"
#include "tools/demo/DemoSchool.h"

#include <QPrinter>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of a PDF file, its pages separated by form feeds.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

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
    static QTemporaryDir home;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool picks its own for --pdf
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SCHOOLCTL), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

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
        fillSmallSchool(*db);
        session.loadGlobals();
    }
};
// The profiles of the small school's three students, twice over: a class's print run.
// pause(i), when given, runs before report i is read in the print job's thread.
ReportRun profiles(std::function<void(int)> pause = {})
{
    ReportRun run;
    run.title = QStringLiteral("Student Profiles");
    run.count = 6;
    run.request = [pause](Database &db, const Session &, int i) {
        if (pause && QThread::currentThread() != qApp->thread())
            pause(i);
        return *StudentReportRequests::profile(db, i % 3 + 1);
    };
    return run;
}

const QStringList kProfileNames = {kOddName, QStringLiteral("Sara Khan"),
                                   QStringLiteral("Ali Raza")};
} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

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

        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.first().contains(QLatin1String("GREEN VALLEY SCHOOL")));
        QVERIFY(!pages.at(1).contains(QLatin1String("GREEN VALLEY SCHOOL")));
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
        for (Builtin report :
             {Builtin::MonthWiseFeeStatus, Builtin::SiblingFeeReport, Builtin::ClassStrength,
              Builtin::SiblingGroups, Builtin::BlankAdmissionForm})
            QVERIFY(printMainReport(office.context, report, &parent));
        QCOMPARE(messages.texts(), QStringList());
        const QList<ReportPreview *> previews = parent.findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 5);
        for (ReportPreview *preview : previews) {
            QVERIFY(preview->isVisible());
            QVERIFY(!preview->isModal());
            QTRY_VERIFY(preview->isComplete());
            QCOMPARE(preview->pageCount(), 1);
        }
    }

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
        ReportPreview *preview = ShowReport(
            office.context, FeeMainReports::siblingFeeReport(QStringLiteral("Feb-2026")), nullptr);
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fees.pdf"));
        QString error;
        QVERIFY2(preview->writePdf(path, &error), qPrintable(error));
        const QString text = pdfText(path);
        QVERIFY(text.contains(QLatin1String("Green Valley School")));
        QVERIFY(text.contains(QLatin1String("Month : Feb-2026")));
        QVERIFY(text.contains(QLatin1String("Sara Khan")));
        preview->close();
    }

    void schoolctlPrintsEveryLayoutOnTheDemoSchool()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbUrl url;
        auto db = TestDb::createInstalled(&url);
        fillPayingDemoSchool(*db, 60);
        Session session(*db);
        session.setToday(QDate(2026, 2, 10));
        session.loadGlobals();
        strikeOffOneStudent(*db, session);
        const Contributions c;
        QTemporaryDir dir;
        for (const RegisteredReport &report : c.reports.reports()) {
            const QString pdf = dir.filePath(report.layout + QStringLiteral(".pdf"));
            const Run r = ctl({"--db", url.toString(), "report", report.layout, "--pdf", pdf});
            QVERIFY2(r.code == 0, qPrintable(report.layout + QStringLiteral(": ") + r.err));
            QVERIFY2(!pdfText(pdf).trimmed().isEmpty(), qPrintable(report.layout));
        }
    }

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
        preview->setSaveFileChooser([&](QWidget *, const QString &suggested) {
            offered = suggested;
            return chosen;
        });
        QSignalSpy ended(preview, &ReportPreview::printRunEnded);
        preview->savePdf();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(ended.first().first().toBool());
        preview->close();

        const QFileInfo file(offered);
        QCOMPARE(file.fileName(), QStringLiteral("Sibling Fee Report 14-Feb-2026.pdf"));
        QCOMPARE(file.absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .absolutePath());
        QVERIFY(messages.entries.isEmpty());
        QVERIFY(QFileInfo(chosen).size() > 0);
    }

    void aClassPrintsAsOneFileOrOneJob()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        Office office;
        MessageRecorder messages;
        ReportPreview *preview = ShowReportRun(office.context, profiles(), nullptr);
        QVERIFY(preview);
        // the first page shows on its own, before the rest is laid out
        QSignalSpy added(preview, &ReportPreview::pagesAdded);
        QCOMPARE(preview->pageCount(), 0);
        QVERIFY(added.wait());
        QCOMPARE(added.first().first().toInt(), 1);
        QVERIFY(!preview->isComplete());
        QTRY_VERIFY(preview->isComplete());
        QCOMPARE(preview->pageCount(), 6);

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("class.pdf"));
        const QString printed = dir.filePath(QStringLiteral("printer.pdf"));
        preview->setSaveFileChooser([&](QWidget *, const QString &) { return saved; });
        preview->setPrintDialogRunner([&](QWidget *, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        QSignalSpy ended(preview, &ReportPreview::printRunEnded);
        preview->savePdf();
        QVERIFY(JobRunner::runningIn(preview));
        QTRY_COMPARE(ended.size(), 1);
        preview->print();
        QTRY_COMPARE(ended.size(), 2);
        for (const QString &path : {saved, printed}) {
            const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QCOMPARE(pages.size(), 6);
            for (int i = 0; i < 6; ++i)
                QVERIFY2(pages.at(i).contains(kProfileNames.at(i % 3)), qPrintable(pages.at(i)));
        }
        QCOMPARE(ended.at(0).first().toBool(), true);
        QCOMPARE(ended.at(1).first().toBool(), true);
        QCOMPARE(messages.texts(), QStringList());
        preview->close();
    }

    void aCancelledRunLeavesNothing()
    {
        Office office;
        MessageRecorder messages;
        // the job waits before its fourth report until the test has pressed Cancel
        QSemaphore halfWay;
        QSemaphore goOn;
        ReportPreview *preview = ShowReportRun(office.context, profiles([&](int i) {
                                                   if (i == 3) {
                                                       halfWay.release();
                                                       goOn.acquire();
                                                   }
                                               }),
                                               nullptr);
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("class.pdf"));
        preview->setSaveFileChooser([&](QWidget *, const QString &) { return path; });
        QSignalSpy ended(preview, &ReportPreview::printRunEnded);
        preview->savePdf();
        JobRunner *job = JobRunner::runningIn(preview);
        QVERIFY(job);
        QVERIFY(halfWay.tryAcquire(1, 30000));
        job->dialog()->reject();
        goOn.release();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries.first().kind, QStringLiteral("information"));
        QCOMPARE(messages.entries.first().text,
                 QStringLiteral("Saving was cancelled. No file was written."));
        preview->close();
    }

    void aFailedWriteIsReportedAsAFailure()
    {
        Office office;
        MessageRecorder messages;
        ReportPreview *preview = ShowReportRun(office.context, profiles(), nullptr);
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("class.pdf"));
        preview->setSaveFileChooser([&](QWidget *, const QString &) { return path; });
        QSignalSpy ended(preview, &ReportPreview::printRunEnded);
        // a disk that fills up: no file of this process may grow past 8 KiB meanwhile
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 8 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        preview->savePdf();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries.first().kind, QStringLiteral("error"));
        QVERIFY2(messages.entries.first().text.contains(path),
                 qPrintable(messages.entries.first().text));
        preview->close();
    }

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

        Run r = ctl({"--db", u, "report", "rptMonthWise", "--csv"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, readText(QStringLiteral(REPORT_EXPECTED "/rptMonthWise.csv")));

        r = ctl({"--db", u, "report", "rptSibFee", "--param", "month=Jan-2026", "--csv"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.count(QLatin1Char('\n')), 3);
        QVERIFY(r.out.contains(QLatin1String(",2000,")));

        r = ctl({"--db", u, "report", "rptSiblingGrp", "--html"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("&lt;b&gt;&amp;&quot;O&#39;Brien")));

        r = ctl({"--db", u, "report", "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QLatin1String("rptSiblingGrp")));
        QVERIFY(r.out.contains(QLatin1String("month=")));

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

        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("strength.pdf"));
        r = ctl({"--db", u, "report", "rptStdStrength", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(pdfText(pdf).contains(QLatin1String("GREEN VALLEY SCHOOL")));

        // a full device is a failed write, and stays a device (as root the test makes its own
        // node, so that a fault replaces that one and not the system's)
        QString full = QStringLiteral("/dev/full");
        if (geteuid() == 0) {
            full = dir.filePath(QStringLiteral("full"));
            QCOMPARE(mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
        }
        r = ctl({"--db", u, "report", "rptStdStrength", "--pdf", full});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("Cannot write")));
        QVERIFY(QFileInfo(full).exists() && !QFileInfo(full).isFile());
    }
};

QTEST_MAIN(TestReportPrint)
#include "test_reportprint.moc"
