/*
 * Tests the WithdrawalLists builders, which return a Query holding SQL text and its bind values
 * rather than rows. The Leavers fixture runs each query with ids() and compares the order of the
 * StID values it returns. activeStudents filters on-roll students by optional class, section and
 * name fragment, ordered by name or ID. struckOff searches leaving records by a chosen field,
 * optionally within one session. Rows with quotes, SQL fragments, Urdu text and a 5000-character
 * name check that the search matches only as text.
 */
#include "StudentFixture.h"
#include "core/db/SqlQuery.h"
#include "students/Withdrawal.h"
#include "students/WithdrawalLists.h"

#include <QTest>

using WithdrawalLists::SearchBy;

namespace {
// On roll: 1 "Ahmed Khan" (class 1 A), 2 Urdu-named (class 1 B), 3 "O'Neil" (class 2 A).
// Struck off this session: 4 "Bilal" (class 1 A), in an older session: 5 "Bashir".
struct Leavers : SmallSchool
{
    // All five students start on roll. 4 and 5 are then withdrawn through Withdrawal, and 5's
    // leaving record is moved to the older session.
    Leavers()
    {
        addStudent(1, 1, true, QStringLiteral("Ahmed Khan"));
        addStudent(2, 2, true, QString::fromUtf8("علی رضا"));
        addStudent(3, 3, true, QStringLiteral("O'Neil"));
        addStudent(4, 4, true, QStringLiteral("Bilal"));
        addStudent(5, 5, true, QStringLiteral("Bashir"));
        db->exec(QStringLiteral("UPDATE Student SET SecID = 2 WHERE STID = 2"));
        db->exec(QStringLiteral("UPDATE Student SET ClassID = 2, SecID = 3 WHERE STID = 3"));
        db->exec(QStringLiteral("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES "
                                "(0, 23, '2023-24', 0)"));
        // Only stid and issuedBy are set; the other request fields keep their defaults.
        for (qint64 stid : {4, 5}) {
            Withdrawal::Request r;
            r.stid = stid;
            r.issuedBy = QStringLiteral("Office");
            QVERIFY(!Withdrawal::withdraw(session, r));
        }
        db->exec(QStringLiteral("UPDATE WithDraw SET SchSession = '2023-24' WHERE STID = 5"));
    }

    // Runs the query with its binds and reads StID by column name, so the order of columns in the
    // SQL does not matter.
    QList<qint64> ids(const WithdrawalLists::Query &q)
    {
        QList<qint64> out;
        SqlQuery rows(*db, q.sql);
        rows.exec(q.binds);
        while (rows.next())
            out << rows.value(QStringLiteral("StID")).toLongLong();
        return out;
    }
};
} // namespace

class TestWithdrawalLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void activeStudentsByClassSectionAndName_data()
    {
        QTest::addColumn<QVariant>("classId");
        QTest::addColumn<QVariant>("sectionId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byId");
        QTest::addColumn<QList<qint64>>("expected");
        // An invalid QVariant means no class or section filter.
        const QVariant none;
        // Ordered by name, the two Latin names sort before the Urdu one, giving 1, 3, 2.
        QTest::newRow("everyone by name")
            << none << none << QString() << false << QList<qint64>{1, 3, 2};
        QTest::newRow("everyone by ID")
            << none << none << QString() << true << QList<qint64>{1, 2, 3};
        QTest::newRow("class 1") << QVariant(1) << none << QString() << true << QList<qint64>{1, 2};
        QTest::newRow("section 2")
            << QVariant(1) << QVariant(2) << QString() << true << QList<qint64>{2};
        // "khan" matches "Ahmed Khan" whatever the case, and matches part of the name.
        QTest::newRow("part of a name, any case")
            << none << none << "khan" << true << QList<qint64>{1};
        QTest::newRow("Urdu") << none << none << QString::fromUtf8("رضا") << true
                              << QList<qint64>{2};
        QTest::newRow("a quote is a letter") << none << none << "O'Ne" << true << QList<qint64>{3};
        // The fragment is compared as text, so it matches no name and returns nothing.
        QTest::newRow("SQL is text") << none << none << "' OR '1'='1" << true << QList<qint64>{};
        QTest::newRow("huge") << none << none << QString(5000, 'x') << true << QList<qint64>{};
    }

    void activeStudentsByClassSectionAndName()
    {
        QFETCH(QVariant, classId);
        QFETCH(QVariant, sectionId);
        QFETCH(QString, name);
        QFETCH(bool, byId);
        QFETCH(QList<qint64>, expected);
        Leavers s;
        QCOMPARE(s.ids(WithdrawalLists::activeStudents(*s.db, classId, sectionId, name,
                                                       byId ? WithdrawalLists::Order::ById
                                                            : WithdrawalLists::Order::ByName)),
                 expected);
    }

    void struckOffBySessionAndSearch()
    {
        Leavers s;
        const QString now = s.session.CurSession;
        // Filtered by the current session, only 4 is found. An empty session lists every leaver by
        // name, so Bashir (5) comes before Bilal (4).
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Name, {}, now)),
                 QList<qint64>{4});
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Name, {}, {})),
                 (QList<qint64>{5, 4}));
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Name, "bil", {})),
                 QList<qint64>{4});
        // Both leavers share the father's name the fixture gives, so a part of it finds both.
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::FatherName, "some", {})),
                 (QList<qint64>{5, 4}));
        // The class search matches the class name "One" whatever the case. No leaver is in class
        // Two.
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Class, "one", now)),
                 QList<qint64>{4});
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Class, "Two", {})),
                 QList<qint64>{});
        QCOMPARE(s.ids(WithdrawalLists::struckOff(*s.db, SearchBy::Name, "x' OR 1=1 --", {})),
                 QList<qint64>{});

        // The query is built twice, once for its SQL and once for its binds; only student 4 left
        // in the current session.
        SqlQuery q(*s.db, WithdrawalLists::sessionWithdrawals(*s.db, now, {}).sql);
        q.exec(WithdrawalLists::sessionWithdrawals(*s.db, now, {}).binds);
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("STID")).toLongLong(), 4);
        QVERIFY(!q.next());

        const auto leaver = WithdrawalLists::leaver(*s.db, 4);
        QVERIFY(leaver);
        QCOMPARE(leaver->className, QString("One"));
        QCOMPARE(leaver->sectionName, QString("A"));
        // The request set no date, and the record holds SmallSchool::Today.
        QCOMPARE(leaver->withdrawn, SmallSchool::Today);
        QVERIFY(!WithdrawalLists::leaver(*s.db, 99));
        // Sessions are listed newest first: the current one, then 2023-24.
        QCOMPARE(WithdrawalLists::sessionsNewestFirst(*s.db), (QStringList{now, "2023-24"}));
    }
};

QTEST_GUILESS_MAIN(TestWithdrawalLists)
#include "test_withdrawallists.moc"
