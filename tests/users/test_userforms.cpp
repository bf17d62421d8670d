/*
 * Drives the login, administrator, change-password and admin-password forms through their named
 * child widgets with keystrokes and clicks. It then checks the database through Users,
 * AdminPassword and CountRecords, and checks the messages each form showed. Each test makes its
 * own installed database from TestDb and its own MessageRecorder. Forms given recordedMessages()
 * report to the newest recorder still alive, so that recorder must exist before the form acts.
 * init() gives every test a cleared LocalSettings file in a temporary folder, so remembered users
 * and servers never carry over.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/gui/AdminForm.h"
#include "core/gui/AdminPasswordDialog.h"
#include "core/gui/ChangePasswordForm.h"
#include "core/gui/LoginForm.h"
#include "core/security/AdminPassword.h"
#include "core/security/Users.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kClerk = QStringLiteral("clerk");
const QString kClerkPw = QStringLiteral("Secret 1");
// The administrator password that every installed test database starts with.
const QString kAdminPw = QString::fromLatin1(TestDb::AdminPassword);

// Clears the box first so typing replaces its text, and keyClicks goes through the field's key
// filter just as real typing does.
void type(QWidget &parent, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(parent, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void click(QWidget &parent, const char *name)
{
    // click() works like a mouse click on the button, even when the form is not shown.
    child<QAbstractButton>(parent, name)->click();
}

// Return in the password box makes the form try to unlock; the result is read from the form
// itself, not from any message.
bool unlock(AdminForm &form, const QString &password)
{
    type(form, "txtAdminPW", password);
    QTest::keyClick(child<QLineEdit>(form, "txtAdminPW"), Qt::Key_Return);
    return form.isUnlocked();
}

// The clerk logged in on a fresh database, with a recorder for what the form shows.
struct ClerkDesk
{
    // Members are built in declaration order: db, then session on it, then messages, then context,
    // which uses session, settings and messages. Reordering the fields would hand context a member
    // not yet built. The id that saveUser returns becomes the session's current user. This
    // recorder goes to the context directly, not through recordedMessages().
    explicit ClerkDesk(LocalSettings &settings)
        : db(TestDb::createInstalled()), session(*db), context{session, settings, messages}
    {
        session.CurUserID = Users::saveUser(*db, {0, kClerk, {}, {}}, kClerkPw);
        session.CurUserName = kClerk;
    }
    std::unique_ptr<Database> db;
    Session session;
    MessageRecorder messages;
    AppContext context;
};

qint64 rightsRows(Database &db, qint64 userId)
{
    // Rights rows of one user, with the id bound as a parameter.
    return CountRecords(db, QStringLiteral("UsrRight"), QStringLiteral("USRID = ?"), {userId});
}
} // namespace

class TestUserForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // Runs before each test function: a new settings object on the same file, cleared so no last
    // user, server or remember flag carries over.
    void init()
    {
        m_settings = std::make_unique<LocalSettings>(m_dir.filePath(QStringLiteral("local.ini")));
        m_settings->raw().clear();
    }

    void loginFormLogsIn()
    {
        DbUrl url;
        {
            // This setup connection lives only inside the block; the form's login opens a
            // connection of its own. Setting info row 21 to '1' is what the checks at the end read
            // as "remember".
            auto db = TestDb::createInstalled(&url);
            Users::saveUser(*db, {0, kClerk, {}, {}}, kClerkPw);
            db->exec(QStringLiteral("UPDATE info SET Valu = '1' WHERE SNO = 21"));
        }
        m_settings->setLastServer(url.toString());
        // Made before the form, so recordedMessages() sends the form's messages here.
        MessageRecorder messages;
        LoginForm form(*m_settings, recordedMessages(), {});
        form.setEmbeddedFile(m_dir.filePath(QStringLiteral("unused.db")));
        std::unique_ptr<Database> db;
        std::unique_ptr<Session> session;
        // loggedIn hands over an Outcome whose database and session the receiver moves out; the
        // lambda keeps both alive after the form is gone.
        connect(&form, &LoginForm::loggedIn, this, [&](Login::Outcome *out) {
            db = std::move(out->db);
            session = std::move(out->session);
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto *user = child<QLineEdit>(form, "txtUserName");
        auto *password = child<QLineEdit>(form, "txtPassword");
        // The settings were cleared, so the box shows the first-run default.
        QCOMPARE(user->text(), QStringLiteral("admin")); // first run
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The leading space is typed on purpose: the login, the session and the stored last user
        // all get "clerk", while the box keeps the text as typed.
        type(form, "txtUserName", QStringLiteral(" clerk"));
        user->setFocus();
        // Return in the user box moves focus to the password box instead of logging in.
        QTest::keyClick(user, Qt::Key_Return);
        QVERIFY(password->hasFocus());
        QTest::keyClicks(password, kClerkPw);
        QTest::keyClick(password, Qt::Key_Return);

        // A null session means the login failed, and the recorded messages are printed to explain
        // why.
        QVERIFY2(session, qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(session->CurUserName, kClerk);
        // The session works on the very database that was handed over.
        QCOMPARE(&session->db(), db.get());
        QVERIFY(messages.entries.isEmpty());
        QVERIFY(password->text().isEmpty());
        QCOMPARE(m_settings->lastUser(), kClerk);
        QCOMPARE(m_settings->lastServer(), url.toString());
        QCOMPARE(m_settings->serverOrClient(), QStringLiteral("Server"));
        // info row 21 says remember: the box is ticked, kept locally, and the user stays
        QVERIFY(child<QCheckBox>(form, "chkRemember")->isChecked());
        QVERIFY(m_settings->raw().value(QStringLiteral("login/rememberMe")).toBool());
        QCOMPARE(user->text(), QStringLiteral(" clerk"));
    }

    void loginFormWrongPasswordKeepsTheForm()
    {
        DbUrl url;
        {
            auto db = TestDb::createInstalled(&url);
            Users::saveUser(*db, {0, kClerk, {}, {}}, kClerkPw);
        }
        m_settings->setLastServer(url.toString());
        MessageRecorder messages;
        LoginForm form(*m_settings, recordedMessages(), {});
        form.setEmbeddedFile(m_dir.filePath(QStringLiteral("unused.db")));
        int emitted = 0;
        connect(&form, &LoginForm::loggedIn, this, [&](Login::Outcome *) { ++emitted; });
        form.show();
        type(form, "txtUserName", kClerk);
        // A password made of quotes and SQL text is refused like any other wrong password, with
        // exactly one error message.
        type(form, "txtPassword", QStringLiteral("' or '1'='1"));
        click(form, "cmdLogin");

        QCOMPARE(emitted, 0);
        QVERIFY(form.isVisible());
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries[0].kind, QStringLiteral("error"));
        QCOMPARE(messages.entries[0].title, QStringLiteral("Login"));
        QCOMPARE(messages.lastText(),
                 QStringLiteral("User Name or Password is incorrect. can not login."));
        // A failed attempt does not store clerk; the last user stays the first-run admin.
        QCOMPARE(m_settings->lastUser(), QStringLiteral("admin"));

        // the next try with the right password goes through
        type(form, "txtPassword", kClerkPw);
        // Calling login() directly takes the same path as the button.
        form.login();
        QCOMPARE(emitted, 1);
    }

    void loginFormGuidesANewSchool()
    {
        // the embedded school of a first start does not exist yet
        LoginForm fresh(*m_settings, recordedMessages(), {});
        // The file sits in a folder that does not exist yet.
        fresh.setEmbeddedFile(m_dir.filePath(QStringLiteral("first/school.db")));
        QVERIFY(fresh.showsFirstStart());
        QVERIFY(child<QLineEdit>(fresh, "txtUserName")->text().isEmpty());
        QCOMPARE(child<QLabel>(fresh, "lblFirstStart")->text(), Login::FirstStartMessage);

        // a school without users, on either engine: the login attempt says what to do
        DbUrl url;
        // The returned database is dropped at once; only its URL is kept.
        TestDb::createInstalled(&url);
        m_settings->setLastServer(url.toString());
        MessageRecorder messages;
        LoginForm form(*m_settings, recordedMessages(), {});
        form.setEmbeddedFile(m_dir.filePath(QStringLiteral("unused.db")));
        int emitted = 0;
        connect(&form, &LoginForm::loggedIn, this, [&](Login::Outcome *) { ++emitted; });
        type(form, "txtUserName", QStringLiteral("admin"));
        type(form, "txtPassword", QStringLiteral("anything"));
        click(form, "cmdLogin");
        QCOMPARE(emitted, 0);
        QCOMPARE(messages.entries.size(), 1);
        // With no users, the login attempt shows the first-start title and message and empties the
        // user name box.
        QCOMPARE(messages.entries[0].title, Login::FirstStartTitle);
        QCOMPARE(messages.lastText(), Login::FirstStartMessage);
        QVERIFY(form.showsFirstStart());
        QVERIFY(child<QLineEdit>(form, "txtUserName")->text().isEmpty());

        // once the administrator has added a user, that user logs in and the guidance goes
        Users::saveUser(*TestDb::reopen(url), {0, kClerk, {}, {}}, kClerkPw);
        type(form, "txtUserName", kClerk);
        type(form, "txtPassword", kClerkPw);
        click(form, "cmdLogin");
        QCOMPARE(emitted, 1);
        QVERIFY(!form.showsFirstStart());
    }

    void loginFormFollowsTheDatabaseItIsGiven()
    {
        LoginForm form(*m_settings, recordedMessages(), {});
        form.setEmbeddedFile(m_dir.filePath(QStringLiteral("first/school.db")));
        QVERIFY(form.showsFirstStart());

        // the program started on a school that has a user: no first start guidance
        DbUrl url;
        TestDb::createInstalled(&url);
        Users::saveUser(*TestDb::reopen(url), {0, kClerk, {}, {}}, kClerkPw);
        // setServerText makes the form decide again, for the new server, whether to show the
        // first-start guidance.
        form.setServerText(url.toString());
        QVERIFY(!form.showsFirstStart());
        QCOMPARE(child<QLineEdit>(form, "txtServer")->text(), url.toString());

        const struct
        {
            QString server;
            QString label;
        } cases[] = {{QStringLiteral("postgresql://office@10.0.0.5:5432/school"), "Client"},
                     {QString(), "Server"}};
        // In these cases a server URL labels this computer a Client, and an empty box labels it
        // the Server.
        for (const auto &c : cases) {
            form.setServerText(c.server);
            QCOMPARE(child<QLabel>(form, "lblServerClient")->text(), c.label);
        }
        // an empty box is the embedded school again, which does not exist yet
        QVERIFY(form.showsFirstStart());
    }

    void serverBoxUnlocksOnDoubleClick()
    {
        LoginForm form(*m_settings, recordedMessages(), {});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *server = child<QLineEdit>(form, "txtServer");
        // The base colour before unlocking, so the test can show it changes and then comes back.
        const QColor normal = server->palette().color(QPalette::Base);
        QVERIFY(server->isReadOnly());
        QTest::mouseDClick(server, Qt::LeftButton);
        QVERIFY(!server->isReadOnly());
        QVERIFY(server->palette().color(QPalette::Base) != normal);
        server->setFocus();
        // Focus is put on the box first so that moving it to the user name really leaves the box;
        // leaving locks the box and restores its colour.
        child<QLineEdit>(form, "txtUserName")->setFocus();
        QVERIFY(server->isReadOnly());
        QCOMPARE(server->palette().color(QPalette::Base), normal);
    }

    void adminEntry()
    {
        auto db = TestDb::createInstalled();
        MessageRecorder messages;
        AdminForm form(*db, *m_settings, recordedMessages(), nullptr);
        // A wrong password leaves the form locked and adds one message; the right one unlocks
        // without another, so the count stays 1.
        QVERIFY(!unlock(form, QStringLiteral("wrong")));
        QCOMPARE(messages.lastText(), QStringLiteral("Password Invalid. Can not login"));
        QCOMPARE(messages.entries.last().title, QStringLiteral("Login"));
        QVERIFY(unlock(form, kAdminPw));
        QCOMPARE(messages.entries.size(), 1);
        QVERIFY(child<QLineEdit>(form, "txtAdminPW")->text().isEmpty());
        // After unlocking, the administrator has 16 rights rows, the same count a new user gets in
        // usersTab.
        QCOMPARE(rightsRows(*db, Users::AdministratorId), qint64(16));
    }

    void adminPasswordChange_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("wrong old")
            << QStringLiteral("nope") << QStringLiteral("n3w-pass") << QStringLiteral("n3w-pass")
            << QStringLiteral("Administrator Password in incorrect. Re-try please.") << false;
        QTest::newRow("mismatch") << kAdminPw << QStringLiteral("n3w-pass")
                                  << QStringLiteral("n3w-pas")
                                  << QStringLiteral(
                                         "Confirm password does not match. Retry it please")
                                  << false;
        QTest::newRow("changed") << kAdminPw << QStringLiteral("n3w-pass")
                                 << QStringLiteral("n3w-pass") << QStringLiteral("Login Changed")
                                 << true;
    }

    void adminPasswordChange()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        auto db = TestDb::createInstalled();
        MessageRecorder messages;
        {
            // The form is destroyed at the end of the block, so the second window starts from what
            // is stored, not from the first form's state.
            AdminForm form(*db, *m_settings, recordedMessages(), nullptr);
            QVERIFY(unlock(form, kAdminPw));
            type(form, "txtOldPW", old);
            type(form, "txtNewAdminPW", fresh);
            type(form, "txtConfirmAdminPW", confirm);
            click(form, "cmdSaveAdmin");
            QCOMPARE(messages.lastText(), message);
        }
        // verify reads the stored password directly: only the changed row replaces the old one.
        QCOMPARE(AdminPassword::verify(*db, fresh), changed);
        QCOMPARE(AdminPassword::verify(*db, kAdminPw), !changed);
        // a new window opens with the password now stored, and only with it
        AdminForm again(*db, *m_settings, recordedMessages(), nullptr);
        // Each unlock retypes the box, so a failed try does not get in the way of the next.
        QCOMPARE(unlock(again, kAdminPw), !changed);
        // This is true in every row: after a change the new password unlocks the window, and
        // otherwise the old password has already unlocked it, and isUnlocked stays true.
        QCOMPARE(unlock(again, fresh), true);
    }

    void usersTab()
    {
        auto db = TestDb::createInstalled();
        MessageRecorder messages;
        AdminForm form(*db, *m_settings, recordedMessages(), nullptr);
        QVERIFY(unlock(form, kAdminPw));
        // With no users yet, the number box starts at 1.
        QCOMPARE(child<QLineEdit>(form, "txtSNO")->text(), QStringLiteral("1"));

        click(form, "cmdSave");
        // Saving without a name is refused with a message and writes no user.
        QCOMPARE(messages.lastText(), QStringLiteral("Enter User Name Please"));
        QCOMPARE(Users::listUsers(*db).size(), 0);

        type(form, "txtName", QStringLiteral("typist"));
        type(form, "txtPW", QStringLiteral("pw1"));
        QCOMPARE(child<QLineEdit>(form, "txtPW")->echoMode(), QLineEdit::Password);
        // chkShow switches the password box between hidden and plain echo.
        click(form, "chkShow");
        QCOMPARE(child<QLineEdit>(form, "txtPW")->echoMode(), QLineEdit::Normal);
        click(form, "cmdSave");
        const auto id = Users::checkLogin(*db, QStringLiteral("typist"), QStringLiteral("pw1"));
        QVERIFY(id);
        // The address was left empty and is stored as ABC.
        QCOMPARE(Users::listUsers(*db).first().address, QStringLiteral("ABC"));
        // A new user gets 16 rights rows, like the administrator.
        QCOMPARE(rightsRows(*db, *id), qint64(16));

        // loading a row never loads the password; saving with the box empty keeps it
        auto *grid = child<QTableView>(form, "grdUsers");
        QCOMPARE(grid->model()->rowCount(), 1);
        click(form, "cmdClear");
        // The grid signal is emitted directly rather than by a mouse double-click, so the form
        // does not need to be shown; column 1 of row 0 picks the only user.
        Q_EMIT grid->doubleClicked(grid->model()->index(0, 1));
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QStringLiteral("typist"));
        QCOMPARE(child<QLineEdit>(form, "txtSNO")->text(), QString::number(*id));
        QVERIFY(child<QLineEdit>(form, "txtPW")->text().isEmpty());
        type(form, "txtAddress", QStringLiteral("Mall Road"));
        click(form, "cmdSave");
        QCOMPARE(Users::listUsers(*db).size(), 1);
        QCOMPARE(Users::listUsers(*db).first().address, QStringLiteral("Mall Road"));
        // Getting the same id back from checkLogin with pw1 proves that saving with an empty
        // password box kept the old password.
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("typist"), QStringLiteral("pw1")), id);

        // The recorder answers the next question No, so nothing is deleted; then Yes removes the
        // user, its rights rows and its grid row.
        messages.answers = {false};
        click(form, "cmdDelete");
        QCOMPARE(messages.entries.last().kind, QStringLiteral("question"));
        QCOMPARE(messages.lastText(), QStringLiteral("Are you sure to delete this user?"));
        QCOMPARE(Users::listUsers(*db).size(), 1);
        messages.answers = {true};
        click(form, "cmdDelete");
        QCOMPARE(Users::listUsers(*db).size(), 0);
        QCOMPARE(rightsRows(*db, *id), qint64(0));
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void rightsTabWritesTheChosenUserOnly()
    {
        auto db = TestDb::createInstalled();
        // Users with set ids 10 and 100. The session belongs to 10, so saving 100's rights must
        // leave the session's rights alone.
        Users::saveUser(*db, {10, QStringLiteral("ten"), {}, {}}, QStringLiteral("a"));
        Users::saveUser(*db, {100, QStringLiteral("hundred"), {}, {}}, QStringLiteral("b"));
        Session session(*db);
        session.CurUserID = 10;
        session.CurRights = Users::loadRights(*db, 10);
        MessageRecorder messages;
        AdminForm form(*db, *m_settings, recordedMessages(), &session);
        QVERIFY(unlock(form, kAdminPw));

        auto *users = child<QComboBox>(form, "cmbUser");
        // findData finds the combo entry whose item data is the user id.
        users->setCurrentIndex(users->findData(100));
        // A user whose rights were never edited shows the defaults: CADS ticked, CADE not.
        QVERIFY(child<QCheckBox>(form, "CADS")->isChecked()); // the defaults shown
        QVERIFY(!child<QCheckBox>(form, "CADE")->isChecked());
        click(form, "chkAllDown1E"); // Edit for sections 1 to 8 only
        QVERIFY(child<QCheckBox>(form, "CEXE")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "CEBE")->isChecked());
        click(form, "COAV"); // View of section 16 off
        click(form, "cmdSaveRights");
        QCOMPARE(messages.lastText(), QStringLiteral("User Right saved."));
        QCOMPARE(messages.entries.last().title, QStringLiteral("Rights"));

        const Users::Rights hundred = Users::loadRights(*db, 100);
        // Rights are counted from 0, so sections 1 to 8 are entries 0 to 7 and section 16 is entry
        // 15.
        QVERIFY(hundred[0].edit && hundred[7].edit && !hundred[8].edit);
        QVERIFY(!hundred[15].view && hundred[14].view);
        const Users::Rights ten = Users::loadRights(*db, 10);
        QVERIFY(!ten[0].edit && ten[15].view);
        QVERIFY(!session.CurRights[0].edit); // another user's rights: the session's stay

        // Picking user 10 loads 10's saved rights into the boxes.
        users->setCurrentIndex(users->findData(10));
        QVERIFY(!child<QCheckBox>(form, "CADE")->isChecked());
        click(form, "CADE");
        click(form, "cmdSaveRights");
        QVERIFY(session.CurRights[0].edit); // the session's own user: reloaded
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("wrong previous")
            << QStringLiteral("guess") << QStringLiteral("n") << QStringLiteral("n")
            << QStringLiteral("error") << ChangePasswordForm::WrongPrevious << false;
        QTest::newRow("not confirmed")
            << kClerkPw << QStringLiteral("n") << QStringLiteral("m") << QStringLiteral("error")
            << ChangePasswordForm::NotConfirmed << false;
        QTest::newRow("changed") << kClerkPw << QStringLiteral("n") << QStringLiteral("n")
                                 << QStringLiteral("information") << ChangePasswordForm::Changed
                                 << true;
    }

    void changePassword()
    {
        QFETCH(QString, previous);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        ClerkDesk clerk(*m_settings);
        Database &db = *clerk.db;
        MessageRecorder &messages = clerk.messages;
        ChangePasswordForm form(clerk.context);
        QCOMPARE(child<QLabel>(form, "lblUserName")->text(), kClerk);
        type(form, "txtPrevPW", previous);
        type(form, "txtNewPW", fresh);
        type(form, "txtConfirmPW", confirm);
        click(form, "cmdSave");
        // Each save shows exactly one message, whether it fails or succeeds.
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries[0].kind, kind);
        QCOMPARE(messages.entries[0].title, QStringLiteral("Password"));
        QCOMPARE(messages.lastText(), message);
        // checkLogin reads the stored password: the new one works only in the changed row, and
        // only there does the old one stop working.
        QCOMPARE(Users::checkLogin(db, kClerk, fresh).has_value(), changed);
        QCOMPARE(Users::checkLogin(db, kClerk, kClerkPw).has_value(), !changed);
    }

    void changePasswordWithEnterOnly()
    {
        ClerkDesk clerk(*m_settings);
        ChangePasswordForm form(clerk.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The form puts focus in the previous-password box when it opens.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtPrevPW"));
        // Each Return moves to the next box; the third Return, in the confirm box, saves, which
        // leads to the single Changed message.
        for (const QString &text : {kClerkPw, QStringLiteral("n3w pw"), QStringLiteral("n3w pw")}) {
            QWidget *box = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit *>(box));
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(clerk.messages.texts(), QStringList{ChangePasswordForm::Changed});
        QVERIFY(Users::checkLogin(*clerk.db, kClerk, QStringLiteral("n3w pw")));
    }

    void changePasswordOfAUserRemovedMeanwhile()
    {
        ClerkDesk clerk(*m_settings);
        // The session now points at an id with no row. Saving with every box empty then reports a
        // wrong previous password.
        clerk.session.CurUserID = 5; // no such row
        ChangePasswordForm form(clerk.context);
        click(form, "cmdSave");
        QCOMPARE(clerk.messages.lastText(), ChangePasswordForm::WrongPrevious);
    }

    void formsFitASmallScreen()
    {
        ClerkDesk clerk(*m_settings);
        Database &db = *clerk.db;

        LoginForm login(*m_settings, recordedMessages(), {});
        // Each form must fit SmallWorkspace and show each listed control whole.
        QVERIFY(fitsSmallScreen(login, {"txtPassword", "cmdLogin", "cmdAdmin"}));
        ChangePasswordForm change(clerk.context);
        QVERIFY(fitsSmallScreen(change, {"txtConfirmPW", "cmdSave", "cmdClose"}));
        AdminPasswordDialog dialog(db, recordedMessages());
        QVERIFY(fitsSmallScreen(dialog, {"txtConfirmPW"}));

        AdminForm admin(db, *m_settings, recordedMessages(), nullptr);
        QVERIFY(unlock(admin, kAdminPw));
        auto *tabs = child<QTabWidget>(admin, "tabAdmin");
        QVERIFY(fitsSmallScreen(admin, {"cmdSave", "cmdDelete", "cmdClear", "grdUsers"}));
        // Each tab is checked while it is current, because fitsSmallScreen needs every listed
        // control to be visible, and controls on hidden tabs are not.
        tabs->setCurrentIndex(1);
        QVERIFY(fitsSmallScreen(admin, {"cmdSaveAdmin", "cmdClearAdmin"}));
        tabs->setCurrentIndex(2);
        QVERIFY(fitsSmallScreen(admin, {"cmbUser", "COAE", "chkAllDown2E", "cmdSaveRights"}));
    }

private:
    // Lives as long as the test object, so the settings file's folder lasts through every test.
    QTemporaryDir m_dir;
    // Replaced in init() before each test function.
    std::unique_ptr<LocalSettings> m_settings;
};

QTEST_MAIN(TestUserForms)
#include "test_userforms.moc"
