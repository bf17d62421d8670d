/*
 * Tests the decisions MainCommands makes when a toolbar button, dashboard button or menu item is
 * used. A decision may open a form, refuse for lack of rights, send the user to set up classes and
 * sections, run a builtin, exit, or do nothing. Each Session sits on one of three databases: no
 * class, a class without sections, or both. Its CurRights are granted in full and then narrowed
 * one needed right at a time. The data-driven tests list each command's form, needed rights and
 * refusal text, and checkDecision turns the set-up state, the order of checks and whether the
 * rights are met into the expected decision. Further tests pin the toolbar captions, menu layout,
 * shortcuts, menu enabling after login and the backup item caption.
 */
#include "TestDb.h"
#include "core/MainCommands.h"
#include "core/Session.h"

#include <QSet>
#include <QTest>

using Access::Need;
using Access::Right;
using Access::RightsSection;
using MainCommands::Decision;

// Lets QList<Need> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Access::Need>)

namespace {

enum class Setup { NoClass, NoSection, Both };
enum class Surface { Toolbar, Dashboard };
// Whether a command checks for classes and sections, and whether before its rights.
enum class Checks { RightsOnly, SetupThenRights, RightsThenSetup };

void prepare(Database &db, Setup setup)
{
    if (setup == Setup::NoClass)
        return;
    db.exec(QStringLiteral("INSERT INTO Classes (ClassID, Name) VALUES (1, 'One')"));
    if (setup == Setup::Both)
        db.exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1)"));
}

void setRight(Session &s, const Need &n, bool on)
{
    // Maps the section to its slot in CurRights and switches only the flag that the need names.
    SectionRights &r = s.CurRights[size_t(Access::rightsIndex(n.section))];
    switch (n.right) {
    case Right::Save:
        r.save = on;
        break;
    case Right::Edit:
        r.edit = on;
        break;
    case Right::Delete:
        r.del = on;
        break;
    case Right::View:
        r.view = on;
        break;
    }
}

void grantAll(Session &s, bool on)
{
    // Sets all four flags of every section at once.
    for (SectionRights &r : s.CurRights)
        r = SectionRights{on, on, on, on};
}

const MainCommands::Item *itemByCaption(const QString &menu, const QString &caption)
{
    // Returns a pointer into items(), or nullptr when the menu has no item with that caption.
    for (const MainCommands::Item &item : MainCommands::items()) {
        if (item.menu == menu && item.caption == caption)
            return &item;
    }
    return nullptr;
}

struct Expected
{
    QString form;
    QVariantMap args;
};

// What a command must do given the set-up state and whether its rights are met.
void checkDecision(const Decision &d, const QString &form, Checks checks, Setup setup, bool allowed,
                   const QString &refusal)
{
    // Set-up matters only to commands that check it, and only when classes or sections are
    // missing.
    const bool setupMissing = checks != Checks::RightsOnly && setup != Setup::Both;
    // Refusal wins when rights fail and either rights are checked first or set-up is complete. For
    // example, cmdStudents without its right and with no section is refused with the form text,
    // while toolbar M3 in the same state is sent to set-up.
    if (!allowed && (checks == Checks::RightsThenSetup || !setupMissing)) {
        QCOMPARE(int(d.kind), int(Decision::Kind::Refuse));
        QCOMPARE(d.message, refusal);
        QCOMPARE(d.title, QStringLiteral("User Rights"));
        QCOMPARE(int(d.icon), int(Decision::Icon::Error));
        return;
    }
    if (setupMissing) {
        // frmAdd opens on the tab of what is missing first
        const bool noClass = setup == Setup::NoClass;
        QCOMPARE(int(d.kind), int(Decision::Kind::Setup));
        QCOMPARE(
            d.message,
            noClass
                ? QStringLiteral("There is no class defined. Please add classes and sections.")
                : QStringLiteral("There is no section defined. Please add sections to classes."));
        QCOMPARE(d.title, noClass ? QStringLiteral("Classes") : QStringLiteral("Sections"));
        QCOMPARE(d.form, QStringLiteral("frmAdd"));
        const QVariantMap secondTab{{QStringLiteral("tab"), 1}};
        // Missing sections open frmAdd on tab 1. Missing classes pass no args and require an error
        // icon, while the icon is left unchecked in the section case.
        QCOMPARE(d.args, noClass ? QVariantMap() : secondTab);
        if (noClass)
            QCOMPARE(int(d.icon), int(Decision::Icon::Error));
        return;
    }
    QCOMPARE(int(d.kind), int(Decision::Kind::Open));
    QCOMPARE(d.form, form);
}

// The two refusal texts: most commands refuse with this section text, and a few with the form text
// below.
const QString Section = QStringLiteral("You do not have the rights to view this Section.");
const QString Form = QStringLiteral("You do not have the rights to view this form.");

// Rows for every key: with all rights, and for each needed right with only that one missing.
void addRightsRows(Surface surface, Checks checks, const QString &key, const QString &form,
                   const QList<Need> &needs, const QString &refusal)
{
    const char *surfaceName = surface == Surface::Toolbar ? "toolbar" : "dashboard";
    const std::pair<Setup, const char *> setups[] = {
        {Setup::NoClass, "no class"}, {Setup::NoSection, "no section"}, {Setup::Both, "set up"}};
    // Three set-up states times one row per need plus one. M10 with three needs gives 12 rows,
    // named like 'toolbar M3 no class without need 0'.
    for (const auto &[setup, setupName] : setups) {
        for (int missing = -1; missing < needs.size(); ++missing) {
            const QByteArray rights = missing < 0 ? QByteArray("all rights")
                                                  : "without need " + QByteArray::number(missing);
            // The value order must match the columns declared in commands_data.
            QTest::addRow("%s %s %s %s", surfaceName, qPrintable(key), setupName, rights.data())
                << int(surface) << int(checks) << key << form << needs << missing << int(setup)
                << refusal;
        }
    }
}

} // namespace

class TestMainCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        // decisions only read, so one database per set-up state serves every row
        for (Setup setup : {Setup::NoClass, Setup::NoSection, Setup::Both}) {
            // m_db is indexed by int(Setup), so the enum order decides which database a row uses.
            m_db[int(setup)] = TestDb::createInstalled();
            prepare(*m_db[int(setup)], setup);
        }
    }

    void commands_data()
    {
        QTest::addColumn<int>("surface");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<Need>>("needs");
        QTest::addColumn<int>("missing"); // index into needs, -1 for none
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("refusal");

        // every toolbar button wants classes and sections before its rights
        const auto toolbar = [](const char *key, const char *form, QList<Need> needs,
                                const QString &refusal) {
            addRightsRows(Surface::Toolbar, Checks::SetupThenRights, key, form, needs, refusal);
        };
        const Need v1{RightsSection(1), Right::View};
        // Keys that need nothing only open or go to set-up, so their refusal text is never
        // reached.
        toolbar("M1", "frmDashB", {}, Section);
        // M3 refuses with the form text; every other toolbar key uses the section text.
        toolbar("M3", "frmStudent", {v1}, Form);
        toolbar("M4", "frmFeeRem", {}, Section);
        toolbar("MP", "frmWD", {v1}, Section);
        toolbar("M8", "frmFee", {{RightsSection(3), Right::View}}, Section);
        toolbar("M9", "frmFeeGen", {{RightsSection(3), Right::View}}, Section);
        // M10 needs view, edit and delete in section 1, so it gets four rows per set-up state.
        toolbar("M10", "frmAdd",
                {v1, {RightsSection(1), Right::Edit}, {RightsSection(1), Right::Delete}}, Section);
        toolbar("M11", "frmFeeAdj", {{RightsSection(4), Right::View}}, Section);
        toolbar("S1", "frmSMSGen", {{RightsSection(6), Right::View}}, Section);
        toolbar("M13", "frmBank", {{RightsSection(5), Right::View}}, Section);
        toolbar("M16", "frmFAss", {{RightsSection(5), Right::View}}, Section);
        toolbar("E7", "frmExp", {{RightsSection(5), Right::View}}, Section);
        toolbar("M23", "frmFeeRep", {{RightsSection(4), Right::View}}, Section);
        toolbar("M17", "frmReport", {v1}, Section);

        // only the student command wants the set-up, and asks its right first
        addRightsRows(Surface::Dashboard, Checks::RightsThenSetup, "cmdStudents", "frmStudent",
                      {{RightsSection(1), Right::View}}, Form);
        const auto dashboard = [](const char *key, const char *form, QList<Need> needs) {
            // These commands ignore set-up, so their no-class and no-section rows still open the
            // form when the rights are met.
            addRightsRows(Surface::Dashboard, Checks::RightsOnly, key, form, needs, Section);
        };
        dashboard("cmdFeeGeneration", "frmFeeGen", {{RightsSection(3), Right::View}});
        dashboard("cmdFeeCollection", "frmFeeAdj", {{RightsSection(4), Right::View}});
        dashboard("cmdExpenses", "frmExp", {{RightsSection(5), Right::View}});
        dashboard("cmdWithdrawal", "frmWD", {{RightsSection(1), Right::View}});
        dashboard("cmdQuickSearch", "frmStdSearch", {{RightsSection(1), Right::View}});
        // Some dashboard commands need Save rather than View.
        dashboard("cmdMobileSMS", "frmSMSGen", {{RightsSection(6), Right::Save}});
        // cmdSchoolStaff needs no right and so opens frmEmp in every row.
        dashboard("cmdSchoolStaff", "frmEmp", {});
        dashboard("cmdStaffSalary", "frmSalaryAdj", {{RightsSection(13), Right::Save}});
        dashboard("cmdReports", "frmFeeRep", {{RightsSection(4), Right::Save}});
    }

    void commands()
    {
        QFETCH(int, surface);
        QFETCH(int, checks);
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(QList<Need>, needs);
        QFETCH(int, missing);
        QFETCH(int, setup);
        QFETCH(QString, refusal);
        Session s(*m_db[setup]);
        // All rights are granted first, so at most the chosen need is missing.
        grantAll(s, true);
        if (missing >= 0)
            setRight(s, needs[missing], false);
        const Decision d = Surface(surface) == Surface::Toolbar
                               ? MainCommands::decideToolbar(s, key)
                               : MainCommands::decideDashboard(s, key);
        // allowed is true only for the all-rights row.
        checkDecision(d, form, Checks(checks), Setup(setup), missing < 0, refusal);
    }

    void toolbarCloseAndUnknownKeys()
    {
        Session s(*m_db[int(Setup::NoClass)]); // Close works even without classes
        // M19 exits even in the database without classes, because Close checks neither set-up nor
        // rights.
        QCOMPARE(int(MainCommands::decideToolbar(s, "M19").kind), int(Decision::Kind::Exit));
        // An unknown key decides None rather than refusing.
        QCOMPARE(int(MainCommands::decideToolbar(s, "M99").kind), int(Decision::Kind::None));
        QStringList captions;
        for (const auto &b : MainCommands::toolbar())
            captions << b.key + QLatin1Char('=') + b.caption;
        // Captions in toolbar order; M16 is decided above but is not among these buttons.
        QCOMPARE(captions,
                 QStringList({"M1=Main", "M3=Student", "M4=Fee Rem", "MP=Withdraw", "M8=C.Fee",
                              "M9=Fee Gen", "M10=Master", "M11=Fee Rec", "S1=SMS", "M13=Bank",
                              "E7=Exp", "M23=Fee Report", "M17=Reports", "M19=Close"}));
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QList<Need>>("needs");
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char *menu, const char *caption, const char *form,
                            QList<Need> needs = {}, QVariantMap args = {},
                            QString refusal = Section) {
            QTest::addRow("%s/%s", menu, caption)
                << menu << caption << form << args << needs << refusal;
        };
        const auto v = [](int section) {
            // A single View need on the given section, the most common case.
            return QList<Need>{{RightsSection(section), Right::View}};
        };
        const QVariantMap noArgs;
        row("Main", "School Basic Information", "frmInfo", v(5));
        row("Main", "Admin Section", "frmAdmin");
        row("Main", "Main Screen", "frmDashB");
        row("Main", "Transport Section", "frmTransport", v(3));
        row("Main", "Syllabus", "frmSyllabus", v(9));
        row("Main", "Student ID Card 1", "frmIDCards", v(1));
        row("Main", "Student ID Card 2", "frmIDCard", v(1));
        row("Main", "Staff ID Card", "frmStaffIDC", v(12));
        row("Main", "Options", "frmOptions", v(5), {{"tab", 0}});
        row("Main", "Printer Settings", "frmOptions", v(5), {{"tab", 3}});
        row("Main", "General Contact List", "frmContacts");
        row("Academics", "Sessions and Promotion", "frmSession", {{RightsSection(1), Right::Edit}});
        row("Academics", "Classes and Sections", "frmAdd", v(1));
        row("Academics", "Student Listing", "frmReport");
        row("Academics", "School Leaving Certificate", "frmStdSearch", v(1),
            {{"certKind", 1}, {"caption", "School Leaving Certificate"}});
        row("Academics", "Sports Certificate", "frmStdSearch", v(1),
            {{"certKind", 3}, {"caption", "Sports Certificate"}});
        row("Academics", "Appriciation Certificate", "frmStdSearch", v(1),
            {{"certKind", 5}, {"caption", "Appriciation Certificate"}, {"typeLabel", 5}});
        row("Academics", "To Whom it may concern", "frmStdSearch", v(1),
            {{"certKind", 5}, {"caption", "To Whom it may concern"}});
        row("Academics", "Teaching Experience Certificate", "frmExpCert");
        row("Academics", "Withdrawal", "frmWD", v(1));
        row("Academics", "Re-Admission", "oldRecord",
            {{RightsSection(1), Right::View},
             {RightsSection(1), Right::Edit},
             {RightsSection(1), Right::Delete}});
        row("Academics", "Parental Instructions", "frmParInst", v(14));
        row("Academics", "Complaints", "frmComplaints", v(14));
        row("Academics", "Student Grouping", "frmStdGroup", v(1));
        row("Attendance", "Manage Holidays", "frmManageHoliday", v(14));
        row("Attendance", "Allot Attendance Numbers", "frmAttendNo", v(14));
        row("Attendance", "Student Attendance", "frmStdAtt", v(14));
        row("Attendance", "Staff Attendance", "frmStaffAtt", v(14));
        row("Accounts", "Fee Structure", "frmFee", v(3));
        row("Accounts", "Generate Monthly Fee", "frmFeeGen", v(3));
        row("Accounts", "Fee Receipt", "frmFeeAdj", v(4));
        row("Accounts", "Sibling Fee Dsicounts", "frmSibDisc");
        row("Accounts", "Arrears", "frmFeeRep", v(4), {{"tab", 1}});
        row("Accounts", "Quick Fee Reference", "frmQuickFee", v(3));
        row("Accounts", "Student Fee Register", "frmQuickFee", v(3));
        row("Accounts", "Fee Reminder", "frmFeeRem", v(3));
        // Bank refuses with the form text rather than the section text.
        row("Accounts", "Bank", "frmBank", v(5), noArgs, Form);
        row("Accounts", "Fixed Assets", "frmFAss", v(5));
        row("Accounts", "Expenses", "frmExp", v(5));
        row("Accounts", "Cash Book", "frmCashBook", v(8));
        row("Accounts", "Cash Flow", "frmTrialB", v(16));
        // Balance Adjustment needs three rights in section 4 and refuses with a text about saving.
        row("Accounts", "Balance Adjustment", "frmBalAdj",
            {{RightsSection(4), Right::Save},
             {RightsSection(4), Right::Edit},
             {RightsSection(4), Right::View}},
            noArgs, "You do not have the rights to Save in this Section.");
        row("Staff", "Staff Categories", "frmStaffCateg", v(12));
        row("Staff", "Designations", "frmDesignation", v(12));
        row("Staff", "Staff Registration", "frmEmp", v(12));
        row("Staff", "Staff Salary", "frmEmpSal", v(13));
        row("Staff", "Pay Slip", "frmEmpSal", v(13));
        row("Staff", "Advance Payments", "frmAdv", v(13));
        row("Staff", "Generate Salary", "frmGenerate", v(13));
        row("Staff", "Salary Payments/Adjustment", "frmSalaryAdj", v(13));
        row("Staff", "Staff Security Deposite", "frmSecurity", v(13));
        row("Staff", "Staff Statement", "frmStaff", v(12));
        row("Staff", "Salary Statement", "frmStaff", v(12));
        row("Staff", "Staff Listing", "frmStaff", v(12));
        row("Staff", "Salary Report", "frmSalaryRep", v(13));
        // Three fee reports share these needs across sections 3, 4 and 7.
        const QList<Need> feeReports{{RightsSection(3), Right::View},
                                     {RightsSection(4), Right::View},
                                     {RightsSection(7), Right::View}};
        row("Report", "Students", "frmReport", v(1));
        row("Report", "Monthly Fees", "frmFeeRep", feeReports, {{"tab", 0}});
        row("Report", "Detailed Reports", "frmFeeRep", feeReports);
        row("Report", "Fee Concession Details", "frmFeeRep", feeReports, {{"tab", 2}});
        row("Report", "Chart Analysis", "frmCharts");
        row("Report", "Bank Reports", "frmBank", v(1), {{"tab", 3}});
        row("Report", "Custom Reports", "frmCustomRep");
        row("Report", "Withdrawal Students Balance", "frmWDBal");
        row("SMS", "API Setting", "frmAPICon");
        row("SMS", "SMS Management", "frmSMSGen", v(6));
        row("SMS", "Student SMS Reports", "frmSMSRep");
        row("Examination", "Define Subjects", "frmSubject", v(9));
        row("Examination", "Define Examination", "frmExam", v(9));
        row("Examination", "Exam Date Sheet", "frmDateSheet", v(9));
        row("Examination", "Allot Roll Numbers", "frmRollNo", v(9));
        row("Examination", "Roll Number Slips", "frmRollNoSlip", v(9));
        row("Examination", "Exam Card", "frmExamCard", v(9));
        row("Examination", "Award List / Students Paper Attendance", "frmAwardList", v(10));
        row("Examination", "Marks Entry", "frmMarksEntry", v(10));
        row("Examination", "Result Compiling", "frmResultCompile", v(10));
        row("Examination", "Reports", "frmExamreport", v(10));
        row("Examination", "DMC", "frmDMC", v(10), {{"mode", "dmc"}});
        row("Examination", "Progress Report", "frmDMC", v(10), {{"mode", "progress"}});
        row("Examination", "Joint Report", "frmProgReport", v(10));
        row("Examination", "Aggregate Results", "frmExamAss", v(4));
        row("Examination", "Define Test", "frmTest", v(11));
        row("Examination", "Test Marks Entry", "frmTestMarksEntry", v(11));
        row("Examination", "Test Reults", "frmTestResult", v(11));
        row("Database", "Clear Database", "frmClearDB");
        // These Data Settings items need no right; their args choose the tab and whether the
        // backup button is shown.
        row("Database", "Data Settings", "frmDataSetting", {}, {{"tab", 2}});
        row("Database", "Import / Export Data", "frmImportExport");
        row("Database", "Data Location and Backup ", "frmDataSetting", {},
            {{"tab", 0}, {"backupButton", true}});
        row("Database", "Copy Database", "frmDataSetting", {},
            {{"tab", 0}, {"backupButton", false}});
    }

    void menuItems()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, form);
        QFETCH(QVariantMap, args);
        QFETCH(QList<Need>, needs);
        QFETCH(QString, refusal);
        const MainCommands::Item *item = itemByCaption(menu, caption);
        QVERIFY2(item, qPrintable(caption));
        // The fully set-up database, so set-up checks never step in here.
        Session s(*m_db[int(Setup::Both)]);
        grantAll(s, true);
        // With all rights the item must open exactly the listed form with exactly the listed args.
        Decision d = MainCommands::decideItem(s, *item);
        QCOMPARE(int(d.kind), int(Decision::Kind::Open));
        QCOMPARE(d.form, form);
        QCOMPARE(d.args, args);
        // Removing each need on its own must refuse, and the need is restored before the next one
        // is tried.
        for (const Need &n : needs) {
            setRight(s, n, false);
            d = MainCommands::decideItem(s, *item);
            QCOMPARE(int(d.kind), int(Decision::Kind::Refuse));
            QCOMPARE(d.message, refusal);
            setRight(s, n, true);
        }
        // nothing else is asked for
        grantAll(s, false);
        for (const Need &n : needs)
            setRight(s, n, true);
        QCOMPARE(int(MainCommands::decideItem(s, *item).kind), int(Decision::Kind::Open));
    }

    void admissionItemIsTheStudentCommand()
    {
        Session s(*m_db[int(Setup::NoClass)]);
        // Looked up by the caption exactly as the menu lists it.
        const MainCommands::Item *item = itemByCaption("Academics", "Adminssion");
        QVERIFY(item);
        QCOMPARE(MainCommands::decideItem(s, *item).message, Form); // right before set-up
        // Once the view right is granted, the missing class sends the user to set-up with the
        // Classes title.
        s.CurRights[0].view = true;
        QCOMPARE(MainCommands::decideItem(s, *item).title, QStringLiteral("Classes"));
        Session ready(*m_db[int(Setup::Both)]);
        ready.CurRights[0].view = true;
        // With classes and sections the item opens the student form, as cmdStudents does.
        QCOMPARE(MainCommands::decideItem(ready, *item).form, QStringLiteral("frmStudent"));
    }

    void builtinItems()
    {
        Session s(*m_db[int(Setup::NoClass)]);
        const MainCommands::Item *sibling = itemByCaption("Report", "Sibling Report");
        QVERIFY(sibling);
        // A fresh session lacks the view right, so the builtin is refused with the section text.
        QCOMPARE(MainCommands::decideItem(s, *sibling).message, Section);
        s.CurRights[0].view = true;
        // The builtin runs even without classes: it checks rights but not set-up.
        const Decision run = MainCommands::decideItem(s, *sibling);
        QCOMPARE(int(run.kind), int(Decision::Kind::Run));
        QCOMPARE(int(run.builtin), int(MainCommands::Builtin::SiblingGroups));
        QCOMPARE(int(MainCommands::decideItem(s, *itemByCaption("Main", "Exit")).kind),
                 int(Decision::Kind::Exit));
        // an item without action decides nothing
        QCOMPARE(
            int(MainCommands::decideItem(s, *itemByCaption("Accounts", "Fee Adjustment")).kind),
            int(Decision::Kind::None));
        // These database items are marked to ask for the admin password.
        for (const char *caption : {"Clear Database", "Import / Export Data", "Update All"})
            QVERIFY2(itemByCaption("Database", caption)->adminPassword, caption);
    }

    void menuLayout()
    {
        QStringList main;
        for (const MainCommands::Item &item : MainCommands::items()) {
            // Takes only top-level Main items, skipping submenu and hidden ones, in items() order.
            if (item.menu == QLatin1String("Main") && item.submenu.isEmpty() && !item.hidden)
                main << item.caption;
        }
        QCOMPARE(main, QStringList({"School Basic Information", "Admin Section", "Log off  User",
                                    "Change User logins", "Main Screen", "Transport Section",
                                    "Syllabus", "Options", "General Contact List",
                                    "Printer Settings", "Calculator", "Log Out", "Exit"}));
        QCOMPARE(itemByCaption("Main", "Calculator")->shortcut, QStringLiteral("Ctrl+T"));
        QCOMPARE(itemByCaption("Accounts", "Quick Fee Reference")->shortcut, QStringLiteral("F3"));
        QStringList nav;
        for (const MainCommands::Item &item : MainCommands::items()) {
            // Record Navigation items with their shortcuts, in order.
            if (item.submenu == QLatin1String("Record Navigation"))
                nav << item.caption + QLatin1Char(' ') + item.shortcut;
        }
        QCOMPARE(nav,
                 QStringList({"Save Ctrl+S", "Previous Ctrl+M", "Next Ctrl+N", "Clear Ctrl+X"}));
        QCOMPARE(itemByCaption("Examination", "Joint Report")->onlyForSchoolCode, 23);

        // tests and the window find items by object name
        QSet<QString> names;
        for (const MainCommands::Item &item : MainCommands::items()) {
            // Each name is checked before it is inserted, so a duplicate appears by name in the
            // failure.
            QVERIFY2(!names.contains(item.objectName), qPrintable(item.objectName));
            names.insert(item.objectName);
        }
    }

    void menusAfterLogin()
    {
        const auto with = MainCommands::menusAfterLogin(true);
        // With true, nothing is disabled and every listed menu is enabled.
        QVERIFY(with.disabledItems.isEmpty());
        for (const char *m : {"Main", "Academics", "Accounts", "Staff", "Report", "SMS", "Store",
                              "Examination", "Attendance", "Database", "About"})
            QVERIFY2(with.enabledMenus.contains(QString::fromLatin1(m)), m);
        const auto without = MainCommands::menusAfterLogin(false);
        // Compared as sets, so only membership matters, not order.
        QCOMPARE(QSet<QString>(without.enabledMenus.begin(), without.enabledMenus.end()),
                 QSet<QString>({"Main", "Database", "About"}));
        // With false, only Main, Database and About are enabled, and three items are disabled by
        // object name.
        QCOMPARE(QSet<QString>(without.disabledItems.begin(), without.disabledItems.end()),
                 QSet<QString>({"mnuTransportSection", "mnuSyllabus", "mnuIDCards"}));
    }

    void backupCaption()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("UPDATE info SET Valu = NULL WHERE SNO = 20"));
        // A NULL backup location gives the prompt caption; once set, the location follows 'Backup
        // Data To: '.
        QCOMPARE(MainCommands::backupItemCaption(*db), QStringLiteral("Set Data Backup Location:"));
        db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 20"),
                 {QStringLiteral("/srv/backup")});
        QCOMPARE(MainCommands::backupItemCaption(*db),
                 QStringLiteral("Backup Data To: /srv/backup"));
    }

private:
    // Indexed by int(Setup), filled once in initTestCase and only read by the tests afterwards.
    std::unique_ptr<Database> m_db[3];
};

QTEST_GUILESS_MAIN(TestMainCommands)
#include "test_maincommands.moc"
