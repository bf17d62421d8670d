/*
 * Table-driven checks of the value helpers. They cover the mobile number look, Month parsing and
 * arithmetic, rounding half away from zero, money text, database URL parsing, and password hashing
 * with base64 text. Each _data function lists the cases and the matching slot of the same name
 * checks them one row at a time.
 */
#include "core/Money.h"
#include "core/Month.h"
#include "core/db/DbUrl.h"
#include "core/security/PasswordHash.h"
#include "core/text/MobileNumber.h"

#include <QTest>

class TestValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The mobile number colouring of the students' and the staff's message numbers.
    void mobileNumberLooks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("look");
        // The looks go into the table as ints because the data columns are declared as int.
        const int plain = int(MobileNumberLook::Plain);
        const int complete = int(MobileNumberLook::Complete);
        const int bad = int(MobileNumberLook::Bad);
        // The expected looks: text that could still become a number starting 03 is Plain, a wrong
        // start shows Bad from the second character, and eleven characters starting 03 are
        // Complete. Twelve characters are Plain again. Text with letters or non-ASCII digits is
        // Bad, but a quote after a valid 03 start is still Plain.
        QTest::newRow("empty") << "" << plain;
        QTest::newRow("one character") << "0" << plain;
        QTest::newRow("two, starting 03") << "03" << plain;
        QTest::newRow("two, not 03") << "04" << bad;
        QTest::newRow("ten, starting 03") << "0300123456" << plain;
        QTest::newRow("ten, not 03") << "3001234567" << bad;
        QTest::newRow("eleven, starting 03") << "03001234567" << complete;
        QTest::newRow("eleven, not 03") << "04001234567" << bad;
        QTest::newRow("twelve") << "030012345678" << plain;
        QTest::newRow("quote") << "03'" << plain;
        QTest::newRow("sql text") << "' OR 1=1 --" << bad;
        QTest::newRow("urdu digits") << QString::fromUtf8("۰۳۰۰۱۲۳۴۵۶۷") << bad;
    }

    void mobileNumberLooks()
    {
        QFETCH(QString, number);
        QFETCH(int, look);
        QCOMPARE(int(mobileNumberLook(number)), look);
    }

    void months_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<int>("days");
        // Month names are three letters and parse case-insensitively ("feb-2024" is valid). next
        // and previous cross year ends, and February has 29 days in 2024 and 28 in 2026.
        QTest::newRow("january") << "Jan-2024" << true << "Feb-2024"
                                 << "Dec-2023" << 31;
        QTest::newRow("leap february") << "feb-2024" << true << "Mar-2024"
                                       << "Jan-2024" << 29;
        QTest::newRow("february") << "Feb-2026" << true << "Mar-2026"
                                  << "Jan-2026" << 28;
        QTest::newRow("december") << "Dec-2026" << true << "Jan-2027"
                                  << "Nov-2026" << 31;
        // Invalid rows leave next, previous and days blank; months() returns before fetching them.
        QTest::newRow("long name") << "January-2024" << false << ""
                                   << "" << 0;
        QTest::newRow("no year") << "Jan-" << false << ""
                                 << "" << 0;
        QTest::newRow("bad month") << "Jun-20x4" << false << ""
                                   << "" << 0;
    }

    void months()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const Month m = Month::parse(text);
        QCOMPARE(m.isValid(), valid);
        if (!valid)
            return;
        QFETCH(QString, next);
        QFETCH(QString, previous);
        QFETCH(int, days);
        QCOMPARE(m.next().toString(), next);
        QCOMPARE(m.previous().toString(), previous);
        QCOMPARE(m.dayCount(), days);
        // Printing and parsing again gives an equal Month, and the ordering puts previous before
        // the month and next after it.
        QCOMPARE(Month::parse(m.toString()), m);
        QVERIFY(m.previous() < m && m < m.next());
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. The large case still carries
        // its exact .5 in a double and rounds up to 9007199254741.
        QTest::newRow("half up") << 2.5 << qint64(3);
        QTest::newRow("half of negative") << -2.5 << qint64(-3);
        QTest::newRow("below half") << 1249.49 << qint64(1249);
        QTest::newRow("large") << 9007199254740.5 << qint64(9007199254741);
    }

    void rounding()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfAway(value), rounded);
    }

    void moneyText()
    {
        // formatMoney takes whole units and adds ".00"; 3000000018 is larger than a 32-bit int
        // holds.
        QCOMPARE(formatMoney(0), QStringLiteral("0.00"));
        QCOMPARE(formatMoney(-1500), QStringLiteral("-1500.00"));
        QCOMPARE(formatMoney(3000000018LL), QStringLiteral("3000000018.00"));
    }

    void databaseUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("detail"); // file path, or host:port/db user
        // Expected parses: the port defaults to 5432 and sslmode is allowed. A password in the
        // URL, any other option, an option value carrying encoded extra options, other schemes and
        // an empty SQLite path all make the URL invalid.
        QTest::newRow("sqlite") << "sqlite:/tmp/x/school.db" << int(DbUrl::Engine::SQLite)
                                << "/tmp/x/school.db";
        QTest::newRow("postgres") << "postgresql://office@db.school.lan:5433/school"
                                  << int(DbUrl::Engine::PostgreSQL)
                                  << "db.school.lan:5433/school office";
        QTest::newRow("default port") << "postgresql://office@srv/sms"
                                      << int(DbUrl::Engine::PostgreSQL) << "srv:5432/sms office";
        QTest::newRow("ssl option") << "postgresql://u@h/d?sslmode=require"
                                    << int(DbUrl::Engine::PostgreSQL) << "h:5432/d u";
        QTest::newRow("password in url")
            << "postgresql://u:secret@h/d" << int(DbUrl::Engine::Invalid) << "";
        QTest::newRow("unknown option")
            << "postgresql://u@h/d?host=evil" << int(DbUrl::Engine::Invalid) << "";
        QTest::newRow("option smuggling") << "postgresql://u@h/d?sslmode=disable%20host%3Devil"
                                          << int(DbUrl::Engine::Invalid) << "";
        QTest::newRow("other scheme") << "mysql://h/d" << int(DbUrl::Engine::Invalid) << "";
        QTest::newRow("empty file") << "sqlite:" << int(DbUrl::Engine::Invalid) << "";
    }

    void databaseUrls()
    {
        QFETCH(QString, text);
        QFETCH(int, engine);
        QFETCH(QString, detail);
        const DbUrl u = DbUrl::parse(text);
        QCOMPARE(int(u.engine()), engine);
        if (u.engine() == DbUrl::Engine::SQLite) {
            QCOMPARE(u.filePath(), detail);
            QVERIFY(u.isLocal());
        } else if (u.engine() == DbUrl::Engine::PostgreSQL) {
            // The PostgreSQL parts are joined as "host:port/db user" to compare with the detail
            // column.
            QCOMPARE(QStringLiteral("%1:%2/%3 %4")
                         .arg(u.host())
                         .arg(u.port())
                         .arg(u.databaseName(), u.user()),
                     detail);
            QVERIFY(!u.toString().contains(QLatin1String("secret")));
            // Printing and parsing a valid URL again gives the same text.
            QCOMPARE(DbUrl::parse(u.toString()).toString(), u.toString());
        } else {
            QVERIFY(!u.error().isEmpty());
        }
    }

    void passwords()
    {
        // Hashes are argon2id and never hold the password text. A plain password given as the hash
        // never verifies, and two hashes of the same password differ because each is salted.
        const QString h = hashPassword(QStringLiteral("Pässword 1"));
        QVERIFY(h.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!h.contains(QLatin1String("Pässword")));
        QVERIFY(verifyPassword(h, QStringLiteral("Pässword 1")));
        QVERIFY(!verifyPassword(h, QStringLiteral("Pässword 2")));
        QVERIFY(!verifyPassword(h, QStringLiteral("' or '1'='1")));
        QVERIFY(!verifyPassword(QStringLiteral("Pässword 1"),
                                QStringLiteral("Pässword 1"))); // plain text is no hash
        QVERIFY(hashPassword(QStringLiteral("a")) != hashPassword(QStringLiteral("a"))); // salted
        // The base64 text helpers are pinned to one fixed encoding and round-trip non-ASCII text;
        // empty input gives empty text, and input that is not base64 also gives empty text.
        QCOMPARE(toBase64Text(QStringLiteral("Trevo")), QStringLiteral("VAByAGUAdgBvAA=="));
        QCOMPARE(fromBase64Text(QStringLiteral("VAByAGUAdgBvAA==")), QStringLiteral("Trevo"));
        QCOMPARE(fromBase64Text(toBase64Text(QStringLiteral("Ünïcode ✓"))),
                 QStringLiteral("Ünïcode ✓"));
        QCOMPARE(toBase64Text(QString()), QString());
        QCOMPARE(fromBase64Text(QStringLiteral("@@not base64")), QString());
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "test_values.moc"
