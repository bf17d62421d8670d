#include "AdminForm.h"

#include "AdminPasswordDialog.h"
#include "KeyFilters.h"
#include "ListFill.h"
#include "Messages.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/security/AdminPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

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
constexpr std::array<char, 4> kColumnLetters{'S', 'D', 'V', 'E'};
constexpr int kBlockSize = 8;

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit *textBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

AdminForm::AdminForm(Database &db, LocalSettings &settings, Session *session, QWidget *parent)
    : QWidget(parent), m_db(db), m_settings(settings), m_session(session)
{
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("Administrator"));
    auto *layout = new QVBoxLayout(this);
    buildPasswordFrame();
    layout->addWidget(findChild<QGroupBox *>(QStringLiteral("fraAdmin")));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabAdmin"));
    m_tabs->addTab(buildUsersTab(), QStringLiteral("Users"));
    m_tabs->addTab(buildAdminTab(), QStringLiteral("&Administrator Login"));
    m_tabs->addTab(buildRightsTab(), QStringLiteral("User Rights"));
    m_tabs->setVisible(false);
    layout->addWidget(m_tabs, 1);
    m_adminEntry->setFocus();
}

bool AdminForm::isUnlocked() const
{
    return !m_tabs->isHidden();
}

void AdminForm::buildPasswordFrame()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraAdmin"));
    m_adminEntry = passwordBox(frame, "txtAdminPW");
    m_ok = button(frame, QStringLiteral("OK"), "cmdOK");
    auto *close = button(frame, QStringLiteral("Close"), "cmdClose");
    auto *row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("Enter Password:"), frame));
    row->addWidget(m_adminEntry, 1);
    row->addWidget(m_ok);
    row->addWidget(close);
    connect(m_adminEntry, &QLineEdit::returnPressed, this, &AdminForm::enter);
    connect(m_ok, &QPushButton::clicked, this, &AdminForm::enter);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

QWidget *AdminForm::buildUsersTab()
{
    auto *page = new QWidget;
    auto *frame = new QGroupBox(QStringLiteral("Add /Edit Users"), page);
    m_sno = textBox(frame, "txtSNO");
    m_sno->setReadOnly(true);
    m_name = textBox(frame, "txtName");
    m_address = textBox(frame, "txtAddress");
    m_phone = textBox(frame, "txtPhNo");
    m_password = passwordBox(frame, "txtPW");
    m_showCharacters = new QCheckBox(QStringLiteral("Show Characters"), frame);
    m_showCharacters->setObjectName(QStringLiteral("chkShow"));
    for (QLineEdit *e : {m_name, m_address, m_phone, m_password})
        EnterToTab(e);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("SNO:"), m_sno);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Address:"), m_address);
    form->addRow(QStringLiteral("Ph. No:"), m_phone);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QString(), m_showCharacters);

    auto *save = button(frame, QStringLiteral("Save"), "cmdSave");
    auto *del = button(frame, QStringLiteral("Delete"), "cmdDelete");
    auto *clear = button(frame, QStringLiteral("Clear"), "cmdClear");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(del);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(form);
    frameLayout->addLayout(buttons);

    m_usersModel = new QStandardItemModel(this);
    m_usersGrid = new QTableView(page);
    m_usersGrid->setObjectName(QStringLiteral("grdUsers"));
    m_usersGrid->setModel(m_usersModel);
    m_usersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_usersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_usersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_usersGrid->verticalHeader()->hide();
    m_usersGrid->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(m_usersGrid, 1);

    connect(m_showCharacters, &QCheckBox::toggled, this, [this](bool on) {
        m_password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(save, &QPushButton::clicked, this, &AdminForm::saveUser);
    connect(del, &QPushButton::clicked, this, &AdminForm::deleteUser);
    connect(clear, &QPushButton::clicked, this, &AdminForm::clearUser);
    connect(m_usersGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { loadUserRow(index.row()); });
    return page;
}

QWidget *AdminForm::buildAdminTab()
{
    auto *page = new QWidget;
    m_oldAdmin = passwordBox(page, "txtOldPW");
    m_newAdmin = passwordBox(page, "txtNewAdminPW");
    m_confirmAdmin = passwordBox(page, "txtConfirmAdminPW");
    for (QLineEdit *e : {m_oldAdmin, m_newAdmin, m_confirmAdmin})
        EnterToTab(e);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Old Password :"), m_oldAdmin);
    form->addRow(QStringLiteral("New Password:"), m_newAdmin);
    form->addRow(QStringLiteral("Confirm Password :"), m_confirmAdmin);
    auto *save = button(page, QStringLiteral("Save"), "cmdSaveAdmin");
    auto *clear = button(page, QStringLiteral("Clear"), "cmdClearAdmin");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(save, &QPushButton::clicked, this, &AdminForm::saveAdminPassword);
    connect(clear, &QPushButton::clicked, this, &AdminForm::clearAdminPassword);
    return page;
}

QWidget *AdminForm::buildRightsTab()
{
    auto *page = new QWidget;
    m_rightsUser = new QComboBox(page);
    m_rightsUser->setObjectName(QStringLiteral("cmbUser"));
    m_rightsUser->setEditable(false);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("User Name:"), m_rightsUser);

    auto *blocks = new QHBoxLayout;
    for (int block = 0; block < 2; ++block) {
        auto *box = new QGroupBox(page);
        box->setObjectName(QStringLiteral("fraRights%1").arg(block + 1));
        auto *grid = new QGridLayout(box);
        for (int c = 0; c < 4; ++c) {
            grid->addWidget(new QLabel(QLatin1String(kColumnCaptions[c]), box), 0, c + 1,
                            Qt::AlignCenter);
            auto *all = new QCheckBox(QStringLiteral("All Down"), box);
            all->setObjectName(QStringLiteral("chkAllDown%1%2")
                                   .arg(block + 1)
                                   .arg(QLatin1Char(kColumnLetters[c])));
            grid->addWidget(all, 1, c + 1);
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
        blocks->addWidget(box);
    }

    auto *save = button(page, QStringLiteral("Save"), "cmdSaveRights");
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(blocks);
    layout->addWidget(save, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(m_rightsUser, &QComboBox::currentIndexChanged, this,
            [this] { showRightsOf(rightsUserId()); });
    connect(save, &QPushButton::clicked, this, &AdminForm::saveRights);
    return page;
}

void AdminForm::showError(const QString &title, const QString &text, QWidget *focus)
{
    Messages::instance().error(this, title, text);
    if (focus) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
}

void AdminForm::enter()
{
    const QString typed = m_adminEntry->text();
    bool ok = false;
    try {
        ok = AdminPassword::verify(m_db, typed) ||
             (typed.trimmed() != typed && AdminPassword::verify(m_db, typed.trimmed()));
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    if (!ok) {
        showError(QStringLiteral("Login"), QStringLiteral("Password Invalid. Can not login"),
                  m_adminEntry);
        return;
    }
    m_adminEntry->clear();
    // the shipped default opens nothing until it is replaced
    if (!AdminPasswordDialog::askToReplaceDefault(m_db, m_settings.defaultAdminPassword(), this))
        return;
    try {
        Users::loadRights(m_db, Users::AdministratorId);
        refreshUsers();
        clearUser();
        fillRightsUsers(0);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    m_adminEntry->setEnabled(false);
    m_ok->setEnabled(false);
    m_tabs->setCurrentIndex(0);
    m_tabs->setVisible(true);
    m_name->setFocus();
}

void AdminForm::refreshUsers()
{
    FillGrid(m_db, QStringLiteral("SELECT USRID, Name, Address, PhNo FROM usr ORDER BY USRID"), {},
             m_usersModel);
    m_usersGrid->setColumnHidden(0, true);
}

void AdminForm::clearUser()
{
    for (QLineEdit *e : {m_name, m_address, m_phone, m_password})
        e->clear();
    m_userId = 0;
    try {
        m_sno->setText(
            QString::number(PeekNextSerial(m_db, QStringLiteral("usr"), QStringLiteral("USRID"))));
    } catch (const DbError &) {
        m_sno->clear();
    }
    m_name->setFocus();
}

void AdminForm::loadUserRow(int row)
{
    const qint64 id = m_usersModel->index(row, 1).data().toLongLong();
    try {
        const QList<Users::UserRow> users = Users::listUsers(m_db);
        for (const Users::UserRow &u : users) {
            if (u.id != id)
                continue;
            m_userId = u.id;
            m_sno->setText(QString::number(u.id));
            m_name->setText(u.name);
            m_address->setText(u.address);
            m_phone->setText(u.phone);
            // the stored password is a hash: the box stays empty and an empty box keeps it
            m_password->clear();
            m_name->setFocus();
            return;
        }
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
    }
}

void AdminForm::saveUser()
{
    if (m_name->text().trimmed().isEmpty()) {
        showError(QStringLiteral("Name"), QStringLiteral("Enter User Name Please"), m_name);
        return;
    }
    Users::UserRow row{m_userId, m_name->text(), m_address->text(), m_phone->text()};
    try {
        m_userId = Users::saveUser(m_db, row, m_password->text());
    } catch (const DbError &e) {
        if (e.isUniqueViolation())
            showError(QStringLiteral("Name"),
                      QStringLiteral("There is already a user with this name."), m_name);
        else
            showError(QStringLiteral("Error"), e.message());
        return;
    }
    m_password->clear();
    m_sno->setText(QString::number(m_userId));
    try {
        refreshUsers();
        fillRightsUsers(rightsUserId());
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
    }
}

void AdminForm::deleteUser()
{
    if (m_userId == 0)
        return;
    if (!Messages::instance().question(this, QStringLiteral("Delete"),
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
    const QString old = m_oldAdmin->text();
    bool oldOk = false;
    try {
        oldOk = AdminPassword::verify(m_db, old) ||
                (old.trimmed() != old && AdminPassword::verify(m_db, old.trimmed()));
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    if (!oldOk) {
        showError(QStringLiteral("Password"),
                  QStringLiteral("Administrator Password in incorrect. Re-try please."),
                  m_oldAdmin);
        return;
    }
    if (m_newAdmin->text() != m_confirmAdmin->text()) {
        showError(QStringLiteral("Password"),
                  QStringLiteral("Confirm password does not match. Retry it please"), m_newAdmin);
        return;
    }
    const QString fresh = m_newAdmin->text().trimmed();
    if (fresh.isEmpty()) {
        // an empty administrator password would open user administration to anyone
        showError(QStringLiteral("Password"), QStringLiteral("Enter the new password please."),
                  m_newAdmin);
        return;
    }
    try {
        AdminPassword::store(m_db, fresh);
    } catch (const DbError &e) {
        showError(QStringLiteral("Error"), e.message());
        return;
    }
    for (QLineEdit *e : {m_oldAdmin, m_newAdmin, m_confirmAdmin})
        e->clear();
    Messages::instance().information(this, QStringLiteral("Login"),
                                     QStringLiteral("Login Changed"));
}

void AdminForm::clearAdminPassword()
{
    for (QLineEdit *e : {m_oldAdmin, m_newAdmin, m_confirmAdmin})
        e->clear();
    m_oldAdmin->setFocus();
}

void AdminForm::fillRightsUsers(qint64 keepId)
{
    {
        const QSignalBlocker block(m_rightsUser);
        FillList(m_db, QStringLiteral("SELECT USRID, Name FROM usr ORDER BY USRID"), {},
                 m_rightsUser, true, false);
        const int at = m_rightsUser->findData(keepId);
        if (keepId != 0 && at >= 0)
            m_rightsUser->setCurrentIndex(at);
    }
    showRightsOf(rightsUserId());
}

qint64 AdminForm::rightsUserId() const
{
    const QVariant key = listKey(m_rightsUser);
    return key.isNull() ? 0 : key.toLongLong();
}

void AdminForm::showRightsOf(qint64 userId)
{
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
    Messages::instance().information(this, QStringLiteral("Rights"),
                                     QStringLiteral("User Right saved."));
}

void AdminForm::setColumn(int block, int column, bool on)
{
    for (int i = 0; i < kBlockSize; ++i)
        m_rightBoxes[block * kBlockSize + i][column]->setChecked(on);
}
