/*
 * Checks that the fee reports behind the counter form come out as expected, by building each
 * report from a seeded demo database and comparing its CSV with checked-in files. Each case builds
 * a School, which fills the database, fixes the session date, grants every right and generates
 * June fees. The case then drives FeeAdjForm through its widgets to save payments and pick a
 * report. It asks the form for a ReportRequest and hands it to render, whose CSV goes to
 * matchesExpected. render also writes a PDF, so a printing error shows up in the compared text.
 */
#include "DemoLookups.h"
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "TestDb.h"

#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/gui/report/ShowReport.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "core/report/ReportLayout.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeStructure.h"
#include "fees/forms/FeeAdjForm.h"
#include "tools/demo/DemoSchool.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed date for demo data, the session clock and the structure report, so the expected CSVs do
// not depend on the day the tests run.
const QDate Today(2025, 6, 15);

// Form opener that opens nothing, so a form asking for a child form gets a null pointer.
struct NoOpener : FormOpener
{
    ChildForm *openForm(const QString &, const QVariantMap &) override { return nullptr; }
};

// A small demo school with June generated and one payment of 700 at the counter.
struct School
{
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    // Declared before settings because members are built in declaration order, so the ini path
    // points into an existing temporary directory.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    std::unique_ptr<AppContext> context;
    NoOpener opener;
    MessageRecorder messages;

    explicit School(int students = 20)
    {
        db = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = students;
        opt.today = Today;
        fillDemoSchool(*db, opt);
        session = std::make_unique<Session>(*db);
        session->setToday(Today);
        session->loadGlobals();
        // Grants all four rights in every section so that no form action is refused for lack of
        // permission.
        session->CurRights.fill(SectionRights{true, true, true, true});
        context = std::make_unique<AppContext>(
            AppContext{*session, settings, recordedMessages(), &opener});
        // Generates June with a due date of the 10th, five days before Today.
        GenerationRequest req;
        req.month = Month(2025, 6);
        req.criteria.dueDate = QDate(2025, 6, 10);
        const GenerationResult r = generateFees(*db, *session, req);
        // A constructor cannot use QVERIFY, so a failed generation aborts the whole run with
        // qFatal.
        if (!r.ok())
            qFatal("generation failed: %s", qPrintable(r.message));
    }
};

// Builds the report, prints it to PDF and returns its CSV; fails the test on any error.
QString render(Database &db, const ReportRequest &r)
{
    const ReportDocument doc = ReportDocument::build(db, r);
    // An empty report returns an empty string, which then matches only an empty or missing
    // expected file.
    if (doc.rowCount() == 0)
        return QString();
    QTemporaryDir dir;
    QString error;
    // The PDF goes into a temporary directory that is removed on return; only the error text is
    // kept, as the returned string.
    if (!WriteReportPdf(doc, dir.filePath(QStringLiteral("r.pdf")), &error))
        return QStringLiteral("PDF failed: ") + error;
    return ReportToCsv(doc);
}

// Whether csv is the checked-in expected/<name>.csv; says what differs when not.
bool matchesExpected(const QString &name, const QString &csv)
{
    // FEE_EXPECTED is the expected-files directory, supplied when the test is built.
    QFile file(QStringLiteral(FEE_EXPECTED "/") + name + QStringLiteral(".csv"));
    // An unreadable or missing file counts as empty expected text.
    const QString expected =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (csv == expected)
        return true;
    qWarning().noquote() << name << "differs; expected:\n" << expected << "\nactual:\n" << csv;
    return false;
}
} // namespace

class TestFeeReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every case, so each case may assume a usable database engine.
    void initTestCase() { TestDb::requireEngine(); }

    // every layout the program carries must load, also those no case below prints
    void everyLayoutLoads()
    {
        // Lists the layouts compiled into the Qt resource path :/layouts.
        const QStringList files =
            QDir(QStringLiteral(":/layouts")).entryList({QStringLiteral("*.layout")});
        // Guards against an empty listing, which would let the loop below pass without checking
        // anything.
        QVERIFY(files.contains(QStringLiteral("rptFeeRecSb.layout")));
        for (const QString &file : files) {
            try {
                // chopped(7) drops the ".layout" suffix, e.g. "rptFeeRecSb.layout" becomes
                // "rptFeeRecSb".
                const ReportLayout layout = ReportLayout::load(file.chopped(7));
                // A layout passes when it has detail fields or a name.
                QVERIFY2(!layout.detailFields().isEmpty() || !layout.name().isEmpty(),
                         qPrintable(file));
            } catch (const std::exception &e) {
                QFAIL(qPrintable(file + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
        }
    }

    void counterReportsRender()
    {
        School s;
        // The lowest student id that has a June row.
        const qint64 stid =
            s.db->scalar("SELECT MIN(STID) FROM MonthFee WHERE Mont = 'Jun-2025'").toLongLong();
        const QString name = LookupValue(*s.db, "Student", "Name", "STID = ?", {stid}).toString();
        FeeAdjForm form(*s.context);
        QVERIFY(form.loadStudent(stid));
        // Saves a counter payment of 700 under receipt 4711 before any report is chosen.
        child<QLineEdit>(form, "txtRecNo")->setText("4711");
        child<QLineEdit>(form, "txtAmount")->setText("700");
        form.save();
        QCOMPARE(s.messages.lastText(), QString("Records Saved."));

        struct Case
        {
            const char *option;
            const char *layout;
        };
        // Option name and the layout the form must pick for it; the sibling option maps to the
        // same layout as the fee receipt.
        const QList<Case> cases{
            {"optFeeReceipt", "rptFeeReceipt1"}, {"optReceiptShort", "rptReceiptA4"},
            {"optPrevious", "rptStFee"},         {"optDetails", "rptREcDetail"},
            {"optRegister", "rptFeeRegShort"},   {"optSibling", "rptFeeReceipt1"},
        };
        for (const Case &c : cases) {
            child<QRadioButton>(form, c.option)->setChecked(true);
            const std::optional<ReportRequest> r = form.reportRequest();
            QVERIFY2(r.has_value(), c.option);
            QCOMPARE(r->layout, QString(c.layout));
            // The expected file is named after the option, e.g. expected/optFeeReceipt.csv.
            QVERIFY2(matchesExpected(QString::fromLatin1(c.option), render(*s.db, *r)), c.option);
        }
        const std::optional<ReportRequest> month = form.monthReportRequest(0);
        const std::optional<ReportRequest> receipt = form.receiptReportRequest(0);
        QVERIFY(month && receipt);
        QVERIFY(matchesExpected("monthStatement", render(*s.db, *month)));
        QVERIFY(matchesExpected("receipt", render(*s.db, *receipt)));
        // The receipt must also show the student's name looked up from Student.
        QVERIFY(render(*s.db, *receipt).contains(name));
    }

    // The structure list, the admission receipt and the sibling receipt, each with the data
    // the office has just entered.
    void structureAdmissionAndSiblingReceiptsRender()
    {
        // Sixty students, so the demo data can include a sibling group.
        School s(60);
        const QString structures =
            render(*s.db, FeeStructures::reportRequest(s.session->CurSession, Today));
        // The class text of the lowest-id Fee row must appear in the structure list.
        const QString firstClass =
            s.db->scalar("SELECT Classes FROM Fee ORDER BY ID LIMIT 1").toString();
        QVERIFY2(structures.contains(firstClass), qPrintable(structures));

        const qint64 stid =
            s.db->scalar("SELECT MIN(STID) FROM MonthFee WHERE Mont = 'Jun-2025'").toLongLong();
        FeeAdjForm form(*s.context);
        QVERIFY(form.loadStudent(stid));
        // Saves an admission payment of 1500 under receipt 501.
        child<QCheckBox>(form, "chkAdmission")->setChecked(true);
        child<QLineEdit>(form, "txtRecNo")->setText("501");
        child<QLineEdit>(form, "txtAmount")->setText("1500");
        form.save();
        QCOMPARE(s.messages.lastText(), QString("Records Saved."));
        // The student is loaded again after saving, before the admission report is chosen.
        QVERIFY(form.loadStudent(stid));
        child<QRadioButton>(form, "optAdmission")->setChecked(true);
        const std::optional<ReportRequest> admission = form.reportRequest();
        QVERIFY(admission);
        QCOMPARE(admission->layout, QString("rptAdmnRec"));
        QVERIFY(matchesExpected("optAdmission", render(*s.db, *admission)));

        const auto [group, member] = firstActiveSiblingGroup(*s.db);
        // A group id of 0 or less means no active sibling group was found.
        QVERIFY2(group > 0, "the demo school has no sibling group");
        QVERIFY(form.loadStudent(member));
        // Saves a sibling payment of 900 under receipt 502 through the sibling save button.
        child<QLineEdit>(form, "txtSibReceived")->setText("900");
        child<QLineEdit>(form, "txtSibRecNo")->setText("502");
        child<QPushButton>(form, "cmdSibSave")->click();
        QCOMPARE(s.messages.lastText(), QString("Records Saved."));
        const std::optional<ReportRequest> sibling = form.siblingReceiptRequest();
        QVERIFY(sibling);
        QCOMPARE(sibling->layout, QString("rptFeeRecSb"));
        QVERIFY(matchesExpected("siblingReceipt", render(*s.db, *sibling)));
        // The HTML output must carry the sibling receipt number 502.
        QVERIFY(ReportToHtml(ReportDocument::build(*s.db, *sibling)).contains("502"));
    }

    // Each row pairs a school code with the receipt layout the form must pick for it.
    void receiptVariantsPerSchoolCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("layout");
        QTest::newRow("11") << 11 << "rptFeeReceipt11";
        QTest::newRow("17") << 17 << "rptFeeReceipt17";
    }

    void receiptVariantsPerSchoolCode()
    {
        QFETCH(int, code);
        QFETCH(QString, layout);
        School s;
        // Set after fee generation but before the form is built.
        s.session->SchoolCode = code;
        const qint64 stid =
            s.db->scalar("SELECT MIN(STID) FROM MonthFee WHERE Mont = 'Jun-2025'").toLongLong();
        FeeAdjForm form(*s.context);
        QVERIFY(form.loadStudent(stid));
        child<QRadioButton>(form, "optFeeReceipt")->setChecked(true);
        const std::optional<ReportRequest> r = form.reportRequest();
        QVERIFY(r.has_value());
        QCOMPARE(r->layout, layout);
        QVERIFY(matchesExpected(layout, render(*s.db, *r)));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(TestFeeReports)
#include "test_feereports.moc"
