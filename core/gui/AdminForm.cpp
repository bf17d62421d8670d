/*
 * Runs the user administration window: a password box that unlocks the tabs, a user list with edit
 * boxes, an administrator password change and a matrix of rights check boxes. enter verifies the
 * administrator password, may insist that the shipped default be replaced, then loads the user
 * grid, clears the edit boxes, fills the rights user list and shows the tab. The rights check
 * boxes are built in code from kSections and kColumnLetters and kept in m_rightBoxes, indexed by
 * section and then by Save, Delete, View, Edit. m_userId ties the edit boxes to one user across
 * loadUserRow, saveUser and deleteUser. Database failures arrive as DbError and are shown through
 * showError.
 */
#include "AdminForm.h"
#include "ui_AdminForm.h"

#include "AdminPasswordDialog.h"
#include "EnterNavigation.h"
#include "FormKit.h"
#include "ListFill.h"
#include "Messages.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/security/AdminPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

namespace {

// label is shown at the left of a row. letters forms the object names of that row's boxes: "C",
// then letters, then a column letter, such as CADS for the Save box of Admission and Withdrawal.
struct SectionCaption
{
    const char *label;
    const char *letters;
};

// Captions of the rights sections and the middle letters of their boxes' names.
constexpr std::array<SectionCaption, Session::RightsSections> kSections{{
    {"Admission and Withdrawal", "AD"},
    {"Fee Defining", "FD"},
    {"Fee Creation", "FC"},
    {"Fee Collection", "FL"},
    {"General Sections", "FG"},
    {"SMS Management", "SM"},
    {"Fee Concession", "FN"},
    {"Expenses", "EX"},
    {"Examination Basics", "EB"},
    {"Exam Results", "ER"},
    {"Test Management", "TM"},
    {"Staff Basics", "SB"},
    {"Staff Accounts", "SA"},
    {"Attendance/Complaints", "AT"},
    {"Hostel", "HS"},
    {"Other Accounts", "OA"},
}};

// Columns of a rights block, in their order on screen.
constexpr std::array<const char *, 4> kColumnCaptions{"Save", "Delete", "View", "Edit"};
// These letters run parallel to kColumnCaptions and to the second index of m_rightBoxes; they are
// used for object names only.
constexpr std::array<char, 4> kColumnLetters{'S', 'D', 'V', 'E'};
// Block b holds sections b*8 to b*8+7.
constexpr int kBlockSize = 8;

} // namespace

AdminForm::AdminForm(Database &db, LocalSettings &settings, Messages &messages, Session *session,
                     QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_settings(settings), m_session(session),
      m_ui(std::make_unique<Ui::AdminForm>())
{
    Ui::AdminForm &ui = *m_ui;
    // The UI must exist before buildRightsMatrix, which adds its boxes to wdgRights and
    // rightsLayout.
    ui.setupUi(this);
    m_usersModel = new QStandardItemModel(this);
    ui.grdUsers->setModel(m_usersModel);
    buildRightsMatrix();
    FormKit::onEnter(ui.txtAdminPW, [this] { enter(); });
    EnterNavigation::install(this);

    connect(ui.cmdOK, &QPushButton::clicked, this, &AdminForm::enter);
    connect(ui.cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui.chkShow, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->txtPW->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(ui.cmdSave, &QPushButton::clicked, this, &AdminForm::saveUser);
    connect(ui.cmdDelete, &QPushButton::clicked, this, &AdminForm::deleteUser);
    connect(ui.cmdClear, &QPushButton::clicked, this, &AdminForm::clearUser);
    connect(ui.grdUsers, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { loadUserRow(index.row()); });
    connect(ui.cmdSaveAdmin, &QPushButton::clicked, this, &AdminForm::saveAdminPassword);
    connect(ui.cmdClearAdmin, &QPushButton::clicked, this, &AdminForm::clearAdminPassword);
    // Picking another user in the rights list reloads the boxes at once; fillRightsUsers blocks
    // this signal while it refills the list.
    connect(ui.cmbUser, &QComboBox::currentIndexChanged, this,
            [this] { showRightsOf(rightsUserId()); });
    connect(ui.cmdSaveRights, &QPushButton::clicked, this, &AdminForm::saveRights);
    ui.txtAdminPW->setFocus();
}

AdminForm::~AdminForm() = default;

// True once enter has made the tab area visible.
bool AdminForm::isUnlocked() const
{
    return !m_ui->tabAdmin->isHidden();
}

// The 16 x 4 boxes are made from the section table: two blocks of eight sections, one above
// the other.
void AdminForm::buildRightsMatrix()
{
    QWidget *holder = m_ui->wdgRights;
    // Each block's grid has captions in row 0, All Down boxes in row 1 and one section per row
    // from row 2. Column 0 holds the section labels and columns 1 to 4 hold the boxes.
    for (int block = 0; block < 2; ++block) {
        auto *box = new QGroupBox(holder);
        box->setObjectName(QStringLiteral("fraRights%1").arg(block + 1));
        auto *grid = new QGridLayout(box);
        grid->setVerticalSpacing(2); // both blocks, one above the other, fit a 768 screen
        for (int c = 0; c < 4; ++c) {
            grid->addWidget(new QLabel(QLatin1String(kColumnCaptions[c]), box), 0, c + 1,
                            Qt::AlignCenter);
            auto *all = new QCheckBox(QStringLiteral("All Down"), box);
            // Names such as chkAllDown1S identify the block and the column.
            all->setObjectName(QStringLiteral("chkAllDown%1%2")
                                   .arg(block + 1)
                                   .arg(QLatin1Char(kColumnLetters[c])));
            grid->addWidget(all, 1, c + 1);
            // clicked fires only for a user's click, not for setChecked. block and c are captured
            // by value because they change on every loop pass.
            connect(all, &QCheckBox::clicked, this,
                    [this, block, c](bool on) { setColumn(block, c, on); });
        }
        for (int i = 0; i < kBlockSize; ++i) {
            const int sect = block * kBlockSize + i;
            grid->addWidget(new QLabel(QLatin1String(kSections[sect].label), box), i + 2, 0);
            for (int c = 0; c < 4; ++c) {
                auto *check = new QCheckBox(box);
                check->setObjectName(QStringLiteral("C%1%2")
                                         .arg(QLatin1String(kSections[sect].letters))
                                         .arg(QLatin1Char(kColumnLetters[c])));
                grid->addWidget(check, i + 2, c + 1, Qt::AlignCenter);
                m_rightBoxes[sect][c] = check;
            }
        }
        grid->setColumnStretch(5, 1); // the columns stay together on a wide screen
        m_ui->rightsLayout->addWidget(box);
    }
}

// When a widget is given it gets the focus after the message. A line edit also has its text
// selected so the user can retype it.
void AdminForm::showError(const QString &title, const QString &text, QWidget *focus)
{
    m_messages.error(this, title, text);
    if (focus) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
}

void AdminForm::enter()
{
    const QString typed = m_ui->txtAdminPW->text();
    bool ok = false;
    try {
        // Tries the text as typed, then trimmed only when trimming changes it. For example, " abc
        // " checks " abc " and then "abc".
        ok = AdminPassword::verify(m_db, typed) ||
             (typed.trimmed() != typed && AdminPassword::verify(m_db, typed.trimmed()));
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    if (!ok) {
        showError(QStringLiteral("Login"), QStringLiteral("Password Invalid. Can not login"),
                  m_ui->txtAdminPW);
        return;
    }
    // The password is cleared before the default check, so a refused replacement leaves an empty
    // box to type into again.
    m_ui->txtAdminPW->clear();
    // the shipped default opens nothing until it is replaced
    if (!AdminPasswordDialog::askToReplaceDefault(m_db, m_messages,
                                                  m_settings.defaultAdminPassword(), this))
        return;
    // When any load fails, the tab stays hidden and the password box stays enabled for another
    // attempt.
    try {
        Users::loadRights(m_db, Users::AdministratorId);
        refreshUsers();
        clearUser();
        fillRightsUsers(0);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    // Once unlocked, the password box and OK are disabled so enter cannot run a second time.
    m_ui->txtAdminPW->setEnabled(false);
    m_ui->cmdOK->setEnabled(false);
    m_ui->tabAdmin->setCurrentIndex(0);
    m_ui->tabAdmin->setVisible(true);
    m_ui->txtName->setFocus();
}

void AdminForm::refreshUsers()
{
    // Column 0 holds USRID; it is fetched but hidden in the grid.
    FillGrid(m_db, QStringLiteral("SELECT USRID, Name, Address, PhNo FROM usr ORDER BY USRID"), {},
             m_usersModel);
    m_ui->grdUsers->setColumnHidden(0, true);
    m_ui->grdUsers->resizeColumnsToContents();
}

void AdminForm::clearUser()
{
    for (QLineEdit *e : {m_ui->txtName, m_ui->txtAddress, m_ui->txtPhNo, m_ui->txtPW})
        e->clear();
    // An id of 0 marks the boxes as a new user.
    m_userId = 0;
    try {
        // The next serial is only shown; when it cannot be read, the box is left empty and the
        // form still works.
        m_ui->txtSNO->setText(
            QString::number(PeekNextSerial(m_db, QStringLiteral("usr"), QStringLiteral("USRID"))));
    } catch (const DbError &) {
        m_ui->txtSNO->clear();
    }
    m_ui->txtName->setFocus();
}

void AdminForm::loadUserRow(int row)
{
    const qint64 id = m_usersModel->index(row, 1).data().toLongLong();
    try {
        // The chosen user is looked up by id in the full list. When no user matches, the boxes
        // keep what they showed.
        const QList<Users::UserRow> users = Users::listUsers(m_db);
        for (const Users::UserRow &u : users) {
            if (u.id != id)
                continue;
            m_userId = u.id;
            m_ui->txtSNO->setText(QString::number(u.id));
            m_ui->txtName->setText(u.name);
            m_ui->txtAddress->setText(u.address);
            m_ui->txtPhNo->setText(u.phone);
            // the stored password is a hash: the box stays empty and an empty box keeps it
            m_ui->txtPW->clear();
            m_ui->txtName->setFocus();
            return;
        }
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
    }
}

void AdminForm::saveUser()
{
    // A blank or all-space name is refused, but the untrimmed text is what gets saved.
    if (m_ui->txtName->text().trimmed().isEmpty()) {
        showError(QStringLiteral("Name"), QStringLiteral("Enter User Name Please"), m_ui->txtName);
        return;
    }
    Users::UserRow row{m_userId, m_ui->txtName->text(), m_ui->txtAddress->text(),
                       m_ui->txtPhNo->text()};
    try {
        // The returned id is kept, so the next save from these boxes passes that id and not 0.
        m_userId = Users::saveUser(m_db, row, m_ui->txtPW->text());
    } catch (const DbError &e) {
        // A unique violation is reported as a duplicate name, with the focus on the name box.
        if (e.isUniqueViolation())
            showError(QStringLiteral("Name"),
                      QStringLiteral("There is already a user with this name."), m_ui->txtName);
        else
            showError(QStringLiteral("Error"), e.message());
        return;
    }
    m_ui->txtPW->clear();
    m_ui->txtSNO->setText(QString::number(m_userId));
    try {
        refreshUsers();
        // The rights list is refilled because a new or renamed user must appear in it; the current
        // choice is kept.
        fillRightsUsers(rightsUserId());
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
    }
}

void AdminForm::deleteUser()
{
    // Nothing happens unless a user is loaded into the boxes.
    if (m_userId == 0)
        return;
    if (!m_messages.deleteQuestion(this, QStringLiteral("Delete"),
                                   QStringLiteral("Are you sure to delete this user?")))
        return;
    try {
        Users::deleteUser(m_db, m_userId);
        refreshUsers();
        clearUser();
        fillRightsUsers(rightsUserId());
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
    }
}

void AdminForm::saveAdminPassword()
{
    const QString old = m_ui->txtOldPW->text();
    bool oldOk = false;
    try {
        // The old password gets the same as-typed-then-trimmed check as enter.
        oldOk = AdminPassword::verify(m_db, old) ||
                (old.trimmed() != old && AdminPassword::verify(m_db, old.trimmed()));
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    if (!oldOk) {
        showError(QStringLiteral("Password"),
                  QStringLiteral("Administrator Password in incorrect. Re-try please."),
                  m_ui->txtOldPW);
        return;
    }
    // The two new entries are compared untrimmed, but the trimmed text is what gets stored. For
    // example, " pw " typed twice is stored as "pw".
    if (m_ui->txtNewAdminPW->text() != m_ui->txtConfirmAdminPW->text()) {
        showError(QStringLiteral("Password"),
                  QStringLiteral("Confirm password does not match. Retry it please"),
                  m_ui->txtNewAdminPW);
        return;
    }
    const QString fresh = m_ui->txtNewAdminPW->text().trimmed();
    if (fresh.isEmpty()) {
        // an empty administrator password would open user administration to anyone
        showError(QStringLiteral("Password"), QStringLiteral("Enter the new password please."),
                  m_ui->txtNewAdminPW);
        return;
    }
    try {
        AdminPassword::store(m_db, fresh);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    for (QLineEdit *e : {m_ui->txtOldPW, m_ui->txtNewAdminPW, m_ui->txtConfirmAdminPW})
        e->clear();
    m_messages.information(this, QStringLiteral("Login"), QStringLiteral("Login Changed"));
}

void AdminForm::clearAdminPassword()
{
    for (QLineEdit *e : {m_ui->txtOldPW, m_ui->txtNewAdminPW, m_ui->txtConfirmAdminPW})
        e->clear();
    m_ui->txtOldPW->setFocus();
}

void AdminForm::fillRightsUsers(qint64 keepId)
{
    {
        // Signals are blocked so refilling the list does not reload the rights for each
        // intermediate index; the single showRightsOf below does it.
        const QSignalBlocker block(m_ui->cmbUser);
        FillList(m_db, QStringLiteral("SELECT USRID, Name FROM usr ORDER BY USRID"), {},
                 m_ui->cmbUser, true, false);
        const int at = m_ui->cmbUser->findData(keepId);
        // When keepId is 0 or no longer listed, the list keeps whatever selection FillList left.
        if (keepId != 0 && at >= 0)
            m_ui->cmbUser->setCurrentIndex(at);
    }
    showRightsOf(rightsUserId());
}

qint64 AdminForm::rightsUserId() const
{
    const QVariant key = listKey(m_ui->cmbUser);
    // A null key means no user is chosen and maps to 0, which showRightsOf and saveRights treat as
    // nothing to do.
    return key.isNull() ? 0 : key.toLongLong();
}

void AdminForm::showRightsOf(qint64 userId)
{
    // Every box is cleared first, so no user, or a failed load, shows no rights instead of the
    // previous user's.
    for (auto &row : m_rightBoxes)
        for (QCheckBox *box : row)
            box->setChecked(false);
    if (userId == 0)
        return;
    Users::Rights rights;
    try {
        rights = Users::loadRights(m_db, userId);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    // Box columns 0 to 3 take save, del, view and edit in that order.
    for (int k = 0; k < Session::RightsSections; ++k) {
        const SectionRights &r = rights[k];
        m_rightBoxes[k][0]->setChecked(r.save);
        m_rightBoxes[k][1]->setChecked(r.del);
        m_rightBoxes[k][2]->setChecked(r.view);
        m_rightBoxes[k][3]->setChecked(r.edit);
    }
}

void AdminForm::saveRights()
{
    const qint64 userId = rightsUserId();
    if (userId == 0)
        return;
    Users::Rights rights;
    // Each section's four boxes are read into a SectionRights for that section index.
    for (int k = 0; k < Session::RightsSections; ++k)
        rights[k] = SectionRights{m_rightBoxes[k][0]->isChecked(), m_rightBoxes[k][3]->isChecked(),
                                  m_rightBoxes[k][1]->isChecked(), m_rightBoxes[k][2]->isChecked()};
    try {
        Users::saveRights(m_db, userId, rights);
        // only the logged-in person's own rights take effect at once
        if (m_session && m_session->CurUserID == userId)
            m_session->CurRights = Users::loadRights(m_db, userId);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    m_messages.information(this, QStringLiteral("Rights"), QStringLiteral("User Right saved."));
}

void AdminForm::setColumn(int block, int column, bool on)
{
    // Only the eight sections of the clicked block change. For example, block 1, column 2 sets the
    // View boxes of sections 8 to 15.
    for (int i = 0; i < kBlockSize; ++i)
        m_rightBoxes[block * kBlockSize + i][column]->setChecked(on);
}
