/*
 * Builds the main window's command model and turns a click into a Decision. The model is a table
 * of menu items (menu, submenu, caption, form, access rule and flags) plus the toolbar and
 * dashboard button sets. A Decision refuses with a message, opens a form with arguments, runs a
 * built-in, exits, or sends the user to the classes form to set up a class or section first. Every
 * table is built once, on first use, in a function-local static and handed out by const reference,
 * so pointers from findItem and findCommand stay valid for the whole run. Rights are checked
 * against the Session, and class and section gaps are read from the session's database.
 */
#include "MainCommands.h"

#include "InfoRow.h"
#include "SchoolCodes.h"
#include "Session.h"
#include "core/db/DataHelpers.h"

namespace MainCommands {

using Access::Need;
using Access::Right;
using Access::RightsSection;

namespace {

// Keeps only letters and digits after the prefix. For example, "Log off  User" gives
// "mnuLogoffUser" and "Data Location and Backup " gives "mnuDataLocationandBackup". Captions that
// reduce to the same letters would share a name, and findItem returns the first of them.
QString nameFrom(const QString &prefix, const QString &caption)
{
    QString out = prefix;
    for (const QChar c : caption) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

// The refusal text defaults to the section message. The Bank item passes Access::NoViewForm
// instead.
Access::Rule viewOf(RightsSection section, const QString &message = Access::NoViewSection)
{
    return Access::view(section, message);
}

// Fills the item table menu by menu; each call adds one item to the current menu.
class TableBuilder
{
public:
    // Holds the current menu and submenu titles, and stamps them on every item added until they
    // change. menu() also clears the submenu, so a submenu never carries over into the next menu.
    explicit TableBuilder(QList<Item> &out) : m_out(out) {}

    void menu(const QString &title)
    {
        m_menu = title;
        m_submenu.clear();
    }
    void submenu(const QString &title) { m_submenu = title; }
    void endSubmenu() { m_submenu.clear(); }

    // Returns a reference to the list's last element. It is only valid until the next append,
    // because QList may reallocate. Callers therefore set extra fields at once, before the next
    // add.
    Item &add(const QString &caption, const QString &form = QString(), const QVariantMap &args = {})
    {
        Item item;
        item.menu = m_menu;
        item.submenu = m_submenu;
        item.caption = caption;
        item.objectName = nameFrom(QStringLiteral("mnu"), caption);
        item.form = form;
        item.args = args;
        m_out.append(item);
        return m_out.last();
    }
    // Sets the rule after the plain add. An item without a rule is opened with no rights check.
    Item &add(const QString &caption, const QString &form, const Access::Rule &rule,
              const QVariantMap &args = {})
    {
        Item &item = add(caption, form, args);
        item.rule = rule;
        return item;
    }
    // A built-in item has no form. decideItem runs it instead of opening anything.
    Item &run(const QString &caption, Builtin builtin)
    {
        Item &item = add(caption);
        item.builtin = builtin;
        return item;
    }

private:
    QList<Item> &m_out;
    QString m_menu;
    QString m_submenu;
};

// The order of calls here is the order of items within each menu. The order of the menus
// themselves comes from menus().
QList<Item> buildItems()
{
    QList<Item> list;
    TableBuilder t(list);
    const QString tab = QStringLiteral("tab");

    t.menu(QStringLiteral("Main"));
    t.submenu(QStringLiteral("Record Navigation"));
    // Built-in record commands with their keyboard shortcuts. The window that consumes the table
    // binds the shortcuts.
    t.run(QStringLiteral("Save"), Builtin::RecordSave).shortcut = QStringLiteral("Ctrl+S");
    t.run(QStringLiteral("Previous"), Builtin::RecordPrevious).shortcut = QStringLiteral("Ctrl+M");
    t.run(QStringLiteral("Next"), Builtin::RecordNext).shortcut = QStringLiteral("Ctrl+N");
    t.run(QStringLiteral("Clear"), Builtin::RecordClear).shortcut = QStringLiteral("Ctrl+X");
    t.endSubmenu();
    t.add(QStringLiteral("School Basic Information"), QStringLiteral("frmInfo"),
          viewOf(RightsSection::GeneralSections));
    t.add(QStringLiteral("Admin Section"), QStringLiteral("frmAdmin"));
    t.run(QStringLiteral("Log off  User"), Builtin::LogOff);
    t.add(QStringLiteral("Change User logins"), QStringLiteral("frmChangePW")).modal = true;
    t.add(QStringLiteral("Main Screen"), QStringLiteral("frmDashB"));
    t.add(QStringLiteral("Transport Section"), QStringLiteral("frmTransport"),
          viewOf(RightsSection::FeeCreation));
    t.add(QStringLiteral("Syllabus"), QStringLiteral("frmSyllabus"),
          viewOf(RightsSection::ExaminationBasics));
    // Hidden and without a form or built-in, so decideItem returns an empty Decision if it is ever
    // triggered.
    t.add(QStringLiteral("Hostel Management")).hidden = true;
    t.submenu(QStringLiteral("ID Cards"));
    t.add(QStringLiteral("Student ID Card 1"), QStringLiteral("frmIDCards"),
          viewOf(RightsSection::AdmissionWithdrawal));
    t.add(QStringLiteral("Student ID Card 2"), QStringLiteral("frmIDCard"),
          viewOf(RightsSection::AdmissionWithdrawal));
    t.add(QStringLiteral("Staff ID Card"), QStringLiteral("frmStaffIDC"),
          viewOf(RightsSection::StaffBasics));
    t.endSubmenu();
    // The same form opens on a different page through the "tab" argument: 0 here, 3 for Printer
    // Settings.
    t.add(QStringLiteral("Options"), QStringLiteral("frmOptions"),
          viewOf(RightsSection::GeneralSections), {{tab, 0}});
    t.add(QStringLiteral("General Contact List"), QStringLiteral("frmContacts"));
    t.add(QStringLiteral("Printer Settings"), QStringLiteral("frmOptions"),
          viewOf(RightsSection::GeneralSections), {{tab, 3}});
    t.run(QStringLiteral("Calculator"), Builtin::Calculator).shortcut = QStringLiteral("Ctrl+T");
    t.run(QStringLiteral("Log Out"), Builtin::LogOff).separatorBefore = true;
    t.run(QStringLiteral("Exit"), Builtin::Exit);

    t.menu(QStringLiteral("Academics"));
    // Needs the Edit right, not View, of AdmissionWithdrawal.
    t.add(QStringLiteral("Sessions and Promotion"), QStringLiteral("frmSession"),
          Access::all({Need{RightsSection::AdmissionWithdrawal, Right::Edit}}));
    t.add(QStringLiteral("College Session and Promotion")).hidden = true;
    t.add(QStringLiteral("Classes and Sections"), QStringLiteral("frmAdd"),
          viewOf(RightsSection::AdmissionWithdrawal));
    // studentCommand sends this item through decideStudentCommand, which checks rights and class
    // setup before opening frmStudent.
    t.add(QStringLiteral("Adminssion"), QStringLiteral("frmStudent")).studentCommand = true;
    t.add(QStringLiteral("Student Listing"), QStringLiteral("frmReport"));
    t.run(QStringLiteral("Class Wise Student Strength"), Builtin::ClassStrength);
    t.run(QStringLiteral("Admission Form (Blank)"), Builtin::BlankAdmissionForm);
    t.submenu(QStringLiteral("Certificates"));
    // Every certificate opens one search form. certKind and caption in the args tell it which
    // certificate to make.
    const auto cert = [&t](const QString &caption, int kind) -> Item & {
        return t.add(caption, QStringLiteral("frmStdSearch"),
                     viewOf(RightsSection::AdmissionWithdrawal),
                     {{QStringLiteral("certKind"), kind}, {QStringLiteral("caption"), caption}});
    };
    cert(QStringLiteral("School Leaving Certificate"), 1);
    cert(QStringLiteral("Character Certificate"), 2);
    cert(QStringLiteral("Sports Certificate"), 3);
    cert(QStringLiteral("Birth Certificate"), 4);
    // The reference is used before the next cert call, since that append may invalidate it. This
    // hidden item shares kind 5 with the next one and also carries typeLabel 5.
    Item &appreciation = cert(QStringLiteral("Appriciation Certificate"), 5);
    appreciation.hidden = true;
    appreciation.args.insert(QStringLiteral("typeLabel"), 5);
    cert(QStringLiteral("To Whom it may concern"), 5);
    t.endSubmenu();
    t.add(QStringLiteral("Teaching Experience Certificate"), QStringLiteral("frmExpCert"));
    t.add(QStringLiteral("Withdrawal"), QStringLiteral("frmWD"),
          viewOf(RightsSection::AdmissionWithdrawal));
    // Re-admission needs all three of View, Edit and Delete on AdmissionWithdrawal.
    t.add(QStringLiteral("Re-Admission"), QStringLiteral("oldRecord"),
          Access::all({Need{RightsSection::AdmissionWithdrawal, Right::View},
                       Need{RightsSection::AdmissionWithdrawal, Right::Edit},
                       Need{RightsSection::AdmissionWithdrawal, Right::Delete}}));
    t.run(QStringLiteral("Download Student Images"), Builtin::DownloadStudentImages)
        .separatorBefore = true;
    t.run(QStringLiteral("Download Staff Images"), Builtin::DownloadStaffImages);
    t.run(QStringLiteral("Upload Images"), Builtin::UploadImages);
    t.add(QStringLiteral("Parental Instructions"), QStringLiteral("frmParInst"),
          viewOf(RightsSection::AttendanceComplaints))
        .separatorBefore = true;
    t.add(QStringLiteral("Complaints"), QStringLiteral("frmComplaints"),
          viewOf(RightsSection::AttendanceComplaints));
    t.add(QStringLiteral("Student Grouping"), QStringLiteral("frmStdGroup"),
          viewOf(RightsSection::AdmissionWithdrawal));

    t.menu(QStringLiteral("Attendance"));
    t.add(QStringLiteral("Manage Holidays"), QStringLiteral("frmManageHoliday"),
          viewOf(RightsSection::AttendanceComplaints));
    t.add(QStringLiteral("Allot Attendance Numbers"), QStringLiteral("frmAttendNo"),
          viewOf(RightsSection::AttendanceComplaints));
    t.add(QStringLiteral("Student Attendance"), QStringLiteral("frmStdAtt"),
          viewOf(RightsSection::AttendanceComplaints));
    t.add(QStringLiteral("Staff Attendance"), QStringLiteral("frmStaffAtt"),
          viewOf(RightsSection::AttendanceComplaints));

    t.menu(QStringLiteral("Accounts"));
    t.add(QStringLiteral("Fee Structure"), QStringLiteral("frmFee"),
          viewOf(RightsSection::FeeCreation));
    t.add(QStringLiteral("Generate Monthly Fee"), QStringLiteral("frmFeeGen"),
          viewOf(RightsSection::FeeCreation));
    t.add(QStringLiteral("Fee Receipt"), QStringLiteral("frmFeeAdj"),
          viewOf(RightsSection::FeeCollection));
    t.add(QStringLiteral("Fee Adjustment"));
    t.add(QStringLiteral("Sibling Fee Dsicounts"), QStringLiteral("frmSibDisc"));
    t.add(QStringLiteral("Arrears"), QStringLiteral("frmFeeRep"),
          viewOf(RightsSection::FeeCollection), {{tab, 1}});
    t.add(QStringLiteral("Quick Fee Reference"), QStringLiteral("frmQuickFee"),
          viewOf(RightsSection::FeeCreation))
        .shortcut = QStringLiteral("F3");
    t.add(QStringLiteral("Student Fee Register"), QStringLiteral("frmQuickFee"),
          viewOf(RightsSection::FeeCreation));
    t.add(QStringLiteral("Fee Reminder"), QStringLiteral("frmFeeRem"),
          viewOf(RightsSection::FeeCreation));
    t.add(QStringLiteral("Bank"), QStringLiteral("frmBank"),
          viewOf(RightsSection::GeneralSections, Access::NoViewForm))
        .separatorBefore = true;
    t.add(QStringLiteral("Fixed Assets"), QStringLiteral("frmFAss"),
          viewOf(RightsSection::GeneralSections));
    t.add(QStringLiteral("Expenses"), QStringLiteral("frmExp"),
          viewOf(RightsSection::GeneralSections));
    t.add(QStringLiteral("Cash Book"), QStringLiteral("frmCashBook"),
          viewOf(RightsSection::Expenses));
    t.add(QStringLiteral("Cash Flow"), QStringLiteral("frmTrialB"),
          viewOf(RightsSection::OtherAccounts));
    // A missing right here is refused with Access::NoSave rather than the section's view message.
    t.add(QStringLiteral("Balance Adjustment"), QStringLiteral("frmBalAdj"),
          Access::all({Need{RightsSection::FeeCollection, Right::Save},
                       Need{RightsSection::FeeCollection, Right::Edit},
                       Need{RightsSection::FeeCollection, Right::View}},
                      Access::NoSave));

    t.menu(QStringLiteral("Staff"));
    t.add(QStringLiteral("Staff Categories"), QStringLiteral("frmStaffCateg"),
          viewOf(RightsSection::StaffBasics));
    t.add(QStringLiteral("Designations"), QStringLiteral("frmDesignation"),
          viewOf(RightsSection::StaffBasics));
    t.add(QStringLiteral("Staff Registration"), QStringLiteral("frmEmp"),
          viewOf(RightsSection::StaffBasics));
    t.add(QStringLiteral("Staff Salary"), QStringLiteral("frmEmpSal"),
          viewOf(RightsSection::StaffAccounts))
        .separatorBefore = true;
    t.add(QStringLiteral("Pay Slip"), QStringLiteral("frmEmpSal"),
          viewOf(RightsSection::StaffAccounts));
    t.add(QStringLiteral("Advance Payments"), QStringLiteral("frmAdv"),
          viewOf(RightsSection::StaffAccounts));
    t.add(QStringLiteral("Generate Salary"), QStringLiteral("frmGenerate"),
          viewOf(RightsSection::StaffAccounts));
    t.add(QStringLiteral("Salary Payments/Adjustment"), QStringLiteral("frmSalaryAdj"),
          viewOf(RightsSection::StaffAccounts));
    t.add(QStringLiteral("Staff Security Deposite"), QStringLiteral("frmSecurity"),
          viewOf(RightsSection::StaffAccounts));
    t.add(QStringLiteral("Staff Statement"), QStringLiteral("frmStaff"),
          viewOf(RightsSection::StaffBasics))
        .separatorBefore = true;
    t.add(QStringLiteral("Salary Statement"), QStringLiteral("frmStaff"),
          viewOf(RightsSection::StaffBasics));
    t.add(QStringLiteral("Staff Listing"), QStringLiteral("frmStaff"),
          viewOf(RightsSection::StaffBasics));
    t.add(QStringLiteral("Salary Report"), QStringLiteral("frmSalaryRep"),
          viewOf(RightsSection::StaffAccounts));

    t.menu(QStringLiteral("Report"));
    // One rule shared by the fee reports below: View in all three fee sections.
    const Access::Rule feeReports = Access::all({Need{RightsSection::FeeCreation, Right::View},
                                                 Need{RightsSection::FeeCollection, Right::View},
                                                 Need{RightsSection::FeeConcession, Right::View}});
    t.add(QStringLiteral("Students"), QStringLiteral("frmReport"),
          viewOf(RightsSection::AdmissionWithdrawal));
    t.add(QStringLiteral("Monthly Fees"), QStringLiteral("frmFeeRep"), feeReports, {{tab, 0}});
    t.add(QStringLiteral("Detailed Reports"), QStringLiteral("frmFeeRep"), feeReports);
    t.add(QStringLiteral("Fee Concession Details"), QStringLiteral("frmFeeRep"), feeReports,
          {{tab, 2}});
    t.run(QStringLiteral("Month wise Fee Status"), Builtin::MonthWiseFeeStatus);
    t.add(QStringLiteral("Chart Analysis"), QStringLiteral("frmCharts"));
    // A built-in can carry a rule too. decideItem checks it before running the built-in.
    t.run(QStringLiteral("Sibling Report"), Builtin::SiblingGroups).rule =
        viewOf(RightsSection::AdmissionWithdrawal);
    t.run(QStringLiteral("Sibling Fee Report"), Builtin::SiblingFeeReport);
    t.add(QStringLiteral("Bank Reports"), QStringLiteral("frmBank"),
          viewOf(RightsSection::AdmissionWithdrawal), {{tab, 3}});
    t.add(QStringLiteral("Custom Reports"), QStringLiteral("frmCustomRep"));
    t.add(QStringLiteral("Withdrawal Students Balance"), QStringLiteral("frmWDBal"));

    t.menu(QStringLiteral("SMS"));
    t.add(QStringLiteral("API Setting"), QStringLiteral("frmAPICon"));
    t.add(QStringLiteral("SMS Management"), QStringLiteral("frmSMSGen"),
          viewOf(RightsSection::SmsManagement));
    t.add(QStringLiteral("Student SMS Reports"), QStringLiteral("frmSMSRep"));

    t.menu(QStringLiteral("Examination"));
    t.add(QStringLiteral("Define Subjects"), QStringLiteral("frmSubject"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Define Examination"), QStringLiteral("frmExam"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Exam Date Sheet"), QStringLiteral("frmDateSheet"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Allot Roll Numbers"), QStringLiteral("frmRollNo"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Roll Number Slips"), QStringLiteral("frmRollNoSlip"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Exam Card"), QStringLiteral("frmExamCard"),
          viewOf(RightsSection::ExaminationBasics));
    t.add(QStringLiteral("Award List / Students Paper Attendance"), QStringLiteral("frmAwardList"),
          viewOf(RightsSection::ExamResults));
    t.add(QStringLiteral("Marks Entry"), QStringLiteral("frmMarksEntry"),
          viewOf(RightsSection::ExamResults))
        .separatorBefore = true;
    t.add(QStringLiteral("Result Compiling"), QStringLiteral("frmResultCompile"),
          viewOf(RightsSection::ExamResults));
    t.add(QStringLiteral("Reports"), QStringLiteral("frmExamreport"),
          viewOf(RightsSection::ExamResults));
    t.submenu(QStringLiteral("Result Cards"));
    t.add(QStringLiteral("DMC"), QStringLiteral("frmDMC"), viewOf(RightsSection::ExamResults),
          {{QStringLiteral("mode"), QStringLiteral("dmc")}});
    t.add(QStringLiteral("Progress Report"), QStringLiteral("frmDMC"),
          viewOf(RightsSection::ExamResults),
          {{QStringLiteral("mode"), QStringLiteral("progress")}});
    // The item carries a school code in onlyForSchoolCode, for the window that consumes the table.
    t.add(QStringLiteral("Joint Report"), QStringLiteral("frmProgReport"),
          viewOf(RightsSection::ExamResults))
        .onlyForSchoolCode = SchoolCodes::JointReport;
    t.add(QStringLiteral("Aggregate Results"), QStringLiteral("frmExamAss"),
          viewOf(RightsSection::FeeCollection));
    t.endSubmenu();
    t.add(QStringLiteral("Define Test"), QStringLiteral("frmTest"),
          viewOf(RightsSection::TestManagement))
        .separatorBefore = true;
    t.add(QStringLiteral("Test Marks Entry"), QStringLiteral("frmTestMarksEntry"),
          viewOf(RightsSection::TestManagement));
    t.add(QStringLiteral("Test Reults"), QStringLiteral("frmTestResult"),
          viewOf(RightsSection::TestManagement));

    // The store subsystem is not part of this program; its menu stays hidden and inert.
    t.menu(QStringLiteral("Store"));
    for (const char *caption : {"Suppliers", "Supplier Accounts", "Stock Category", "Stock Entry",
                                "Stock Purchase", "Stock Issue"})
        t.add(QString::fromLatin1(caption));

    t.menu(QStringLiteral("Database"));
    // adminPassword marks items whose form needs the administrator password. The window that opens
    // them reads the flag.
    t.add(QStringLiteral("Clear Database"), QStringLiteral("frmClearDB")).adminPassword = true;
    t.add(QStringLiteral("Data Settings"), QStringLiteral("frmDataSetting"), {{tab, 2}});
    t.add(QStringLiteral("Import / Export Data"), QStringLiteral("frmImportExport")).adminPassword =
        true;
    t.run(QStringLiteral("Database Update"), Builtin::DatabaseUpdate).separatorBefore = true;
    // The reference is kept for two assignments only, before any further add.
    Item &updateAll = t.run(QStringLiteral("Update All"), Builtin::UpdateAll);
    updateAll.hidden = true;
    updateAll.adminPassword = true;
    t.run(QStringLiteral("Create Views in Database"), Builtin::CreateViews).hidden = true;
    // Two items open the same data settings page. backupButton tells the form whether to act as
    // backup or copy.
    t.add(QStringLiteral("Data Location and Backup "), QStringLiteral("frmDataSetting"),
          {{tab, 0}, {QStringLiteral("backupButton"), true}})
        .separatorBefore = true;
    t.add(QStringLiteral("Copy Database"), QStringLiteral("frmDataSetting"),
          {{tab, 0}, {QStringLiteral("backupButton"), false}});

    t.menu(QStringLiteral("About"));
    t.run(QStringLiteral("About This Software"), Builtin::AboutSoftware);
    t.run(QStringLiteral("Service Centre"), Builtin::ServiceCentre);
    // Both web items run the WebPage built-in, and the address travels in the "url" argument.
    Item &home = t.run(QStringLiteral("Home Page"), Builtin::WebPage);
    home.args = {{QStringLiteral("url"), QStringLiteral("https://example.org/school-office/")}};
    home.separatorBefore = true;
    t.run(QStringLiteral("Online Help"), Builtin::WebPage).args = {
        {QStringLiteral("url"), QStringLiteral("https://example.org/school-office/help/")}};
    return list;
}

// Refusals use the shared access title unless a caller passes another.
Decision refuse(const QString &message, const QString &title = Access::Title)
{
    Decision d;
    d.kind = Decision::Kind::Refuse;
    d.message = message;
    d.title = title;
    return d;
}

Decision open(const QString &form, const QVariantMap &args = {})
{
    Decision d;
    d.kind = Decision::Kind::Open;
    d.form = form;
    d.args = args;
    return d;
}

// The class and section checks; nothing when both exist.
std::optional<Decision> setupGap(Session &session)
{
    Decision d;
    d.kind = Decision::Kind::Setup;
    d.form = QStringLiteral("frmAdd");
    switch (Access::classSectionGap(session.db())) {
    case Access::SetupGap::None:
        return std::nullopt;
    case Access::SetupGap::NoClass:
        d.message = Access::NoClassMessage;
        d.title = ClassesTitle;
        d.icon = Decision::Icon::Error;
        return d;
    case Access::SetupGap::NoSection:
        d.message = Access::NoSectionMessage;
        d.title = SectionsTitle;
        d.icon = Decision::Icon::Information;
        d.args = {{QStringLiteral("tab"), 1}};
        return d;
    }
    // Reached only if classSectionGap returns a value outside the three cases.
    return std::nullopt;
}

// With no rule the form opens unconditionally. Otherwise Access::refusal gives the message of the
// first unmet need, or nothing.
Decision openChecked(Session &session, const std::optional<Access::Rule> &rule, const QString &form,
                     const QVariantMap &args = {})
{
    if (rule) {
        if (const auto message = Access::refusal(session, *rule))
            return refuse(*message);
    }
    return open(form, args);
}

} // namespace

const QList<Menu> &menus()
{
    // Built once. Each menu gets its title, an object name such as "menuMain", and a flag that is
    // true only for Store.
    static const QList<Menu> list = [] {
        QList<Menu> out;
        for (const char *title : {"Main", "Academics", "Attendance", "Accounts", "Staff", "Report",
                                  "SMS", "Examination", "Store", "Database", "About"}) {
            const QString t = QString::fromLatin1(title);
            out.append(Menu{t, nameFrom(QStringLiteral("menu"), t), t == QLatin1String("Store")});
        }
        return out;
    }();
    return list;
}

const QList<Item> &items()
{
    // A function-local static is initialised exactly once, even when first called from several
    // threads.
    static const QList<Item> list = buildItems();
    return list;
}

// Linear search returning the first match, or nullptr. The pointer points into the static list and
// stays valid.
const Item *findItem(const QString &objectName)
{
    for (const Item &item : items()) {
        if (item.objectName == objectName)
            return &item;
    }
    return nullptr;
}

// Uses the same "mnu" prefix as items, so "ID Cards" gives "mnuIDCards". menusAfterLogin relies on
// this.
QString submenuObjectName(const QString &title)
{
    return nameFrom(QStringLiteral("mnu"), title);
}

namespace {
// One keyed button shared by the toolbar and dashboard tables. A rule of nullopt means no rights
// check, and separatorBefore is used only by the toolbar.
struct KeyedCommand
{
    QString key;
    QString caption;
    QString form;
    std::optional<Access::Rule> rule;
    bool separatorBefore = false;
};

// View, Edit and Delete on AdmissionWithdrawal. It guards the toolbar's M10 class master.
const Access::Rule &classesRule()
{
    static const Access::Rule rule =
        Access::all({Need{RightsSection::AdmissionWithdrawal, Right::View},
                     Need{RightsSection::AdmissionWithdrawal, Right::Edit},
                     Need{RightsSection::AdmissionWithdrawal, Right::Delete}});
    return rule;
}

// Toolbar commands in button order; M3 is the student command and M19 ends the program.
const QList<KeyedCommand> &toolCommands()
{
    // Only M3 and M19 set separatorBefore. M3's rule is empty because decideToolbar routes it
    // through decideStudentCommand, and M19 has no form.
    static const QList<KeyedCommand> list = {
        {QStringLiteral("M1"), QStringLiteral("Main"), QStringLiteral("frmDashB"), std::nullopt},
        {QStringLiteral("M3"), QStringLiteral("Student"), QStringLiteral("frmStudent"),
         std::nullopt, true},
        {QStringLiteral("M4"), QStringLiteral("Fee Rem"), QStringLiteral("frmFeeRem"),
         std::nullopt},
        {QStringLiteral("MP"), QStringLiteral("Withdraw"), QStringLiteral("frmWD"),
         viewOf(RightsSection::AdmissionWithdrawal)},
        {QStringLiteral("M8"), QStringLiteral("C.Fee"), QStringLiteral("frmFee"),
         viewOf(RightsSection::FeeCreation)},
        {QStringLiteral("M9"), QStringLiteral("Fee Gen"), QStringLiteral("frmFeeGen"),
         viewOf(RightsSection::FeeCreation)},
        {QStringLiteral("M10"), QStringLiteral("Master"), QStringLiteral("frmAdd"), classesRule()},
        {QStringLiteral("M11"), QStringLiteral("Fee Rec"), QStringLiteral("frmFeeAdj"),
         viewOf(RightsSection::FeeCollection)},
        {QStringLiteral("S1"), QStringLiteral("SMS"), QStringLiteral("frmSMSGen"),
         viewOf(RightsSection::SmsManagement)},
        {QStringLiteral("M13"), QStringLiteral("Bank"), QStringLiteral("frmBank"),
         viewOf(RightsSection::GeneralSections)},
        {QStringLiteral("E7"), QStringLiteral("Exp"), QStringLiteral("frmExp"),
         viewOf(RightsSection::GeneralSections)},
        {QStringLiteral("M23"), QStringLiteral("Fee Report"), QStringLiteral("frmFeeRep"),
         viewOf(RightsSection::FeeCollection)},
        {QStringLiteral("M17"), QStringLiteral("Reports"), QStringLiteral("frmReport"),
         viewOf(RightsSection::AdmissionWithdrawal)},
        {QStringLiteral("M19"), QStringLiteral("Close"), QString(), std::nullopt, true},
    };
    return list;
}

// Fixed assets: handled like a toolbar key though no button carries it.
const KeyedCommand &fixedAssetsCommand()
{
    // Has no caption and is not in toolCommands, so toolbar() never shows it, but decideToolbar
    // accepts its key.
    static const KeyedCommand c{QStringLiteral("M16"), QString(), QStringLiteral("frmFAss"),
                                viewOf(RightsSection::GeneralSections)};
    return c;
}

const QList<KeyedCommand> &dashCommands()
{
    // cmdStudents has no rule because decideDashboard sends it to decideStudentCommand. Mobile
    // SMS, Staff Salary and Reports need the Save right, not View.
    static const QList<KeyedCommand> list = {
        {QStringLiteral("cmdStudents"), QStringLiteral("Students"), QStringLiteral("frmStudent"),
         std::nullopt},
        {QStringLiteral("cmdFeeGeneration"), QStringLiteral("Fee Generation"),
         QStringLiteral("frmFeeGen"), viewOf(RightsSection::FeeCreation)},
        {QStringLiteral("cmdFeeCollection"), QStringLiteral("Fee Collection"),
         QStringLiteral("frmFeeAdj"), viewOf(RightsSection::FeeCollection)},
        {QStringLiteral("cmdExpenses"), QStringLiteral("Expenses"), QStringLiteral("frmExp"),
         viewOf(RightsSection::GeneralSections)},
        {QStringLiteral("cmdWithdrawal"), QStringLiteral("Withdrawal"), QStringLiteral("frmWD"),
         viewOf(RightsSection::AdmissionWithdrawal)},
        {QStringLiteral("cmdQuickSearch"), QStringLiteral("Quick Search"),
         QStringLiteral("frmStdSearch"), viewOf(RightsSection::AdmissionWithdrawal)},
        {QStringLiteral("cmdMobileSMS"), QStringLiteral("Mobile SMS"), QStringLiteral("frmSMSGen"),
         Access::all({Need{RightsSection::SmsManagement, Right::Save}})},
        {QStringLiteral("cmdSchoolStaff"), QStringLiteral("School Staff"), QStringLiteral("frmEmp"),
         std::nullopt},
        {QStringLiteral("cmdStaffSalary"), QStringLiteral("Staff Salary"),
         QStringLiteral("frmSalaryAdj"),
         Access::all({Need{RightsSection::StaffAccounts, Right::Save}})},
        {QStringLiteral("cmdReports"), QStringLiteral("Reports"), QStringLiteral("frmFeeRep"),
         Access::all({Need{RightsSection::FeeCollection, Right::Save}})},
    };
    return list;
}

// Linear search by key, returning the first match or nullptr.
const KeyedCommand *findCommand(const QList<KeyedCommand> &list, const QString &key)
{
    for (const KeyedCommand &c : list) {
        if (c.key == key)
            return &c;
    }
    return nullptr;
}
} // namespace

const QList<ToolButton> &toolbar()
{
    // Only the key, caption, form and separator are exposed. Rules stay inside this file and are
    // checked at click time.
    static const QList<ToolButton> list = [] {
        QList<ToolButton> out;
        for (const KeyedCommand &c : toolCommands())
            out.append(ToolButton{c.key, c.caption, c.form, c.separatorBefore});
        return out;
    }();
    return list;
}

const QList<DashButton> &dashboardButtons()
{
    static const QList<DashButton> list = [] {
        QList<DashButton> out;
        for (const KeyedCommand &c : dashCommands())
            out.append(DashButton{c.key, c.caption, c.form});
        return out;
    }();
    return list;
}

// Rights come first: a user without View is refused even when no class exists. Only then is the
// class and section setup checked.
Decision decideStudentCommand(Session &session)
{
    if (!Access::has(session, RightsSection::AdmissionWithdrawal, Right::View))
        return refuse(Access::NoViewForm);
    if (auto gap = setupGap(session))
        return *gap;
    return open(QStringLiteral("frmStudent"));
}

// M19 exits before any check. Unknown keys give an empty Decision. For every other key the setup
// gap is checked before rights, so with no class even a user without rights is sent to frmAdd. M3
// then goes through decideStudentCommand.
Decision decideToolbar(Session &session, const QString &key)
{
    if (key == QLatin1String("M19")) {
        Decision d;
        d.kind = Decision::Kind::Exit;
        return d;
    }
    const KeyedCommand *c =
        key == fixedAssetsCommand().key ? &fixedAssetsCommand() : findCommand(toolCommands(), key);
    if (!c)
        return {};
    if (auto gap = setupGap(session))
        return *gap;
    if (key == QLatin1String("M3"))
        return decideStudentCommand(session);
    return openChecked(session, c->rule, c->form);
}

// The setup gap is checked only through cmdStudents. The other buttons are decided by their rule
// alone.
Decision decideDashboard(Session &session, const QString &key)
{
    if (key == QLatin1String("cmdStudents"))
        return decideStudentCommand(session);
    const KeyedCommand *c = findCommand(dashCommands(), key);
    if (!c)
        return {};
    return openChecked(session, c->rule, c->form);
}

// Order: student flag, then rule, then built-in, then form. The Exit built-in becomes an Exit
// decision and others become Run with the item's args. An item with neither a built-in nor a form
// gives an empty Decision.
Decision decideItem(Session &session, const Item &item)
{
    if (item.studentCommand)
        return decideStudentCommand(session);
    if (item.rule) {
        if (const auto message = Access::refusal(session, *item.rule))
            return refuse(*message);
    }
    if (item.builtin != Builtin::None) {
        Decision d;
        d.kind = item.builtin == Builtin::Exit ? Decision::Kind::Exit : Decision::Kind::Run;
        d.builtin = item.builtin;
        d.args = item.args;
        return d;
    }
    if (item.form.isEmpty())
        return {};
    return open(item.form, item.args);
}

// With classes, all eleven menu titles are enabled, Store included. Without classes, only Main,
// Database and About are enabled, and "mnuTransportSection", "mnuSyllabus" and the "mnuIDCards"
// submenu are disabled.
LoginMenus menusAfterLogin(bool hasClasses)
{
    LoginMenus out;
    if (hasClasses) {
        for (const Menu &m : menus())
            out.enabledMenus << m.title;
        return out;
    }
    out.enabledMenus = {QStringLiteral("Main"), QStringLiteral("Database"),
                        QStringLiteral("About")};
    out.disabledItems = {nameFrom(QStringLiteral("mnu"), QStringLiteral("Transport Section")),
                         nameFrom(QStringLiteral("mnu"), QStringLiteral("Syllabus")),
                         submenuObjectName(QStringLiteral("ID Cards"))};
    return out;
}

QString backupItemCaption(Database &db)
{
    // The info row's Valu is the backup folder. A null value means no folder has been set yet, and
    // the caption asks for one.
    const QVariant folder =
        LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"), QStringLiteral("SNO = ?"),
                    {infoSno(InfoRow::BackupFolder)});
    if (folder.isNull())
        return QStringLiteral("Set Data Backup Location:");
    return QStringLiteral("Backup Data To: ") + folder.toString();
}

} // namespace MainCommands
