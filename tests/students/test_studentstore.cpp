/*
 * Exercises StudentStore's validation, save, photo, browsing, lookup, delete and export functions
 * against a small fixture school. Each test builds its own SmallSchool and passes its session or
 * database to the store. saveStudent returns a SaveResult holding an optional refusal (title, text
 * and field), whether a new admission took place, and the serial it got. A nullopt last ID
 * argument means a new admission, while an ID means an edit, and the fixture's setRights controls
 * which of the two is allowed. Photo changes and an optional AlsoWrite callback run inside the
 * save, and the tests check that a refusal or a throw leaves no rows behind.
 */
#include "StudentFixture.h"
#include "core/Access.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "students/StudentStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StudentStore;

namespace {
// Reads one column of the Student row with the given STID, bound as a parameter. The tests use it
// to see exactly what a save wrote.
QVariant column(Database &db, qint64 stid, const QString &name)
{
    return LookupValue(db, "Student", name, "STID = ?", {stid});
}
} // namespace

class TestStudentStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void emptyFieldsGetTheOfficeDefaults()
    {
        SmallSchool s;
        // With no existing ID this is an admission under ID "12", and the first admission gets
        // serial 1.
        const SaveResult r = saveStudent(s.session, "12", SmallSchool::minimal(), std::nullopt);
        QVERIFY(!r.refusal);
        QVERIFY(r.admitted);
        QCOMPARE(r.sno, qint64(1));

        // The comparisons are exact, so the defaults that are a single space or ".." must match
        // character for character. ADNo1 takes the student ID text, and Guardian is expected to
        // equal the father name that minimal() supplies.
        const QHash<QString, QString> expected = {{"Address", "abc"},
                                                  {"CellNo", "00"},
                                                  {"Contact", "000"},
                                                  {"CNIC", "000"},
                                                  {"FormB", "000"},
                                                  {"Guardian", "Akram Khan"},
                                                  {"LastSchool", "Nill"},
                                                  {"LastClass", "Nill"},
                                                  {"Remarks", "Nill"},
                                                  {"MName", " "},
                                                  {"GRDContact", " "},
                                                  {"FOccupation", " "},
                                                  {"FQual", " "},
                                                  {"MQual", ".."},
                                                  {"Nationality", "PAKISTANI"},
                                                  {"ADNo1", "12"},
                                                  {"ADNo2", "0"},
                                                  {"ADNo5", "0"},
                                                  {"SchSession", s.session.CurSession}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(column(*s.db, 12, it.key()).toString(), it.value());
        // These numeric columns default to 0, and a newly admitted student is saved active (ACT =
        // 1).
        for (const char *zero : {"BusID", "GID", "Hostel", "Conc", "SmsTmp"})
            QCOMPARE(column(*s.db, 12, zero).toInt(), 0);
        QCOMPARE(column(*s.db, 12, "ACT").toInt(), 1);
        QCOMPARE(column(*s.db, 12, "SNO").toInt(), 1);
        // Guards the SchSession comparison above, which would pass trivially if CurSession were
        // empty.
        QVERIFY(!s.session.CurSession.isEmpty());
    }

    void dateEdges_data()
    {
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<QDate>("doa");
        QTest::addColumn<QString>("refusal");
        const QDate today = SmallSchool::Today;
        // The boundaries are exact. For a today of 15 June 2025, a birth date of 15 June 2023
        // passes, 16 June 2023 is refused, and an admission dated 16 June 2025 is refused.
        QTest::newRow("born exactly two years ago") << today.addMonths(-24) << today << QString();
        // The expected refusal text must match word for word, exactly as written here.
        QTest::newRow("born a day later")
            << today.addMonths(-24).addDays(1) << today
            << "Date of birth must be atleast 2 years ago the current year";
        QTest::newRow("admitted tomorrow") << today.addYears(-5) << today.addDays(1)
                                           << "Date of Admission must less than current Date.";
    }

    void dateEdges()
    {
        QFETCH(QDate, dob);
        QFETCH(QDate, doa);
        QFETCH(QString, refusal);
        SmallSchool s;
        StudentRecord rec = SmallSchool::minimal();
        rec.dob = dob;
        rec.doa = doa;
        const SaveResult r = saveStudent(s.session, "1", rec, std::nullopt);
        // An empty expected text means the save must succeed and write one row. Otherwise the text
        // must match, the title must be "Save", and no row may be written.
        QCOMPARE(r.refusal ? r.refusal->text : QString(), refusal);
        QCOMPARE(CountRecords(*s.db, "Student", ""), qint64(refusal.isEmpty() ? 1 : 0));
        if (r.refusal)
            QCOMPARE(r.refusal->title, QString("Save"));
    }

    // Each row trips one check. In "no name" the father is blank too, so that row only passes if
    // the name is checked before the father.
    void fieldChecksInOrder_data()
    {
        QTest::addColumn<QString>("stid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("father");
        QTest::addColumn<QString>("text");
        QTest::newRow("no id") << ""
                               << "A"
                               << "B"
                               << "Student ID is invalid";
        QTest::newRow("id zero") << "0"
                                 << "A"
                                 << "B"
                                 << "Student ID is invalid";
        // A name made only of spaces counts as invalid, the same as an empty one.
        QTest::newRow("no name") << "5"
                                 << "  "
                                 << ""
                                 << "Student Name is invalid";
        QTest::newRow("no father") << "5"
                                   << "A"
                                   << " "
                                   << "Student Father Name is invalid";
    }

    void fieldChecksInOrder()
    {
        QFETCH(QString, stid);
        QFETCH(QString, name);
        QFETCH(QString, father);
        QFETCH(QString, text);
        SmallSchool s;
        // validate runs the checks without touching the database, taking today's date as an
        // argument.
        const Refused r = validate(stid, SmallSchool::minimal(name, father), SmallSchool::Today);
        QVERIFY(r);
        QCOMPARE(r->text, text);
    }

    void photoSizeEdges_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("accepted");
        // The limit compares the size in KB rounded to two decimals. 61440 / 1024 is exactly
        // 60.00. 61445 / 1024 = 60.0049 still rounds to 60.00, while 61446 / 1024 = 60.0059 rounds
        // to 60.01 and is refused.
        QTest::newRow("60.00 KB exactly") << qint64(61440) << true;
        QTest::newRow("still 60.00 KB to two decimals") << qint64(61445) << true;
        QTest::newRow("60.01 KB") << qint64(61446) << false;
    }

    void photoSizeEdges()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, accepted);
        const Refused r = checkPhotoSize(bytes);
        QCOMPARE(!r, accepted);
        if (r) {
            QCOMPARE(r->title, QString("Image Size"));
            QCOMPARE(r->text, QString("Image Size must not be greater than 60 KB."));
        }

        // the same limit holds when the photograph is saved with the record
        SmallSchool s;
        // The same size is sent as a Replace through saveStudent. An oversized photo refuses the
        // whole save, so neither the photograph nor the student row is stored.
        const PhotoChange photo{PhotoChange::Action::Replace, QByteArray(int(bytes), 'x')};
        const SaveResult saved =
            saveStudent(s.session, "3", SmallSchool::minimal(), std::nullopt, photo);
        QCOMPARE(!saved.refusal, accepted);
        // readPhoto gives empty bytes when no photograph was stored, hence the expected size of 0.
        QCOMPARE(readPhoto(*s.db, 3).size(), accepted ? int(bytes) : 0);
        QCOMPARE(CountRecords(*s.db, "Student", ""), qint64(accepted ? 1 : 0));
    }

    void hostileTextRoundTrips()
    {
        SmallSchool s;
        // Quotes, semicolons and comment markers in the name, father name and address must be
        // stored and read back unchanged. The Student table must still exist afterwards.
        StudentRecord rec =
            SmallSchool::minimal(QStringLiteral("Ali O'Brien"), QStringLiteral("Sam \"; --"));
        rec.address = QStringLiteral("House 'B', \"; DROP TABLE Student; --");
        QVERIFY(!saveStudent(s.session, "7", rec, std::nullopt).refusal);

        const auto loaded = loadStudent(*s.db, 7);
        QVERIFY(loaded);
        QCOMPARE(loaded->name, rec.name);
        QCOMPARE(loaded->fatherName, rec.fatherName);
        QCOMPARE(loaded->address, rec.address);
        // The guardian was not set beyond what minimal() gives, and it loads back equal to the
        // father name.
        QCOMPARE(loaded->guardian, rec.fatherName);
        QVERIFY(s.db->hasTable("Student"));
        // lookupStudentId matches part of a name, here a piece that contains an apostrophe.
        QCOMPARE(lookupStudentId(*s.db, "O'Brien"), std::optional<qint64>(7));
    }

    void saveRightWithoutEditAdmitsButCannotChange()
    {
        SmallSchool s;
        // Judging by the results below, the first flag allows new admissions and the second allows
        // edits of existing students.
        s.setRights(1, {true, false, false, true});
        QVERIFY(!saveStudent(s.session, "1", SmallSchool::minimal(), std::nullopt).refusal);

        StudentRecord changed = SmallSchool::minimal(QStringLiteral("Changed Name"));
        // Passing ID 1 as the last argument makes this an edit of the row just admitted, which the
        // missing edit right refuses.
        const SaveResult r = saveStudent(s.session, "1", changed, qint64(1));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->title, Access::Title);
        QCOMPARE(r.refusal->text, Access::NoEdit);
        QCOMPARE(column(*s.db, 1, "Name").toString(), QString("Ahmed Khan"));

        s.setRights(1, {false, true, false, true});
        QVERIFY(!saveStudent(s.session, "1", changed, qint64(1)).refusal);
        QCOMPARE(column(*s.db, 1, "Name").toString(), QString("Changed Name"));
        // With the first flag now off, a new admission is refused with NoSave and the row count
        // stays at one.
        const SaveResult admit = saveStudent(s.session, "2", SmallSchool::minimal(), std::nullopt);
        QVERIFY(admit.refusal);
        QCOMPARE(admit.refusal->text, Access::NoSave);
        QCOMPARE(CountRecords(*s.db, "Student", ""), qint64(1));
    }

    void anEditKeepsWhatTheFormDoesNotShow()
    {
        SmallSchool s;
        QVERIFY(!saveStudent(s.session, "4", SmallSchool::minimal(), std::nullopt).refusal);
        // Bus, hostel and session are changed directly in the table, behind the form. An edit that
        // loads and resaves the record must keep them.
        s.db->exec("UPDATE Student SET GID = 0, BusID = 3, Hostel = 1, SchSession = 'Old-01' WHERE "
                   "STID = 4");
        StudentRecord rec = *loadStudent(*s.db, 4);
        rec.address = QStringLiteral("New Street");
        const SaveResult r = saveStudent(s.session, "4", rec, qint64(4));
        QVERIFY(!r.refusal);
        // Saving an existing ID is an edit, so admitted stays false and the serial stays 1.
        QVERIFY(!r.admitted);
        QCOMPARE(column(*s.db, 4, "Address").toString(), QString("New Street"));
        QCOMPARE(column(*s.db, 4, "BusID").toInt(), 3);
        QCOMPARE(column(*s.db, 4, "Hostel").toInt(), 1);
        QCOMPARE(column(*s.db, 4, "SchSession").toString(), QString("Old-01"));
        QCOMPARE(column(*s.db, 4, "SNO").toInt(), 1);
    }

    void anotherStudentsIdIsRefused_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("hint");
        // A withdrawn holder's refusal must mention re-admission and the word "withdrawn". An
        // active holder's must mention pressing Enter in the ID field, matched case-insensitively.
        QTest::newRow("withdrawn") << false << "Re-Admission";
        QTest::newRow("on roll") << true << "press Enter in Student ID";
    }

    void anotherStudentsIdIsRefused()
    {
        QFETCH(bool, active);
        QFETCH(QString, hint);
        SmallSchool s;
        s.addStudent(9, 1, active, QStringLiteral("Bilal Ahmed"));

        const SaveResult r = saveStudent(s.session, "9", SmallSchool::minimal(), std::nullopt);
        QVERIFY(r.refusal);
        // The refusal points at the Student ID field and names the student who already holds the
        // ID.
        QCOMPARE(r.refusal->field, FieldStid);
        QVERIFY2(r.refusal->text.contains("Bilal Ahmed"), qPrintable(r.refusal->text));
        QVERIFY2(r.refusal->text.contains(hint, Qt::CaseInsensitive), qPrintable(r.refusal->text));
        QCOMPARE(r.refusal->text.contains("withdrawn"), !active);
        // The existing row stays as it was: still one student, with the same name and ACT value.
        QCOMPARE(CountRecords(*s.db, "Student", ""), qint64(1));
        QCOMPARE(column(*s.db, 9, "Name").toString(), QString("Bilal Ahmed"));
        QCOMPARE(column(*s.db, 9, "ACT").toInt(), active ? 1 : 0);
    }

    void browsingSkipsWithdrawnAndGaps()
    {
        SmallSchool s;
        // serials 1 2 3 5 6; 3 is withdrawn, 4 does not exist
        s.addStudent(11, 1, true);
        s.addStudent(12, 2, true);
        s.addStudent(13, 3, false);
        s.addStudent(15, 5, true);
        s.addStudent(16, 6, true);
        const auto stidOf = [](const std::optional<BrowseStep> &b) {
            return b ? b->stid : qint64(0);
        };

        // Browsing moves by serial and skips gaps and withdrawn students. From serial 2, next
        // jumps over withdrawn 3 and missing 4 to serial 5 (STID 15), and previous from 5 lands on
        // 2 (STID 12).
        QCOMPARE(stidOf(nextStudent(*s.db, 2)), qint64(15));
        QCOMPARE(stidOf(previousStudent(*s.db, 5)), qint64(12));
        // Stepping past either end gives nullopt, which stidOf maps to 0.
        QCOMPARE(stidOf(previousStudent(*s.db, 1)), qint64(0));
        QCOMPARE(stidOf(nextStudent(*s.db, 6)), qint64(0));
        // nextSno lies past the last serial, so stepping back from it reaches the last student,
        // STID 16.
        QCOMPARE(stidOf(previousStudent(*s.db, nextSno(*s.db))), qint64(16));
        // loadStudent returns nothing for a withdrawn student.
        QVERIFY(!loadStudent(*s.db, 13));
    }

    void lookupOpensOnlyOneActiveMatch()
    {
        SmallSchool s;
        s.addStudent(21, 1, true, QStringLiteral("Hamza Ali"));
        s.addStudent(22, 2, true, QStringLiteral("Hamza Raza"));
        s.addStudent(23, 3, false, QStringLiteral("Zain Ali"));
        // An exact ID opens only an active student. Name text matches case-insensitively and in
        // part, and it succeeds only when exactly one active student matches: "raza" finds one,
        // while "Hamza" matches two and returns nothing.
        QCOMPARE(lookupStudentId(*s.db, "21"), std::optional<qint64>(21));
        QCOMPARE(lookupStudentId(*s.db, "23"), std::nullopt);
        QCOMPARE(lookupStudentId(*s.db, "raza"), std::optional<qint64>(22));
        QCOMPARE(lookupStudentId(*s.db, "Hamza"), std::nullopt);
    }

    void oneTransactionForRecordPhotoAndTabs()
    {
        SmallSchool s;
        const PhotoChange photo{PhotoChange::Action::Replace, QByteArray("picture bytes")};
        // The callback writes a Sibling row through the save's own transaction and then throws.
        // Afterwards no student, photo or sibling row may remain, showing all three were rolled
        // back together.
        const AlsoWrite failing = [](Transaction &tx, const StudentRecord &saved, bool admitted) {
            QVERIFY(admitted);
            tx.db().exec("INSERT INTO Sibling (STID, SBGID) VALUES (?, 1)", {saved.stid});
            throw std::runtime_error("tab failed");
        };
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            saveStudent(s.session, "5", SmallSchool::minimal(), std::nullopt, photo, failing));
        QCOMPARE(CountRecords(*s.db, "Student", ""), qint64(0));
        QCOMPARE(CountRecords(*s.db, "StdPic", ""), qint64(0));
        QCOMPARE(CountRecords(*s.db, "Sibling", ""), qint64(0));

        // The same ID saves cleanly after the rollback, which shows that nothing was left holding
        // it.
        QVERIFY(!saveStudent(s.session, "5", SmallSchool::minimal(), std::nullopt, photo).refusal);
        QCOMPARE(readPhoto(*s.db, 5), QByteArray("picture bytes"));
        // An edit carrying a Remove change deletes the stored photograph.
        QVERIFY(!saveStudent(s.session, "5", *loadStudent(*s.db, 5), qint64(5),
                             {PhotoChange::Action::Remove, {}})
                     .refusal);
        QVERIFY(readPhoto(*s.db, 5).isEmpty());
    }

    // Add Image and Delete Image on a saved student write at once, alone.
    void photoOfASavedStudentChangesAtOnce()
    {
        SmallSchool s;
        s.addStudent(5, 1, true);
        s.addStudent(6, 2, false);
        const PhotoChange photo{PhotoChange::Action::Replace, QByteArray("picture bytes")};

        // storePhoto returns an empty Refused on success. A second Replace overwrites the
        // photograph rather than adding a second StdPic row.
        QVERIFY(!storePhoto(s.session, 5, photo));
        QCOMPARE(readPhoto(*s.db, 5), QByteArray("picture bytes"));
        QVERIFY(!storePhoto(s.session, 5, {PhotoChange::Action::Replace, QByteArray("newer")}));
        QCOMPARE(readPhoto(*s.db, 5), QByteArray("newer"));
        QCOMPARE(CountRecords(*s.db, "StdPic", ""), qint64(1));

        // A withdrawn student is refused on the ID field, and the unknown ID 99 is refused as
        // well.
        const Refused withdrawn = storePhoto(s.session, 6, photo);
        QVERIFY(withdrawn);
        QCOMPARE(withdrawn->field, FieldStid);
        QVERIFY(storePhoto(s.session, 99, photo));
        // 61446 bytes is the first size over the limit worked out in photoSizeEdges.
        const Refused big =
            storePhoto(s.session, 5, {PhotoChange::Action::Replace, QByteArray(61446, 'x')});
        QVERIFY(big);
        QCOMPARE(big->title, QString("Image Size"));
        // With the second flag off, removing the photograph is refused with NoEdit. The stored
        // bytes stay, and no row appears for any other student.
        s.setRights(1, {true, false, true, true});
        const Refused noEdit = storePhoto(s.session, 5, {PhotoChange::Action::Remove, {}});
        QVERIFY(noEdit);
        QCOMPARE(noEdit->text, Access::NoEdit);
        QCOMPARE(readPhoto(*s.db, 5), QByteArray("newer"));
        QCOMPARE(CountRecords(*s.db, "StdPic", "STID <> 5"), qint64(0));

        // With all rights restored, Remove deletes the only StdPic row.
        s.setRights(1, {true, true, true, true});
        QVERIFY(!storePhoto(s.session, 5, {PhotoChange::Action::Remove, {}}));
        QCOMPARE(CountRecords(*s.db, "StdPic", ""), qint64(0));
    }

    void deleteRefusesMoneyReceived()
    {
        SmallSchool s;
        s.addStudent(31, 1, true);
        s.addStudent(32, 2, true);
        s.db->exec("INSERT INTO MonthFee (STID, SNO, Mont, Total, Rec, Bal) VALUES "
                   "(31, 1, 'Jun-2025', 1000, 1000, 0), (32, 1, 'Jun-2025', 1000, 0, 1000)");
        s.db->exec("INSERT INTO Sibling (STID, SBGID) VALUES (31, 1), (32, 1)");

        // checkDeletable takes the ID as text and refuses one that has no record.
        QCOMPARE(checkDeletable(*s.db, "99")->text, QString("Record does not exists"));
        // Student 31 has money received in a fee month, so deleting is refused with a message that
        // points to withdrawal, and the row stays.
        const Refused paid = deleteStudent(*s.db, 31);
        QVERIFY(paid);
        QVERIFY(paid->text.contains("Withdraw"));
        QCOMPARE(CountRecords(*s.db, "Student", "STID = 31"), qint64(1));

        // Student 32 has only a balance and no money received, so it is deleted together with its
        // fee and sibling rows. Student 31's sibling row in the shared group stays.
        QVERIFY(!deleteStudent(*s.db, 32));
        QCOMPARE(CountRecords(*s.db, "Student", "STID = 32"), qint64(0));
        QCOMPARE(CountRecords(*s.db, "MonthFee", "STID = 32"), qint64(0));
        QCOMPARE(CountRecords(*s.db, "Sibling", "STID = 32"), qint64(0));
        QCOMPARE(CountRecords(*s.db, "Sibling", "STID = 31"), qint64(1));
    }

    void photoFileNamesAreSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // The file name is "(ID-name).jpg". Each '/' and '\\' becomes '_', each ".." collapses to
        // one '_', and so does each of the characters ':"*?<>|'. For example, "../../etc/passwd"
        // becomes four underscores followed by "etc_passwd", while spaces are kept.
        QTest::newRow("plain") << "Ahmed Ali"
                               << "(4-Ahmed Ali).jpg";
        QTest::newRow("separators") << "a/b\\c"
                                    << "(4-a_b_c).jpg";
        QTest::newRow("climbing") << "../../etc/passwd"
                                  << "(4-____etc_passwd).jpg";
        QTest::newRow("dots only") << ".."
                                   << "(4-_).jpg";
        QTest::newRow("odd characters") << "Ali: \"*?<>|\""
                                        << "(4-Ali_ _______).jpg";
    }

    void photoFileNamesAreSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString made = photoFileName(4, name);
        QCOMPARE(made, file);
        // Neither the file name nor the folder name may contain a path separator or "..".
        for (const QString &part : {made, photoFolderName(4, name)}) {
            QVERIFY(!part.contains('/') && !part.contains('\\'));
            QVERIFY(!part.contains(".."));
        }
    }

    void photoExportStaysInItsFolder()
    {
        SmallSchool s;
        const QString name = QStringLiteral("../Evil/Name");
        QVERIFY(!saveStudent(s.session, "8", SmallSchool::minimal(), std::nullopt,
                             {PhotoChange::Action::Replace, QByteArray("JPEGDATA")})
                     .refusal);
        QTemporaryDir base;
        // Even with separators and ".." in the name, the exported file must land under "Student
        // Images" inside the base directory and hold the stored bytes.
        const QString path = exportPhoto(*s.db, 8, name, base.path());
        const QString folder = QDir(base.path()).filePath("Student Images");
        QVERIFY2(QFileInfo(path).absolutePath().startsWith(folder), qPrintable(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("JPEGDATA"));
        // ID 99 has no stored photograph, so nothing is written and the returned path is empty.
        QVERIFY(exportPhoto(*s.db, 99, "Nobody", base.path()).isEmpty());
    }
};

// These tests paint nothing, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestStudentStore)
#include "test_studentstore.moc"
