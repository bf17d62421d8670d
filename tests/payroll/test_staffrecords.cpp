/*
 * Exercises the staff-records code against a test database. Each test function builds a fresh
 * StaffRoom fixture, registers or edits employees through saveEmployee, registerNew and related
 * calls, then reads the tables back with CountRecords, LookupValue or SqlQuery to check what was
 * written or refused. Data-driven tests pair a _data function, which declares columns and rows,
 * with a test that QFETCHes one row per run. The set helper turns one (column, value) pair into a
 * change on an otherwise valid Employee. Later tests cover categories and designations, list and
 * report queries, photographs, experience certificates and the demo staff generator.
 */
#include "StaffFixture.h"
#include "TestImages.h"
#include "core/Access.h"
#include "core/db/DataHelpers.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "payroll/ExperienceCertificate.h"
#include "payroll/StaffListing.h"
#include "tools/demo/DemoStaff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StaffRecords;

namespace {
// Shared hostile inputs: a name in a right-to-left script, text shaped like an SQL injection, and
// a mix of single and double quotes; rows that store them expect them back byte for byte.
const QString Urdu = QStringLiteral("عائشہ صدیقی");
const QString Sql = QStringLiteral("x'); DROP TABLE Emp; --");
const QString Quotes = QStringLiteral("O'Brien \"Bob\"");

// Puts value into the employee's field named by column (the Emp column name).
void set(Employee &e, QString &eidText, const QString &column, const QString &value)
{
    // The ID is written to eidText rather than to e because saveEmployee takes the ID as typed
    // text, which lets rows feed it non-numeric or out-of-range strings.
    if (column == "EID")
        eidText = value;
    else if (column == "Name")
        e.name = value;
    else if (column == "FName")
        e.fatherName = value;
    else if (column == "Academic")
        e.academic = value;
    else if (column == "Address")
        e.address = value;
    else if (column == "SMSContact")
        e.smsContact = value;
    else if (column == "Gender")
        e.gender = value;
    else if (column == "MStatus")
        e.maritalStatus = value;
    else if (column == "BPS")
        e.bps = value.toInt();
    else if (column == "DoB")
        e.dob = QDate::fromString(value, Qt::ISODate);
    else if (column == "DOA")
        e.doa = QDate::fromString(value, Qt::ISODate);
    else if (column == "DORet") {
        // Setting a leaving date also marks the employee inactive, because a leaving date is
        // ignored while the employee is active, so the DORet rows would otherwise test nothing.
        e.active = false;
        // An unparsable or empty string yields an invalid QDate, which is how the "left without a
        // date" row reaches the validator.
        e.leavingDate = QDate::fromString(value, Qt::ISODate);
    } else if (column == "CID")
        e.categoryId = value.isEmpty() ? QVariant() : QVariant(value);
    else if (column == "DgID")
        e.designationId = value.isEmpty() ? QVariant() : QVariant(value);
    else
        qFatal("unknown column %s", qPrintable(column));
}
} // namespace

// Every test function constructs its own StaffRoom, so no test depends on rows left by another or
// on the order the slots run in.
class TestStaffRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test function.
    void initTestCase() { TestDb::requireEngine(); }

    // Each value is refused naming its field with nothing written, or stored as typed.
    void hostileValuesAtRegistration_data()
    {
        // The Emp column name, passed to set and to LookupValue, so a stored value is read back
        // from the very column it was written to.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusedField"); // empty: stored verbatim
        // 5000 characters, long enough to exceed any name limit the validator keeps.
        const QString huge(5000, QLatin1Char('x'));
        // Each ID row must be refused on FieldEid before anything reaches Emp or BalSheet.
        QTest::newRow("empty ID") << "EID"
                                  << "" << FieldEid;
        QTest::newRow("negative ID") << "EID"
                                     << "-3" << FieldEid;
        QTest::newRow("SQL as ID") << "EID"
                                   << "1; DROP TABLE Emp" << FieldEid;
        // Twenty digits is larger than the qint64 maximum of about 9.22e18, which has nineteen, so
        // the text cannot be converted and must be refused rather than wrapped.
        QTest::newRow("ID past any number") << "EID"
                                            << "99999999999999999999" << FieldEid;
        QTest::newRow("empty name") << "Name"
                                    << "  " << FieldName;
        QTest::newRow("huge name") << "Name" << huge << FieldName;
        // SQL-shaped, quoted and Urdu text must be stored verbatim, showing the values are bound
        // as parameters and not pasted into SQL.
        QTest::newRow("SQL name") << "Name" << Sql << "";
        QTest::newRow("quoted name") << "Name" << Quotes << "";
        QTest::newRow("Urdu name") << "Name" << Urdu << "";
        QTest::newRow("Urdu father") << "FName" << Urdu << "";
        QTest::newRow("empty father") << "FName"
                                      << "" << FieldFatherName;
        QTest::newRow("empty academic") << "Academic"
                                        << "" << FieldAcademic;
        // 201 characters is refused for the address, while the default address of minimal()
        // passes.
        QTest::newRow("huge address") << "Address" << QString(201, 'a') << FieldAddress;
        // 21 digits is refused for the SMS contact number.
        QTest::newRow("long mobile") << "SMSContact" << QString(21, '3') << FieldSmsContact;
        QTest::newRow("other gender") << "Gender"
                                      << "Other" << FieldGender;
        QTest::newRow("marital status not listed") << "MStatus"
                                                   << "It's complicated" << FieldMaritalStatus;
        // 0, 21 and a negative number are each refused, so the accepted BPS range lies strictly
        // between 0 and 21.
        QTest::newRow("BPS 0") << "BPS"
                               << "0" << FieldBps;
        QTest::newRow("BPS 21") << "BPS"
                                << "21" << FieldBps;
        QTest::newRow("BPS negative") << "BPS"
                                      << "-5" << FieldBps;
        // A day that does not exist parses to an invalid QDate and must be refused as a missing
        // birth date.
        QTest::newRow("no birth date") << "DoB"
                                       << "2025-02-30" << FieldDob;
        QTest::newRow("born tomorrow") << "DoB"
                                       << "2025-06-16" << FieldDob;
        // This row relies on the date of birth supplied by StaffRoom::minimal being later than the
        // appointment date given here.
        QTest::newRow("appointed before birth") << "DOA"
                                                << "1990-01-01" << FieldDoa;
        // Likewise relies on the appointment date from minimal() being later than this leaving
        // date.
        QTest::newRow("left before appointment") << "DORet"
                                                 << "2020-01-01" << FieldLeavingDate;
        QTest::newRow("left without a date") << "DORet"
                                             << "" << FieldLeavingDate;
        // Empty text becomes a null QVariant in set, which must be refused as a missing category
        // or designation.
        QTest::newRow("no category") << "CID"
                                     << "" << FieldCategory;
        QTest::newRow("no designation") << "DgID"
                                        << "" << FieldDesignation;
        // The fixture's designation 3 belongs to category 2, while minimal() uses category 1, so
        // the pair is inconsistent.
        QTest::newRow("designation of another category") << "DgID"
                                                         << "3" << FieldDesignation;
        QTest::newRow("unknown designation") << "DgID"
                                             << "99" << FieldDesignation;
    }
    // One run per data row: either the save is refused on the expected field with a message and
    // nothing is written, or it succeeds and the value is stored unchanged.
    void hostileValuesAtRegistration()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, refusedField);
        StaffRoom room;
        // Starts from a record that would save cleanly, so only the one field changed by set can
        // cause a refusal.
        Employee e = StaffRoom::minimal();
        // Default ID for every row except the EID rows; the success path looks the row up by EID =
        // 5.
        QString eidText = QStringLiteral("5");
        set(e, eidText, column, value);
        // std::nullopt as the fourth argument means the record was not loaded under an existing
        // ID, so this is a fresh registration.
        const SaveResult r = saveEmployee(room.session, eidText, e, std::nullopt);
        if (!refusedField.isEmpty()) {
            QVERIFY(r.refusal);
            QCOMPARE(r.refusal->field, refusedField);
            QVERIFY(!r.refusal->text.isEmpty());
            // Both tables must stay empty: a refusal writes neither the employee nor the salary
            // sheet.
            QCOMPARE(CountRecords(*room.db, "Emp", ""), qint64(0));
            QCOMPARE(CountRecords(*room.db, "BalSheet", ""), qint64(0));
            return;
        }
        // On failure the refusal text is shown in the test log.
        QVERIFY2(!r.refusal, qPrintable(r.refusal ? r.refusal->text : QString()));
        // Only text-column rows reach this line, so comparing as strings is exact.
        QCOMPARE(LookupValue(*room.db, "Emp", column, "EID = 5").toString(), value);
        // A successful registration also creates exactly one salary sheet for the new ID.
        QCOMPARE(CountRecords(*room.db, "BalSheet", "EID = 5"), qint64(1));
    }

    // Fields left empty on a new employee are stored as fixed placeholders instead of blanks.
    void fillInValuesForEmptyBoxes()
    {
        StaffRoom room;
        QVERIFY(!room.registerNew(3).refusal);
        const auto e = loadEmployee(*room.db, 3);
        QVERIFY(e);
        // Phone and NIC become "00", address "Non", remarks "...", and no leaving date is kept for
        // an active employee.
        QCOMPARE(e->phone, QString("00"));
        QCOMPARE(e->nic, QString("00"));
        QCOMPARE(e->address, QString("Non"));
        QCOMPARE(e->remarks, QString("..."));
        QVERIFY(!e->leavingDate.isValid());
        // With only ID 3 in use, the suggested next ID is 4.
        QCOMPARE(nextEid(*room.db), qint64(4));
    }

    // A new employee gets one salary sheet, all 0; saving again never adds a second one.
    void registrationOpensExactlyOneSalarySheet()
    {
        StaffRoom room;
        const SaveResult first = room.registerNew(7);
        QVERIFY(!first.refusal);
        QVERIFY(first.registered);
        // Column 0 is the name, columns 1 to 7 are the seven money columns, 8 the active flag and
        // 9 the user who saved.
        SqlQuery q(*room.db, "SELECT Name, Pay, PrevC, Pother, DAdv, DOP, Dother, DSec, ACT, USR "
                             "FROM BalSheet WHERE EID = 7");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("Sadia Khan"));
        // Every money column starts at zero on a new sheet.
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(q.value(c).toLongLong(), qint64(0));
        QCOMPARE(q.value(8).toInt(), 1);
        // USR records the session user, which for this fixture is clerk.
        QCOMPARE(q.value(9).toString(), QString("clerk"));

        // setMonthlyPay returns an empty Refused on success.
        QVERIFY(!setMonthlyPay(room.session, 7, "30000"));
        Employee edited = StaffRoom::minimal(QStringLiteral("Sadia Noor"));
        // Passing 7 as the loaded ID makes this an update of employee 7, not a new registration.
        const SaveResult again = saveEmployee(room.session, "7", edited, 7);
        QVERIFY(!again.refusal);
        QVERIFY(!again.registered);
        // The update keeps the single sheet and its pay, and only copies the new name onto it.
        QCOMPARE(CountRecords(*room.db, "BalSheet", ""), qint64(1));
        QCOMPARE(LookupValue(*room.db, "BalSheet", "Pay", "EID = 7").toLongLong(), qint64(30000));
        QCOMPARE(LookupValue(*room.db, "BalSheet", "Name", "EID = 7").toString(),
                 QString("Sadia Noor"));
    }

    // Without its salary sheet the employee is not registered either.
    void failureInTheMiddleLeavesNothing()
    {
        // Renaming BalSheet makes the salary-sheet insert fail after the Emp insert has already
        // been issued.
        StaffRoom room;
        room.db->exec("ALTER TABLE BalSheet RENAME TO BalSheetGone");
        // The database error propagates as DbError rather than being turned into a refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, room.registerNew(4));
        // No Emp row remains, so the employee insert was undone together with the failed sheet
        // insert.
        QCOMPARE(CountRecords(*room.db, "Emp", ""), qint64(0));
    }

    // Registering over a taken ID is refused whether the holder is active (7) or has left (8).
    void idOfAnotherEmployeeIsNeverOverwritten()
    {
        StaffRoom room;
        QVERIFY(!room.registerNew(7).refusal);
        Employee left = StaffRoom::minimal(QStringLiteral("Old Hand"));
        left.active = false;
        left.leavingDate = StaffRoom::Today.addMonths(-1);
        // A left employee still owns the ID, so ID 8 is used to check that inactive records are
        // protected too.
        QVERIFY(!room.registerNew(8, left).refusal);

        for (const qint64 taken : {7, 8}) {
            const SaveResult r = room.registerNew(taken, StaffRoom::minimal("Bilal Ahmed"));
            QVERIFY(r.refusal);
            QCOMPARE(r.refusal->field, FieldEid);
            QVERIFY(r.refusal->text.contains("already belongs to"));
            // a record loaded under another ID is no licence either
            QVERIFY(saveEmployee(room.session, QString::number(taken),
                                 StaffRoom::minimal("Bilal Ahmed"), taken == 7 ? 8 : 7)
                        .refusal);
        }
        // Neither the original names nor the sheet count changed after all four refused attempts.
        QCOMPARE(loadEmployee(*room.db, 7)->name, QString("Sadia Khan"));
        QCOMPARE(loadEmployee(*room.db, 8)->name, QString("Old Hand"));
        QCOMPARE(CountRecords(*room.db, "BalSheet", ""), qint64(2));
    }

    // The leaving date and remarks are only stored for an employee who is not active.
    void leavingDateAndRemarksOnlyWhileNotActive()
    {
        StaffRoom room;
        Employee e = StaffRoom::minimal();
        e.leavingDate = StaffRoom::Today; // ignored while active
        e.remarks = "ignored";
        QVERIFY(!room.registerNew(2, e).refusal);
        // While active, DORet is stored as NULL and RetRem keeps its placeholder, whatever the
        // record carried.
        QVERIFY(LookupValue(*room.db, "Emp", "DORet", "EID = 2").isNull());
        QCOMPARE(LookupValue(*room.db, "Emp", "RetRem", "EID = 2").toString(), QString("..."));

        e.active = false;
        e.remarks = "  Moved abroad ";
        // Once inactive, the same record stores the leaving date and the trimmed remarks.
        QVERIFY(!saveEmployee(room.session, "2", e, 2).refusal);
        const auto gone = loadEmployee(*room.db, 2);
        QVERIFY(!gone->active);
        QCOMPARE(gone->leavingDate, StaffRoom::Today);
        QCOMPARE(gone->remarks, QString("Moved abroad"));

        e.active = true;
        // Setting the employee active again clears the stored leaving date; the count below shows
        // no second row was created.
        QVERIFY(!saveEmployee(room.session, "2", e, 2).refusal);
        QVERIFY(!loadEmployee(*room.db, 2)->leavingDate.isValid());
        QCOMPARE(CountRecords(*room.db, "Emp", ""), qint64(1));
    }

    // The rights stored under 12 govern saving employees and photos, those under 13 govern monthly
    // pay, as the assertions show; the first flag gates saving and the third gates deleting.
    void rightsAreChecked()
    {
        StaffRoom room;
        room.setRights(12, {false, true, true, true});
        // Without the save right, registration is refused with the shared Access::NoSave message.
        QCOMPARE(room.registerNew(1).refusal->text, Access::NoSave);
        room.setRights(12, {true, true, true, true});
        QVERIFY(!room.registerNew(1).refusal);
        room.setRights(13, {false, true, true, true});
        QCOMPARE(setMonthlyPay(room.session, 1, "100")->text, Access::NoSave);
        room.setRights(12, {true, true, false, true});
        // With the third flag off a photo can still be replaced, but removing it is refused with
        // Access::NoDelete.
        QVERIFY(!storePhoto(room.session, 1, {PhotoChange::Action::Replace, pngOf(Qt::red, 4, 4)}));
        QCOMPARE(storePhoto(room.session, 1, {PhotoChange::Action::Remove, {}})->text,
                 Access::NoDelete);
        // The refused removal left the photograph in place.
        QVERIFY(!readPhoto(*room.db, 1).isEmpty());
    }

    // Only a plain non-negative whole number, possibly surrounded by spaces, is accepted as a
    // monthly pay.
    void monthlyPayMustBeAnAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("pay"); // -1: refused
        QTest::newRow("amount") << " 25000 " << qint64(25000);
        QTest::newRow("zero") << "0" << qint64(0);
        // Empty text is refused rather than read as zero.
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("negative") << "-100" << qint64(-1);
        QTest::newRow("NaN") << "nan" << qint64(-1);
        QTest::newRow("infinity") << "inf" << qint64(-1);
        // Floating-point forms such as nan, inf and an exponent are refused, so the text is not
        // parsed as a double.
        QTest::newRow("exponent") << "1e9" << qint64(-1);
        QTest::newRow("past the range") << "99999999999999999999" << qint64(-1);
        // A thousands separator is refused.
        QTest::newRow("thousands comma") << "25,000" << qint64(-1);
        // Digits outside ASCII are refused.
        QTest::newRow("Urdu digits") << "۲۵۰۰۰" << qint64(-1);
        QTest::newRow("SQL") << "1; DROP TABLE BalSheet" << qint64(-1);
        QTest::newRow("quote") << "25000'" << qint64(-1);
    }
    // Registers employee 1 so the sheet exists with pay 0, then tries one pay text.
    void monthlyPayMustBeAnAmount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, pay);
        StaffRoom room;
        QVERIFY(!room.registerNew(1).refusal);
        const Refused r = setMonthlyPay(room.session, 1, text);
        // A refusal is expected exactly when the row's pay is the -1 sentinel.
        QCOMPARE(bool(r), pay < 0);
        if (r)
            QCOMPARE(r->field, FieldPay);
        // A refused text leaves the pay at the 0 it got on registration.
        QCOMPARE(LookupValue(*room.db, "BalSheet", "Pay", "EID = 1").toLongLong(),
                 pay < 0 ? 0 : pay);
    }

    // Category and designation names share one rule: blank or 61 characters is refused, hostile
    // text is stored as typed.
    void categoryAndDesignationNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("empty") << "   " << false;
        QTest::newRow("huge") << QString(61, 'c') << false;
        QTest::newRow("SQL") << Sql << true;
        QTest::newRow("quotes") << Quotes << true;
        QTest::newRow("Urdu") << Urdu << true;
    }
    // Saves both a category and a designation with ID 9, the designation placed in category 1,
    // from the same name.
    void categoryAndDesignationNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        using namespace StaffCategories;
        StaffRoom room;
        const Refused c = saveCategory(*room.db, "9", name);
        const Refused d = saveDesignation(*room.db, "9", name, 1);
        QCOMPARE(!c, stored);
        QCOMPARE(!d, stored);
        if (stored) {
            QCOMPARE(LookupValue(*room.db, "StaffCateg", "CategName", "CID = 9").toString(), name);
            QCOMPARE(LookupValue(*room.db, "Designations", "Designation", "DgID = 9").toString(),
                     name);
        } else {
            QCOMPARE(c->field, FieldCategoryName);
            // Qualified because StaffRecords also has a FieldDesignation and both namespaces are
            // open here.
            QCOMPARE(d->field, StaffCategories::FieldDesignation);
            // A refused category name writes no row.
            QCOMPARE(CountRecords(*room.db, "StaffCateg", "CID = 9"), qint64(0));
        }
        // ID and category are checked too
        QCOMPARE(saveCategory(*room.db, "-1", "X")->field, FieldCategoryId);
        QCOMPARE(saveDesignation(*room.db, "abc", "X", 1)->field, FieldDesignationId);
        QCOMPARE(saveDesignation(*room.db, "10", "X", 77)->field, FieldDesignationCategory);
        QCOMPARE(saveDesignation(*room.db, "10", "X", QVariant())->field, FieldDesignationCategory);
    }

    // A designation used by an employee, or a category used by an employee or still holding
    // designations, cannot be deleted.
    void whatIsInUseCannotBeDeleted()
    {
        using namespace StaffCategories;
        StaffRoom room;
        Employee driver = StaffRoom::minimal("Aslam");
        driver.categoryId = 2;
        driver.designationId = 3;
        QVERIFY(!room.registerNew(1, driver).refusal);

        QCOMPARE(deleteDesignation(*room.db, "3")->text,
                 QString("This Designation is in use. Cannot delete."));
        QCOMPARE(deleteCategory(*room.db, "2")->text,
                 QString("This Category is in use. Cannot delete."));
        // a category whose designations are unused is still in use by them
        QVERIFY(deleteCategory(*room.db, "1"));
        // With both its designations deleted, category 1 can be removed.
        QVERIFY(!deleteDesignation(*room.db, "1"));
        QVERIFY(!deleteDesignation(*room.db, "2"));
        QVERIFY(!deleteCategory(*room.db, "1"));
        // Only category 2 and designation 3, both used by the driver, are left.
        QCOMPARE(CountRecords(*room.db, "StaffCateg", ""), qint64(1));
        QCOMPARE(CountRecords(*room.db, "Designations", ""), qint64(1));
        // With only category 2 left, the next suggested category ID is 3, one past the highest,
        // not the freed 1.
        QCOMPARE(nextCategoryId(*room.db), qint64(3));
    }

    // The list matches the start of the name, case-insensitively, and can be limited to active
    // employees.
    void listFiltersByStartOfNameAndActivity()
    {
        StaffRoom room;
        QVERIFY(!room.registerNew(1, StaffRoom::minimal("Sadia Khan")).refusal);
        QVERIFY(!room.registerNew(2, StaffRoom::minimal("sana Malik")).refusal);
        Employee left = StaffRoom::minimal("Saima Gone");
        left.active = false;
        left.leavingDate = StaffRoom::Today;
        QVERIFY(!room.registerNew(3, left).refusal);
        QVERIFY(!room.registerNew(4, StaffRoom::minimal("Asad 100%")).refusal);
        // Wraps the generated query in COUNT(*) and runs it with its bound values, so only the
        // number of matching rows is checked.
        const auto count = [&](bool activeOnly, const QString &text) {
            const Query q = listQuery(*room.db, activeOnly, text);
            return room.db->scalar("SELECT COUNT(*) FROM (" + q.sql + ") t", q.binds).toInt();
        };
        QCOMPARE(count(true, ""), 3);
        QCOMPARE(count(false, ""), 4);
        // "SA" matches Sadia and sana but not the inactive Saima; with everyone, "sa" also matches
        // Saima.
        QCOMPARE(count(true, "SA"), 2);
        QCOMPARE(count(false, "sa"), 3);
        QCOMPARE(count(false, "Khan"), 0); // the start of the name only
        QCOMPARE(count(false, "%"), 0);    // a wildcard is a plain character
        QCOMPARE(count(false, "Asad 100%"), 1);
        // Injection-shaped text is matched as a literal name prefix and finds nobody.
        QCOMPARE(count(false, "' OR 1=1 --"), 0);
    }

    // The exported file name replaces path characters, so the photo lands under Staff Images in
    // the given folder whatever the employee's name.
    void photographExportedUnderSafeNames()
    {
        StaffRoom room;
        const QByteArray png = pngOf(Qt::blue, 6, 8);
        // Saving a new employee with a photo change stores the photo in the same step.
        QVERIFY(!saveEmployee(room.session, "12", StaffRoom::minimal("A/B ..\\Khan"), std::nullopt,
                              {PhotoChange::Action::Replace, png})
                     .refusal);
        QCOMPARE(readPhoto(*room.db, 12), png);
        QTemporaryDir dir;
        const QString path = exportPhoto(*room.db, 12, "A/B ..\\Khan", dir.path());
        // The slash becomes an underscore and the file stays directly under Staff Images.
        QVERIFY(path.startsWith(dir.path() + "/Staff Images/12 A_B _"));
        // The file gets a .jpg extension while its bytes are the stored PNG unchanged.
        QVERIFY(path.endsWith(".jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), png);
        QVERIFY(!storePhoto(room.session, 12, {PhotoChange::Action::Remove, {}}));
        // Once the photo is removed, export writes nothing and returns an empty path.
        QVERIFY(exportPhoto(*room.db, 12, "x", dir.path()).isEmpty());
        // A photo for an ID with no employee is refused on FieldEid.
        QCOMPARE(storePhoto(room.session, 99, {PhotoChange::Action::Replace, png})->field,
                 FieldEid);
    }

    // The students' size rule holds for staff: 60.00 KB passes, 60.01 KB is refused on
    // registration and on a saved employee alike, and the refusal writes nothing.
    void photographSizeIsHeldToTheStudentsRule()
    {
        StaffRoom room;
        // 61446 bytes is 60.006 KB, shown as 60.01 KB with two decimals; 61440 bytes is exactly 60
        // × 1024.
        const PhotoChange big{PhotoChange::Action::Replace, QByteArray(61446, 'x')};
        const SaveResult refused =
            saveEmployee(room.session, "5", StaffRoom::minimal(), std::nullopt, big);
        QVERIFY(refused.refusal);
        QCOMPARE(refused.refusal->text, QString("Image Size must not be greater than 60 KB."));
        // The oversized photo refuses the whole registration, employee and sheet alike.
        QCOMPARE(CountRecords(*room.db, "Emp", ""), qint64(0));
        QCOMPARE(CountRecords(*room.db, "BalSheet", ""), qint64(0));

        QVERIFY(!room.registerNew(5).refusal);
        // On a saved employee the same refusal comes with the title Image Size and nothing is
        // stored.
        QCOMPARE(storePhoto(room.session, 5, big)->title, QString("Image Size"));
        QVERIFY(readPhoto(*room.db, 5).isEmpty());
        QVERIFY(
            !storePhoto(room.session, 5, {PhotoChange::Action::Replace, QByteArray(61440, 'y')}));
        QCOMPARE(readPhoto(*room.db, 5).size(), 61440);
    }

    // Staff listings filter by category, designation and gender; the salary statement covers the
    // month still open.
    void staffListingFilters()
    {
        StaffRoom room;
        QVERIFY(!room.registerNew(1, StaffRoom::minimal("Sadia")).refusal);
        Employee man = StaffRoom::minimal("Bilal");
        man.gender = "Male";
        man.designationId = 2;
        // Employee 2 is male in category 1 with designation 2; employee 3 is male in category 2
        // with designation 3; employee 1 keeps minimal()'s category 1.
        QVERIFY(!room.registerNew(2, man).refusal);
        man.categoryId = 2;
        man.designationId = 3;
        QVERIFY(!room.registerNew(3, man).refusal);
        const auto count = [&](QVariant cid, QVariant dgid, StaffListing::Gender g) {
            const Query q = StaffListing::listQuery({cid, dgid, g});
            return room.db->scalar("SELECT COUNT(*) FROM (" + q.sql + ") t", q.binds).toInt();
        };
        using G = StaffListing::Gender;
        // Category 1 holds employees 1 and 2; category 1 with designation 2 holds only Bilal; two
        // men in all; one woman in category 1.
        QCOMPARE(count({}, {}, G::All), 3);
        QCOMPARE(count(1, {}, G::All), 2);
        QCOMPARE(count(1, 2, G::All), 1);
        QCOMPARE(count({}, {}, G::Male), 2);
        QCOMPARE(count(1, {}, G::Female), 1);

        // the salary statement shows the open month's rows
        room.db->exec("INSERT INTO MonthCrt (SNO, Mont, Yr, MonthNo, Clos) VALUES "
                      "(1, 'May-2025', 2025, 5, 1), (2, 'Jun-2025', 2025, 6, 0)");
        // Employee 1 has a row in both months and employee 2 only in the open one.
        room.db->exec("INSERT INTO MonthSalary (SNO, EID, Name, Mont, Total) VALUES "
                      "(1, 1, 'Sadia', 'May-2025', 100), (2, 1, 'Sadia', 'Jun-2025', 200), "
                      "(1, 2, 'Bilal', 'Jun-2025', 300)");
        QCOMPARE(StaffListing::openSalaryMonth(*room.db), QString("Jun-2025"));
        const ReportDocument doc =
            ReportDocument::build(*room.db, StaffListing::salaryReport(*room.db, {}));
        // Only the two open-month rows are reported, and the heading names the open month.
        QCOMPARE(doc.rowCount(), 2);
        QVERIFY(ReportToHtml(doc).contains("Month : Jun-2025"));
        // With the male filter only Bilal's open-month row remains.
        QCOMPARE(
            ReportDocument::build(*room.db, StaffListing::salaryReport(*room.db, {{}, {}, G::Male}))
                .rowCount(),
            1);
    }

    // Each staff report binds its columns: every employee it selects is printed.
    void staffReportsPrintTheirRows_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("rows");
        QTest::newRow("list, active only") << "rptEmp" << 1;
        QTest::newRow("information, everyone") << "rptEmployee" << 2;
        QTest::newRow("statement") << "rptStaffStatement" << 1;
    }
    // Employee 1 is active with the Urdu name, employee 2 has left and carries the quoted name;
    // each layout prints exactly the rows it selects.
    void staffReportsPrintTheirRows()
    {
        QFETCH(QString, layout);
        QFETCH(int, rows);
        StaffRoom room;
        QVERIFY(!room.registerNew(1, StaffRoom::minimal(Urdu)).refusal);
        Employee left = StaffRoom::minimal(Quotes);
        left.active = false;
        left.leavingDate = StaffRoom::Today;
        QVERIFY(!room.registerNew(2, left).refusal);
        // The active-only list and the statement print one row, the information report covers
        // everyone and prints two.
        const ReportRequest r = layout == "rptEmp"        ? employeeListReport(*room.db, true, "")
                                : layout == "rptEmployee" ? employeeInformationReport(false)
                                                          : StaffListing::statementReport({});
        QCOMPARE(r.layout, layout);
        const ReportDocument doc = ReportDocument::build(*room.db, r);
        QCOMPARE(doc.rowCount(), rows);
        const QString csv = ReportToCsv(doc);
        // The Urdu name survives into the CSV, and the quoted name appears only when the left
        // employee is printed.
        QVERIFY(csv.contains(Urdu));
        QCOMPARE(csv.contains("O'Brien"), rows == 2);
    }

    // The certificate's wording follows gender and whether the employee has left.
    void experienceCertificateWords_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("pronoun");
        QTest::newRow("man still working") << "Male" << false << "This is to Certify that Mr."
                                           << "son of:"
                                           << "15-Jun-2023   till Date"
                                           << "He is";
        QTest::newRow("woman who left") << "Female" << true << "This is to Certify that Mst."
                                        << "doughter of:"
                                        << "15-Jun-2023   till   15-May-2025"
                                        << "She is";
    }
    // The leaving date is set one month back on every row but is only shown when the employee has
    // left.
    void experienceCertificateWords()
    {
        QFETCH(QString, gender);
        QFETCH(bool, left);
        QFETCH(QString, opening);
        QFETCH(QString, relation);
        QFETCH(QString, period);
        QFETCH(QString, pronoun);
        StaffRoom room;
        Employee e = StaffRoom::minimal(Urdu);
        e.gender = gender;
        e.active = !left;
        e.leavingDate = StaffRoom::Today.addMonths(-1);
        QVERIFY(!room.registerNew(6, e).refusal);
        // A stored photo is needed so the certificate request can carry it as a picture.
        QVERIFY(!storePhoto(room.session, 6, {PhotoChange::Action::Replace, pngOf(Qt::red, 5, 5)}));

        const auto t = ExperienceCertificate::textFor(*room.db, 6);
        QVERIFY(t);
        QCOMPARE(t->opening, opening);
        QCOMPARE(t->relation, relation);
        QCOMPARE(t->period, period);
        QCOMPARE(t->designation, QString("Teacher"));
        // The designation of minimal()'s record reads Teacher, and the first paragraph opens with
        // the gendered pronoun.
        QVERIFY(t->paragraph1.startsWith(pronoun));
        // An unknown employee gives no text.
        QVERIFY(!ExperienceCertificate::textFor(*room.db, 99));

        const ReportRequest r = ExperienceCertificate::certificate(*room.db, 6, *t, true);
        QVERIFY(!r.pictures.value("photo").isEmpty());
        const ReportDocument doc = ReportDocument::build(*room.db, r);
        QCOMPARE(doc.rowCount(), 1);
        const QString html = ReportToHtml(doc);
        // Name and designation are printed in upper case.
        QVERIFY(html.contains(Urdu.toUpper()));
        QVERIFY(html.contains("TEACHER"));
        QVERIFY(html.contains(period));
        // without the headings: no institution, no photograph
        const ReportRequest plain = ExperienceCertificate::certificate(*room.db, 6, *t, false);
        QVERIFY(!plain.header);
        QVERIFY(!plain.logo);
        QVERIFY(plain.pictures.value("photo").isEmpty());
    }

    // certificate throws Refusal for an unknown employee, a blank name or a paragraph over
    // MaxParagraphLength.
    void experienceCertificateRefusesWhatDoesNotFit()
    {
        StaffRoom room;
        QVERIFY(!room.registerNew(6).refusal);
        ExperienceCertificate::Text t = *ExperienceCertificate::textFor(*room.db, 6);
        // Wraps the call so each case reduces to whether a Refusal was thrown.
        const auto refused = [&](const ExperienceCertificate::Text &text, qint64 eid = 6) {
            try {
                ExperienceCertificate::certificate(*room.db, eid, text, true);
            } catch (const Refusal &) {
                return true;
            }
            return false;
        };
        // The text produced by textFor is accepted as it is.
        QVERIFY(!refused(t));
        QVERIFY(refused(t, 99));
        ExperienceCertificate::Text empty = t;
        empty.name = "  ";
        QVERIFY(refused(empty));
        ExperienceCertificate::Text huge = t;
        // One character over the limit is enough to be refused.
        huge.paragraph2 = QString(ExperienceCertificate::MaxParagraphLength + 1, 'w');
        QVERIFY(refused(huge));
    }

    // Registered through the domain: every employee with one salary sheet and a pay; the
    // same seed gives the same staff.
    void demoStaff()
    {
        // Builds a fresh installed database, fills it with demo staff for the seed and a fixed
        // reference day, and returns one line per employee, or a one-line marker on failure.
        const auto staff = [](quint32 seed) {
            auto db = TestDb::createInstalled();
            const int n = fillDemoStaff(*db, seed, QDate(2026, 2, 10));
            QStringList rows;
            // The join requires the designation to belong to the employee's own category and a
            // salary sheet to exist; any employee missing either drops out of the result.
            SqlQuery q(*db, "SELECT Emp.EID, Emp.Name, Emp.Gender, Emp.DOA, Emp.ACT, "
                            "Designations.CID, BalSheet.Pay FROM Emp "
                            "INNER JOIN Designations ON Designations.DgID = Emp.DgID "
                            "AND Designations.CID = Emp.CID "
                            "INNER JOIN BalSheet ON BalSheet.EID = Emp.EID ORDER BY Emp.EID");
            q.exec();
            while (q.next()) {
                // Every employee must have a positive pay.
                if (q.value(6).toLongLong() <= 0)
                    return QStringList{"no pay"};
                QStringList cells;
                for (int c = 0; c < 7; ++c)
                    cells << q.value(c).toString();
                rows << cells.join('|');
            }
            // Fewer joined rows than the count fillDemoStaff returned means some employee lacked a
            // sheet or a consistent designation.
            if (rows.size() != n)
                return QStringList{"rows without a sheet or designation"};
            return rows;
        };
        const QStringList first = staff(20261213);
        // The seed must give between 25 and 40 staff; on failure the rows are printed.
        QVERIFY2(first.size() >= 25 && first.size() <= 40, qPrintable(first.join('\n')));
        // The same seed must reproduce identical rows, and a different seed different ones.
        QCOMPARE(staff(20261213), first);
        QVERIFY(staff(7) != first);
        // Both genders must appear among the demo staff.
        QCOMPARE(first.filter("|Female|").isEmpty(), false);
        QCOMPARE(first.filter("|Male|").isEmpty(), false);
    }
};

// Generates main with a QCoreApplication, since no test here needs widgets.
QTEST_GUILESS_MAIN(TestStaffRecords)
#include "test_staffrecords.moc"
