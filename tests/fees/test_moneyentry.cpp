#include "FeeFixture.h"
#include "SchoolCtlRunner.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "fees/CounterDesk.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"

#include <QTest>

namespace {

CtlRun ctl(const QStringList &args)
{
    return runSchoolCtl(QStringLiteral(SCHOOLCTL), args);
}

// Two students with a record for the open month Apr-2025, one of them with arrears above
// the fine threshold, so that a broken late fine would show.
void makeSchool(FeeSchool &s)
{
    s.addClass(1, 1000);
    s.addStudent(1, "One", 1);
    s.addStudent(2, "Two", 1);
    s.addClosedMonth(1, 1, "Mar-2025", 20000);
    GenerationRequest r;
    r.month = Month::parse("Apr-2025");
    r.criteria.dueDate = r.month.day(10);
    r.criteria.fine = true;
    r.criteria.finePercent = 5;
    r.criteria.fineThreshold = 10000;
    QVERIFY(generateFees(*s.db, *s.session, r).ok());
}

template<typename F> bool refused(F &&f)
{
    try {
        f();
    } catch (const Refusal &) {
        return true;
    }
    return false;
}

} // namespace

class TestMoneyEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // One table of hostile amounts through every way money enters the fee records: the
    // counter's typed entry and its domain call, the command line, and the generation's
    // fine percentage and threshold. Each is refused and nothing is written.
    void hostileMoneyIsRefusedEverywhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("NaN") << "NaN";
        QTest::newRow("inf") << "inf";
        QTest::newRow("-inf") << "-inf";
        QTest::newRow("1e300") << "1e300";
        QTest::newRow("2^63-1") << "9223372036854775807";
        QTest::newRow("MaxMoney + 1") << "1000000000000";
        QTest::newRow("-1") << "-1";
        QTest::newRow("1,000") << "1,000";
        QTest::newRow("empty") << "";
    }
    void hostileMoneyIsRefusedEverywhere()
    {
        QFETCH(QString, text);
        FeeSchool s;
        makeSchool(s);
        const QByteArray before = s.fingerprint();
        const QString u = s.url.toString();

        // the counter: the typed payment, a typed head box, and the domain call behind both
        CounterDesk desk(*s.db, *s.session);
        TypedPayment p;
        p.stid = 1;
        p.amount = text;
        p.receiptNo = QStringLiteral("7");
        QVERIFY(refused([&] { desk.pay(p); }));
        if (!text.isEmpty()) {
            p.amount = QStringLiteral("100");
            p.heads = {{"OtherF", "0"}, {"StatF", "0"}, {"LtFine", text}, {"Disc", "0"}};
            QVERIFY(refused([&] { desk.pay(p); }));
        }
        bool whole = false;
        const qint64 number = text.toLongLong(&whole);
        if (whole) {
            PaymentRequest req;
            req.stid = 1;
            req.amount = number;
            QVERIFY(refused([&] { Payments::pay(*s.db, *s.session, req); }));
            req.amount = 100;
            req.edits = HeadEdits{0, 0, number, 0, {}};
            QVERIFY(refused([&] { Payments::pay(*s.db, *s.session, req); }));
            FeeCorrection c;
            c.stid = 1;
            c.values.insert(QStringLiteral("LtFine"), number);
            QVERIFY(refused([&] { Payments::correct(*s.db, *s.session, c); }));
        }

        // the command line
        CtlRun r = ctl({"--db", u, "fees", "pay", "--student", "1", "--amount", text});
        QVERIFY2(r.code == 2, qPrintable(r.out + r.err));
        for (const QString &heads :
             {QStringLiteral("fine:") + text, QStringLiteral("fine:5:") + text}) {
            r = ctl({"--db", u, "fees", "generate", "--update-fine", "--heads", heads});
            QVERIFY2(r.code == 2, qPrintable(heads + ": " + r.out + r.err));
        }

        // the generation, as a program would call it with the number read from the text
        bool real = false;
        const double percent = text.toDouble(&real);
        if (real || whole) {
            GenerationRequest g;
            g.month = Month::parse("Apr-2025");
            g.criteria = loadFeeCriteria(*s.db, *s.session, g.month);
            g.updateFineOnRegeneration = true;
            g.criteria.finePercent = real ? percent : double(number);
            QVERIFY(refused([&] { generateFees(*s.db, *s.session, g); }));
            if (whole) {
                g.criteria.finePercent = 5;
                g.criteria.fineThreshold = number;
                QVERIFY(refused([&] { generateFees(*s.db, *s.session, g); }));
            }
        }
        QCOMPARE(s.fingerprint(), before);
        QCOMPARE(LookupValue(*s.db, "info", "Valu2", "SNO = 10").toString(), QStringLiteral("5"));
    }

    void parsePercentTakesZeroToHundred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // -1: refused
        QTest::newRow("whole") << "5" << 5.0;
        QTest::newRow("decimals") << " 12.5 " << 12.5;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("hundred") << "100" << 100.0;
        QTest::newRow("above") << "100.5" << -1.0;
        QTest::newRow("exponent") << "1e2" << -1.0;
        QTest::newRow("sign") << "+5" << -1.0;
        QTest::newRow("nan") << "nan" << -1.0;
    }
    void parsePercentTakesZeroToHundred()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const auto v = parsePercent(text);
        if (expected < 0)
            QVERIFY(!v);
        else
            QCOMPARE(v.value_or(-1), expected);
    }
};

QTEST_GUILESS_MAIN(TestMoneyEntry)
#include "test_moneyentry.moc"
