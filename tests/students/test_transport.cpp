/*
 * Tests the TransportSetup functions for routes (TripFee), vehicles (Transport) and vehicle
 * timings (TranspTime). Each save or delete returns a Refused value, which is empty on success and
 * otherwise carries a title, a text and a field. The tests check both the refusal itself and the
 * rows left in the tables. Fee parsing is driven by a data table that gives each input text with
 * the expected fee, or -1 when the input must be refused.
 */
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "students/TransportSetup.h"

#include <QTest>

using namespace TransportSetup;

class TestTransport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // The fee is an amount or nothing is saved: "15OO" never becomes 15.
    void feeMustBeAnAmount_data()
    {
        QTest::addColumn<QString>("text");
        // -1 marks the rows where saveRoute must refuse the fee and write nothing.
        QTest::addColumn<qint64>("fee"); // -1: refused
        QTest::newRow("number") << "1500" << qint64(1500);
        // Surrounding spaces and a zero fraction are accepted, so " 1500.00 " is stored as 1500.
        QTest::newRow("paise of nothing") << " 1500.00 " << qint64(1500);
        QTest::newRow("thousands comma") << "1,500" << qint64(-1);
        QTest::newRow("letter O for zero") << "15OO" << qint64(-1);
        QTest::newRow("number then text") << " 1500 rupees" << qint64(-1);
        // A real fraction is refused, because only whole amounts are accepted.
        QTest::newRow("fraction") << "12.5" << qint64(-1);
        QTest::newRow("negative") << "-50" << qint64(-1);
        QTest::newRow("text") << "abc" << qint64(-1);
    }

    void feeMustBeAnAmount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, fee);
        auto db = TestDb::createInstalled();
        // Route ID "2" with a name padded by spaces; a success must store the name trimmed.
        const Refused refusal = saveRoute(*db, "2", " City ", text);
        if (fee < 0) {
            QVERIFY(refusal);
            QCOMPARE(refusal->field, FieldRouteFee);
            QCOMPARE(CountRecords(*db, "TripFee", ""), qint64(0));
            return;
        }
        QVERIFY(!refusal);
        QCOMPARE(LookupValue(*db, "TripFee", "Fee", "ID = 2").toLongLong(), fee);
        QCOMPARE(routeName(*db, "2"), QString("City"));
        // nextRouteId proposes one past the stored route: with route 2 saved it returns 3.
        QCOMPARE(nextRouteId(*db), qint64(3));
    }

    void newVehicleGetsDefaults()
    {
        auto db = TestDb::createInstalled();
        // Empty contact and route fields are saved as "00" and "1". A new vehicle also gets one
        // default TranspTime row, checked below.
        QVERIFY(!saveVehicle(*db, {"4", "LEA-1", "Van", "Aslam", "", ""}));
        const auto v = loadVehicle(*db, "4");
        QVERIFY(v);
        QCOMPARE(v->contact, QString("00"));
        QCOMPARE(v->route, QString("1"));
        SqlQuery t(*db, "SELECT StopName, DepTime, ArvTime FROM TranspTime WHERE VID = 4");
        t.exec();
        QVERIFY(t.next());
        QCOMPARE(t.value(0).toString(), QString("ABC"));
        QCOMPARE(t.value(1).toString(), QString("6.30 AM"));
        QCOMPARE(t.value(2).toString(), QString("2.00 PM"));

        // saving it again changes the vehicle and keeps its one timing row
        QVERIFY(!saveTiming(*db, {"4", "Chowk", "7.00 AM", "1.30 PM"}));
        // Saving an existing vehicle updates it in place. Its single timing row, already changed
        // to Chowk, is neither duplicated nor reset to the defaults.
        QVERIFY(!saveVehicle(*db, {"4", "LEA-1", "Bus", "Aslam", "0300", "2"}));
        QCOMPARE(loadVehicle(*db, "4")->type, QString("Bus"));
        QCOMPARE(CountRecords(*db, "TranspTime", "VID = 4"), qint64(1));
        QCOMPARE(LookupValue(*db, "TranspTime", "StopName", "VID = 4").toString(),
                 QString("Chowk"));
    }

    void vehicleRefusals()
    {
        auto db = TestDb::createInstalled();
        // The fields are checked in order ID, registration, type and driver. A type of only spaces
        // counts as empty.
        QCOMPARE(saveVehicle(*db, {"", "R", "T", "D", "", ""})->text, QString("Enter ID Please"));
        QCOMPARE(saveVehicle(*db, {"1", "", "T", "D", "", ""})->text,
                 QString("Enter Registartion  Please"));
        QCOMPARE(saveVehicle(*db, {"1", "R", " ", "D", "", ""})->text,
                 QString("Enter Type Please"));
        QCOMPARE(saveVehicle(*db, {"1", "R", "T", "", "", ""})->text,
                 QString("Enter Driver Name Please"));
        // None of the four refusals wrote a Transport row.
        QCOMPARE(CountRecords(*db, "Transport", ""), qint64(0));
    }

    void timingOnlyForAVehicleWithATimingRow()
    {
        auto db = TestDb::createInstalled();
        // The vehicle is inserted directly, so it has no timing row.
        db->exec("INSERT INTO Transport (VID, VRegNo, VTYPe, DriverName, Contact, Rout) VALUES (5, "
                 "'R', 'Van', 'D', '00', 1)");
        bool written = true;
        // With no timing row there is no refusal, but written stays false. saveTiming only updates
        // an existing row and never inserts one.
        QVERIFY(!saveTiming(*db, {"5", "Stop", "7 AM", "1 PM"}, &written));
        QVERIFY(!written);
        QCOMPARE(CountRecords(*db, "TranspTime", ""), qint64(0));

        db->exec("INSERT INTO TranspTime (VID, StopName, DepTime, ArvTime) VALUES (5, 'ABC', '6.30 "
                 "AM', '2.00 PM')");
        // A stop name of only spaces is refused, with "Stop Name" as the title.
        const Refused noStop = saveTiming(*db, {"5", " ", "7 AM", "1 PM"}, &written);
        QCOMPARE(noStop->title, QString("Stop Name"));
        QCOMPARE(noStop->text, QString("Enter a stop Name please"));
        QCOMPARE(saveTiming(*db, {"5", "Stop", "", "1 PM"})->text,
                 QString("Enter Departure Time please"));
        QCOMPARE(saveTiming(*db, {"5", "Stop", "7 AM", ""})->text,
                 QString("Enter Arival Time please"));
        // Refused saves leave written at false.
        QVERIFY(!written);
        // The stop name is stored trimmed, and written turns true only after a row is actually
        // changed.
        QVERIFY(!saveTiming(*db, {"5", " Main Gate ", "7 AM", "1 PM"}, &written));
        QVERIFY(written);
        QCOMPARE(LookupValue(*db, "TranspTime", "StopName", "VID = 5").toString(),
                 QString("Main Gate"));
    }

    void deletingWhatIsInUse()
    {
        auto db = TestDb::createInstalled();
        // Two routes and two vehicles; both vehicles use route 1.
        QVERIFY(!saveRoute(*db, "1", "City", "1000"));
        QVERIFY(!saveRoute(*db, "2", "Canal", "1200"));
        QVERIFY(!saveVehicle(*db, {"1", "R1", "Van", "D", "", "1"}));
        QVERIFY(!saveVehicle(*db, {"2", "R2", "Bus", "D", "", "1"}));
        db->exec("INSERT INTO Classes (ClassID, Name) VALUES (1, 'One')");
        // Student 1 is active and rides vehicle 1. Student 2 is withdrawn (ACT 0) and names
        // vehicle 2.
        db->exec("INSERT INTO Student (STID, SNO, ACT, Name, ClassID, SecID, BusID) VALUES "
                 "(1, 1, 1, 'Rider', 1, 1, 1), (2, 2, 0, 'Gone', 1, 1, 2)");

        // Vehicle 1 is used by an active student. Route 1 is used by both vehicles.
        QCOMPARE(deleteVehicle(*db, "1")->text, QString("Vehicle is in use. Cannot delete."));
        QCOMPARE(deleteRoute(*db, "1")->text, QString("Rout is in use. Cannot delete."));
        // Only a withdrawn student names vehicle 2, so it is deleted, and its timing row goes with
        // it.
        QVERIFY(!deleteVehicle(*db, "2")); // only a withdrawn student named it
        QCOMPARE(CountRecords(*db, "TranspTime", "VID = 2"), qint64(0));
        // Route 2 is unused, so one route and one vehicle remain in their tables.
        QVERIFY(!deleteRoute(*db, "2"));
        QCOMPARE(CountRecords(*db, "TripFee", ""), qint64(1));
        QCOMPARE(CountRecords(*db, "Transport", ""), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"
