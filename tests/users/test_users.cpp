/*
 * Qt Test suite for user accounts, per-section rights, administrator password rules, parsing of
 * the server text and the whole login flow, run against throwaway databases from TestDb. Each slot
 * builds its own installed database with TestDb::createInstalled, so no rows or ids carry from one
 * test to the next. The helpers in the anonymous namespace add the standard clerk, count rights
 * rows straight from the table, check that every right is off and fill a Login::Request. Login
 * tests make the database inside a block, so its handle is gone before Login::perform opens the
 * same url itself.
 */
#include "TestDb.h"
#include "core/Login.h"
#include "core/db/DataHelpers.h"
#include "core/security/AdminPassword.h"
#include "core/security/PasswordHash.h"
#include "core/security/Users.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Name and password of the standard test user. The password holds a space, so the data row that
// puts a space in front of it can expect a refusal.
const QString kClerk = QStringLiteral("clerk");
const QString kClerkPw = QStringLiteral("Secret 1");

// Id 0 asks saveUser for a new id, which it returns; empty address and phone take the defaults
// that saveUserAllocatesIdsAndUpdates checks.
qint64 addClerk(Database &db)
{
    return Users::saveUser(db, {0, kClerk, QString(), QString()}, kClerkPw);
}

// Counts UsrRight rows with a direct query rather than through Users, so a test can see rows that
// loadRights or saveUser wrote and deleteUser removed.
qint64 rightsRows(Database &db, qint64 userId)
{
    return CountRecords(db, QStringLiteral("UsrRight"), QStringLiteral("USRID = ?"), {userId});
}

// True only when no section has any of its four flags set.
bool allOff(const Users::Rights &rights)
{
    for (const SectionRights &r : rights)
        if (r.save || r.edit || r.del || r.view)
            return false;
    return true;
}

// The default administrator password set here is the one loginEndToEnd and the first-start tests
// later verify as stored.
Login::Request request(const DbUrl &url, const QString &user, const QString &password)
{
    Login::Request r;
    r.serverText = url.toString();
    r.userName = user;
    r.password = password;
    r.defaultAdminPassword = QStringLiteral("first-pw");
    return r;
}
} // namespace

class TestUsers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test slot; every slot below needs TestDb's engine.
    void initTestCase() { TestDb::requireEngine(); }

    // Names are expected to be trimmed, passwords compared exactly, and inputs with quote
    // characters to match nothing.
    void checkLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << kClerk << kClerkPw << true;
        QTest::newRow("name trimmed") << QStringLiteral("  clerk ") << kClerkPw << true;
        QTest::newRow("wrong password") << kClerk << QStringLiteral("Secret 2") << false;
        QTest::newRow("password not trimmed") << kClerk << QStringLiteral(" Secret 1") << false;
        QTest::newRow("empty password") << kClerk << QString() << false;
        QTest::newRow("unknown user") << QStringLiteral("nobody") << kClerkPw << false;
        QTest::newRow("injection as password") << kClerk << QStringLiteral("' or '1'='1") << false;
        QTest::newRow("injection as name")
            << QStringLiteral("' or '1'='1") << QStringLiteral("' or '1'='1") << false;
        // Appends a clause naming the real user to a wrong name; with the real password it must
        // still fail, so the name has to be matched as one whole value.
        QTest::newRow("injection as name, real password")
            << QStringLiteral("x' or Name='clerk") << kClerkPw << false;
    }

    void checkLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        // A fresh database for each data row, so the clerk's id is the same in every row.
        auto db = TestDb::createInstalled();
        const qint64 id = addClerk(*db);
        const auto result = Users::checkLogin(*db, name, password);
        // checkLogin returns an optional id; the id is compared only when a match is expected.
        QCOMPARE(result.has_value(), ok);
        if (ok)
            QCOMPARE(*result, id);
    }

    void passwordIsStoredHashed()
    {
        auto db = TestDb::createInstalled();
        const qint64 id = addClerk(*db);
        // Reads the PW column directly to show that the stored value is a hash and does not hold
        // the plain password.
        const QString stored = LookupValue(*db, QStringLiteral("usr"), QStringLiteral("PW"),
                                           QStringLiteral("USRID = ?"), {id})
                                   .toString();
        QVERIFY(looksLikePasswordHash(stored));
        QVERIFY(!stored.contains(kClerkPw));
    }

    void plainPasswordOfAnOlderDatabaseIsHashedAtLogin()
    {
        auto db = TestDb::createInstalled();
        // Stands in for an older database whose PW column holds plain text, with a fixed id 4.
        db->exec(QStringLiteral("INSERT INTO usr (USRID, Name, PW) VALUES (4, 'old', 'plain1')"));
        // A wrong plain password is refused before any upgrade.
        QVERIFY(!Users::checkLogin(*db, QStringLiteral("old"), QStringLiteral("plain2")));
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("old"), QStringLiteral("plain1")),
                 qint64(4));
        // After the successful login the stored value has become a hash, and the login below still
        // succeeds against it.
        QVERIFY(looksLikePasswordHash(
            db->scalar(QStringLiteral("SELECT PW FROM usr WHERE USRID = 4")).toString()));
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("old"), QStringLiteral("plain1")),
                 qint64(4));
    }

    void missingRightsRowsAreAddedWithEverythingOff()
    {
        auto db = TestDb::createInstalled();
        // User 7 gets a hashed password so only the rights are missing.
        db->exec(QStringLiteral("INSERT INTO usr (USRID, Name, PW) VALUES (7, 'norights', ?)"),
                 {hashPassword(QStringLiteral("x"))});
        // one section already set: it is kept, the other fifteen are added
        db->exec(QStringLiteral(
            "INSERT INTO UsrRight (USRID, Sect, SaV, Edt, Dlt, Rpt) VALUES (7, 3, 1, 0, 0, 1)"));
        // The stored section 3 comes back at index 2, so table sections count from one and Rights
        // from zero; SaV maps to save, Rpt to view. loadRights adds the fifteen missing rows,
        // giving 16.
        const Users::Rights rights = Users::loadRights(*db, 7);
        QCOMPARE(rightsRows(*db, 7), qint64(16));
        QVERIFY(rights[2].save && rights[2].view && !rights[2].edit);
        // A copy with index 2 cleared lets allOff check only the rows that loadRights added.
        Users::Rights others = rights;
        others[2] = {};
        QVERIFY(allOff(others));

        // User 8 has no usr row, yet loadRights still writes 16 rows, so it does not check that
        // the user exists.
        Users::loadRights(*db, 8); // no user row at all: still 16 zero rows
        QCOMPARE(rightsRows(*db, 8), qint64(16));
    }

    void newUserStartsWithDefaultRights()
    {
        auto db = TestDb::createInstalled();
        const qint64 id = addClerk(*db);
        // saveUser writes all 16 rights rows when it creates a user.
        QCOMPARE(rightsRows(*db, id), qint64(16));
        const Users::Rights rights = Users::loadRights(*db, id);
        for (const SectionRights &r : rights) {
            // New users get save, delete and view on and edit off, unlike the all-off rows that
            // loadRights fills in.
            QVERIFY(r.save && r.del && r.view);
            QVERIFY(!r.edit);
        }
    }

    void saveUserAllocatesIdsAndUpdates()
    {
        auto db = TestDb::createInstalled();
        const qint64 first = addClerk(*db);
        const qint64 second = Users::saveUser(
            *db, {0, QStringLiteral("head"), QStringLiteral(" Mall Rd "), QStringLiteral("042")},
            QStringLiteral("h"));
        // Ids are handed out one after another: the second user gets first + 1.
        QCOMPARE(second, first + 1);

        // an update with an empty password keeps the old one; empty address and phone get defaults
        QCOMPARE(Users::saveUser(*db, {first, QStringLiteral(" clerk2 "), QString(), QString()},
                                 QString()),
                 first);
        // The test expects listUsers in creation order: the clerk first, then the user named head.
        const QList<Users::UserRow> users = Users::listUsers(*db);
        QCOMPARE(users.size(), 2);
        // The name given with spaces around it was stored trimmed.
        QCOMPARE(users[0].name, QStringLiteral("clerk2"));
        QCOMPARE(users[0].address, QStringLiteral("ABC"));
        QCOMPARE(users[0].phone, QStringLiteral("00"));
        // " Mall Rd " was stored trimmed as well.
        QCOMPARE(users[1].address, QStringLiteral("Mall Rd"));
        // The original password still works after the update with an empty password.
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("clerk2"), kClerkPw), first);

        // a new password replaces it
        Users::saveUser(*db, {first, QStringLiteral("clerk2"), QString(), QString()},
                        QStringLiteral("new"));
        QVERIFY(!Users::checkLogin(*db, QStringLiteral("clerk2"), kClerkPw));
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("clerk2"), QStringLiteral("new")), first);

        // a second user of the same name is refused and leaves nothing behind
        QVERIFY_THROWS_EXCEPTION(DbError, Users::saveUser(*db, {0, QStringLiteral("head"), {}, {}},
                                                          QStringLiteral("x")));
        QCOMPARE(Users::listUsers(*db).size(), 2);
        // No rights rows exist under the id the refused user would have got, so the failed save
        // left no rights behind.
        QCOMPARE(rightsRows(*db, second + 1), qint64(0));
    }

    void deleteUserRemovesItsRights()
    {
        auto db = TestDb::createInstalled();
        const qint64 clerk = addClerk(*db);
        const qint64 other =
            Users::saveUser(*db, {0, QStringLiteral("other"), {}, {}}, QStringLiteral("o"));
        // Removes the user row and its rights rows; the other user's 16 rows must stay.
        Users::deleteUser(*db, clerk);
        QCOMPARE(rightsRows(*db, clerk), qint64(0));
        QVERIFY(!Users::checkLogin(*db, kClerk, kClerkPw));
        QCOMPARE(rightsRows(*db, other), qint64(16));
        QCOMPARE(Users::listUsers(*db).size(), 1);
    }

    void rightsOfOneUserLeaveOthersAlone()
    {
        auto db = TestDb::createInstalled();
        // Users 10 and 100 have no password; their ids share leading digits.
        db->exec(
            QStringLiteral("INSERT INTO usr (USRID, Name) VALUES (10, 'ten'), (100, 'hundred')"));
        // Loaded before any save: user 10 gets 16 zero rows.
        const Users::Rights before = Users::loadRights(*db, 10);
        // r{} starts with every flag false in every section.
        Users::Rights r{};
        r[0].edit = true;
        r[15] = {true, true, true, true};
        Users::saveRights(*db, 100, r);
        const Users::Rights after = Users::loadRights(*db, 100);
        // Only the flags set in r come back for section 0, not a whole section switched on.
        QVERIFY(after[0].edit && !after[0].save);
        QVERIFY(after[15].save && after[15].view);
        // User 10 is still all off after user 100's rights were saved, so saveRights matches the
        // id exactly.
        QVERIFY(allOff(Users::loadRights(*db, 10)));
        QVERIFY(allOff(before));
        // Saving replaces the 16 rows instead of adding more.
        QCOMPARE(rightsRows(*db, 100), qint64(16));
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<bool>("changed");
        QTest::newRow("right previous") << kClerkPw << true;
        QTest::newRow("wrong previous") << QStringLiteral("guess") << false;
        QTest::newRow("injection") << QStringLiteral("' or '1'='1") << false;
    }

    void changePassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(bool, changed);
        auto db = TestDb::createInstalled();
        const qint64 id = addClerk(*db);
        // The other user has the same password, so a change that touched every matching password
        // would show up below.
        const qint64 other = Users::saveUser(*db, {0, QStringLiteral("other"), {}, {}}, kClerkPw);
        // changePassword returns whether the password was changed; exactly one of the new and old
        // passwords must then work.
        QCOMPARE(Users::changePassword(*db, id, oldPassword, QStringLiteral("fresh")), changed);
        QCOMPARE(Users::checkLogin(*db, kClerk, QStringLiteral("fresh")).has_value(), changed);
        QCOMPARE(Users::checkLogin(*db, kClerk, kClerkPw).has_value(), !changed);
        // the other user's password (the same one) is untouched
        QCOMPARE(Users::checkLogin(*db, QStringLiteral("other"), kClerkPw), other);
    }

    void changePasswordOfNoUserReportsNothingChanged()
    {
        auto db = TestDb::createInstalled();
        // With no user 42 it reports false rather than throwing.
        QVERIFY(!Users::changePassword(*db, 42, QString(), QStringLiteral("x")));
    }

    void newAdministratorPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        // field names the input that is refused; an empty field means the password is accepted.
        QTest::addColumn<QString>("field"); // empty: taken
        // Five characters are refused on the password field while the six-character rows below get
        // past the length check.
        QTest::newRow("too short") << "abc12"
                                   << "abc12"
                                   << "password";
        QTest::newRow("not the same") << "abc123"
                                      << "abc124"
                                      << "confirmation";
        QTest::newRow("taken") << "abc123"
                               << "abc123"
                               << "";
    }

    void newAdministratorPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, field);
        // Refused is empty when the new password is accepted and otherwise carries the refused
        // field.
        const Refused refused = AdminPassword::refuseNew(password, confirmation);
        QCOMPARE(refused.has_value(), !field.isEmpty());
        if (refused)
            QCOMPARE(refused->field, field);
    }

    void serverUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        // The second argument to serverUrl is the embedded file; empty text, blank text or that
        // same path all give its sqlite url.
        const QString embedded = QStringLiteral("/data/school.db");
        QTest::newRow("empty") << QString() << QStringLiteral("sqlite:/data/school.db");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("sqlite:/data/school.db");
        QTest::newRow("the embedded file") << embedded << QStringLiteral("sqlite:/data/school.db");
        QTest::newRow("sqlite url")
            << QStringLiteral("sqlite:/x.db") << QStringLiteral("sqlite:/x.db");
        QTest::newRow("file path")
            << QStringLiteral("/srv/other.db") << QStringLiteral("sqlite:/srv/other.db");
        QTest::newRow("postgresql url") << QStringLiteral("postgresql://office@srv:5433/sch")
                                        << QStringLiteral("postgresql://office@srv:5433/sch");
        // A bare host name becomes a postgresql url with the database school; a port or user given
        // in the text is kept, and surrounding spaces are trimmed.
        QTest::newRow("host") << QStringLiteral("dbhost")
                              << QStringLiteral("postgresql://dbhost/school");
        QTest::newRow("host and port")
            << QStringLiteral(" dbhost:5433 ") << QStringLiteral("postgresql://dbhost:5433/school");
        QTest::newRow("user at host") << QStringLiteral("office@dbhost")
                                      << QStringLiteral("postgresql://office@dbhost/school");
    }

    void serverUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QCOMPARE(Login::serverUrl(text, QStringLiteral("/data/school.db")).toString(), url);
    }

    void serverUrlOfABadName()
    {
        // A space in a host name gives an invalid url instead of a guess.
        QVERIFY(!Login::serverUrl(QStringLiteral("db host"), QString()).isValid());
    }

    void loginEndToEnd()
    {
        // createInstalled fills url; the inner block closes the database before Login::perform
        // opens it by that url.
        DbUrl url;
        {
            auto db = TestDb::createInstalled(&url);
            const qint64 id = addClerk(*db);
            Users::Rights r{};
            r[4].view = true;
            Users::saveRights(*db, id, r);
            // the stored administrator password is replaced at login only when missing
            db->exec(QStringLiteral("UPDATE info SET Valu2 = NULL WHERE SNO = 5"));
        }
        Login::Outcome out =
            Login::perform(request(url, QStringLiteral(" clerk "), kClerkPw), QString());
        QVERIFY2(out.ok, qPrintable(out.message));
        QVERIFY(out.connected);
        QVERIFY(out.db && out.session);
        // The session works on the very database that the outcome holds.
        QCOMPARE(&out.session->db(), out.db.get());
        QCOMPARE(out.session->CurUserName, kClerk);
        QVERIFY(out.session->CurUserID > 0);
        // Session rights count sections from one: r[4] set above shows as rights(5).
        QVERIFY(out.session->rights(5).view);
        QVERIFY(!out.session->rights(1).view);
        QVERIFY(!out.session->CurSession.isEmpty());
        QCOMPARE(out.session->ServerVersionTag, out.db->serverVersion());
        // An sqlite database opened here counts as Server.
        QCOMPARE(out.serverOrClient, QStringLiteral("Server"));
        QVERIFY(out.session->IsServer);
        QVERIFY(AdminPassword::verify(*out.db, QStringLiteral("first-pw")));
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kClerk << QStringLiteral("nope");
        QTest::newRow("injection as password") << kClerk << QStringLiteral("' or '1'='1");
        QTest::newRow("injection as user")
            << QStringLiteral("' or '1'='1") << QStringLiteral("' or '1'='1");
    }

    void loginRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        DbUrl url;
        {
            auto db = TestDb::createInstalled(&url);
            addClerk(*db);
        }
        // A wrong login still connects but returns no database or session.
        const Login::Outcome out = Login::perform(request(url, user, password), QString());
        QVERIFY(!out.ok);
        QVERIFY(out.connected);
        QVERIFY(!out.db && !out.session);
        QCOMPARE(out.messageTitle, QStringLiteral("Login"));
        // Every row gets the same message, which does not say whether the name or the password was
        // wrong.
        QCOMPARE(out.message, QStringLiteral("User Name or Password is incorrect. can not login."));
    }

    void loginToASchoolWithoutUsersSaysWhatToDo()
    {
        DbUrl url;
        // The returned handle is dropped at once, so nothing holds the database open during
        // perform.
        TestDb::createInstalled(&url);
        const Login::Outcome out =
            Login::perform(request(url, QStringLiteral("admin"), QStringLiteral("x")), QString());
        QVERIFY(!out.ok);
        QVERIFY(out.connected);
        // noUsers tells an empty user table apart from wrong credentials, with its own title and
        // message.
        QVERIFY(out.noUsers);
        QCOMPARE(out.messageTitle, Login::FirstStartTitle);
        QCOMPARE(out.message, Login::FirstStartMessage);

        // Reopens the same database to add a user; a wrong password then gives the ordinary
        // message and noUsers is false.
        auto db = TestDb::reopen(url);
        addClerk(*db);
        const Login::Outcome wrong =
            Login::perform(request(url, kClerk, QStringLiteral("nope")), QString());
        QVERIFY(!wrong.noUsers);
        QCOMPARE(wrong.message, Login::WrongUserMessage);
    }

    void isNewSchool()
    {
        QTemporaryDir dir;
        const QString embedded = dir.filePath(QStringLiteral("data/school.db"));
        // Empty server text with no embedded file yet counts as a new school.
        QVERIFY(Login::isNewSchool(QString(), embedded)); // before the first start
        // another file that is not there is a mistake for the login to report
        QVERIFY(!Login::isNewSchool(dir.filePath(QStringLiteral("elsewhere.db")), embedded));
        // a server is not asked
        QVERIFY(!Login::isNewSchool(QStringLiteral("postgresql://office@127.0.0.1:1/school"),
                                    embedded));

        // An empty server text makes openSchool use the embedded path.
        Login::Request r;
        r.defaultAdminPassword = QStringLiteral("first-pw");
        // The test never makes the data subdirectory, so openSchool has to create it together with
        // the file.
        Login::Outcome made = Login::openSchool(r, embedded);
        QVERIFY2(made.ok, qPrintable(made.message));
        // The school still counts as new while it has no users, whether the embedded path is given
        // as empty text or in full.
        QVERIFY(Login::isNewSchool(QString(), embedded)); // made, still without users
        QVERIFY(Login::isNewSchool(embedded, embedded));
        addClerk(*made.db);
        // One user is enough for the school to stop counting as new.
        QVERIFY(!Login::isNewSchool(QString(), embedded));
    }

    void databaseWithoutSchool()
    {
        const DbUrl url = TestDb::emptyUrl();
        // Opening the url makes an empty database, so the login finds a database without school
        // tables.
        Database::open(url); // an empty database, not a missing one
        const Login::Outcome out = Login::perform(request(url, kClerk, kClerkPw), QString());
        QVERIFY(!out.ok);
        QVERIFY(!out.connected);
        // Such a database is reported as an old version, and the outcome is not connected.
        QCOMPARE(out.messageTitle, QStringLiteral("Old Version"));
        QCOMPARE(
            out.message,
            QStringLiteral("Previous Version is not compatible with new DataBase. HDS <> SysID"));
    }

    void connectionErrors_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("embedded");
        QTest::addColumn<QString>("mentions");
        // Port 1 on the local host is expected to be closed; the message must name the host.
        QTest::newRow("closed port") << QStringLiteral("postgresql://postgres@127.0.0.1:1/school")
                                     << QString() << QStringLiteral("127.0.0.1");
        // A sqlite url in a folder that does not exist is reported, not created.
        QTest::newRow("missing file") << QStringLiteral("sqlite:/nonexistent-dir/x.db") << QString()
                                      << QStringLiteral("/nonexistent-dir/x.db");
        // A path under /proc cannot be created, so making the embedded school has to fail.
        QTest::newRow("embedded file cannot be made")
            << QString() << QStringLiteral("/proc/no-such-dir/school.db")
            << QStringLiteral("/proc/no-such-dir/school.db");
        // The bad name is reported as a bad URL.
        QTest::newRow("bad name") << QStringLiteral("db host") << QString()
                                  << QStringLiteral("URL");
    }

    void connectionErrors()
    {
        QFETCH(QString, server);
        QFETCH(QString, embedded);
        QFETCH(QString, mentions);
        Login::Request r;
        r.serverText = server;
        r.userName = kClerk;
        r.password = kClerkPw;
        r.defaultAdminPassword = QStringLiteral("first-pw");
        const Login::Outcome out = Login::perform(r, embedded);
        QVERIFY(!out.ok);
        QVERIFY(!out.connected);
        QCOMPARE(out.messageTitle, QStringLiteral("Error"));
        QVERIFY2(out.message.contains(mentions), qPrintable(out.message));
        // A failed attempt to make the embedded school must not leave a file behind.
        if (!embedded.isEmpty())
            QVERIFY(!QFileInfo::exists(embedded));
    }

    void firstStartMakesTheEmbeddedSchool()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("data/school.db"));
        Login::Request r;
        r.defaultAdminPassword = QStringLiteral("first-pw");
        // First start: openSchool creates the embedded file and stores the request's default
        // administrator password.
        const Login::Outcome out = Login::openSchool(r, file);
        QVERIFY2(out.ok, qPrintable(out.message));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(out.serverOrClient, QStringLiteral("Server"));
        QVERIFY(AdminPassword::verify(*out.db, QStringLiteral("first-pw")));

        // the next start opens the same school
        addClerk(*out.db);
        r.userName = kClerk;
        r.password = kClerkPw;
        // With empty server text and the same embedded path, perform opens the school made above
        // and the new clerk can log in.
        const Login::Outcome again = Login::perform(r, file);
        QVERIFY2(again.ok, qPrintable(again.message));
    }
};

// Builds a main that runs the suite without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestUsers)
#include "test_users.moc"
