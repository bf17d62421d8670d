/*
 * Tests the bulk transfer of pictures between the picture tables and a folder of JPEG files named
 * by ID. Each round trip stores pictures with StorePicture, exports them to a temporary folder,
 * imports that folder into a second database and reads them back with ReadPicture, comparing bytes
 * end to end. The helpers build a distinct byte pattern per seed, read a file back, and list the
 * folder's .jpg names in order. The tests also check the progress callback, both the arguments it
 * receives and that refusing part-way leaves the picture table empty.
 */
#include "TestDb.h"
#include "core/pictures/BulkPictures.h"
#include "core/pictures/Pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fills size bytes with (i * 13 + seed) mod 256, so pictures with different seeds or sizes differ;
// picture(3001, 1) starts 1, 14, 27.
QByteArray picture(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + seed) % 256);
    return b;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file yields an empty array, which then fails the comparison instead
    // of aborting the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList jpgs(const QString &folder)
{
    // Sorted by name so the result can be compared with an ordered expected list.
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}
} // namespace

class TestBulkPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void studentsRoundTrip()
    {
        QTemporaryDir dir;
        // The subfolder does not exist yet, so the export must create it.
        const QString folder = dir.filePath("Student Images");
        auto source = TestDb::createInstalled();
        for (int stid = 1; stid <= 4; ++stid)
            source->exec("INSERT INTO Student (STID, SNO, Name, ACT) VALUES (?, ?, 'S', ?)",
                         {stid, stid, stid != 2 ? 1 : 0});
        // every student's picture goes out, active or not; student 3 has none
        for (int stid : {1, 2, 4})
            QVERIFY(StorePicture(*source, picture(3000 + stid, stid), "StdPic", "STID", stid));
        // Student 2 is inactive yet exported, and student 3 has no picture, which gives 3 files
        // named by STID.
        QCOMPARE(BulkPictures::exportStudents(*source, folder), 3);
        QCOMPARE(jpgs(folder), QStringList({"1.jpg", "2.jpg", "4.jpg"}));
        QCOMPARE(fileBytes(QDir(folder).filePath("4.jpg")), picture(3004, 4));

        // another database: student 1 has an old picture, student 5 has no file
        auto target = TestDb::createInstalled();
        for (int stid : {1, 2, 3, 5})
            target->exec("INSERT INTO Student (STID, SNO, Name) VALUES (?, ?, 'T')", {stid, stid});
        QVERIFY(StorePicture(*target, picture(10, 99), "StdPic", "STID", 1));
        // Stored counts target students that found a file (1 and 2), and missing counts target
        // students without one (3 and 5). File 4.jpg has no student here, so it enters neither
        // count.
        const auto result = BulkPictures::importStudents(*target, folder);
        QCOMPARE(result.stored, 2);
        QCOMPARE(result.missing, 2);
        QCOMPARE(ReadPicture(*target, "StdPic", "STID", 1), picture(3001, 1));
        QCOMPARE(ReadPicture(*target, "StdPic", "STID", 2), picture(3002, 2));
        QVERIFY(ReadPicture(*target, "StdPic", "STID", 3).isEmpty());
        // Two rows, not three: student 1's old picture is replaced rather than kept beside the new
        // one.
        QCOMPARE(target->scalar("SELECT COUNT(*) FROM StdPic").toInt(), 2);
    }

    void stoppedImportKeepsNothing()
    {
        QTemporaryDir dir;
        auto db = TestDb::createInstalled();
        for (int stid = 1; stid <= 3; ++stid) {
            db->exec("INSERT INTO Student (STID, SNO, Name) VALUES (?, ?, 'S')", {stid, stid});
            QFile f(QDir(dir.path()).filePath(QStringLiteral("%1.jpg").arg(stid)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(picture(50, stid));
        }
        // The callback asks to stop once two pictures are done, and the table must still be empty,
        // so pictures stored before stopping are not kept.
        BulkPictures::importStudents(*db, dir.path(), [](int done, int) { return done < 2; });
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM StdPic").toInt(), 0);
    }

    void activeStaffOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Staff Images");
        auto db = TestDb::createInstalled();
        for (int eid = 1; eid <= 3; ++eid) {
            db->exec("INSERT INTO Emp (EID, Name, ACT) VALUES (?, 'E', ?)",
                     {eid, eid != 2 ? 1 : 0});
            QVERIFY(StorePicture(*db, picture(500, eid), "EmpPic", "EID", eid));
        }
        QList<int> seen;
        QCOMPARE(BulkPictures::exportStaff(*db, folder,
                                           [&](int done, int total) {
                                               seen << done << total;
                                               return true;
                                           }),
                 2);
        QCOMPARE(jpgs(folder), QStringList({"1.jpg", "3.jpg"}));
        QCOMPARE(fileBytes(QDir(folder).filePath("3.jpg")), picture(500, 3));
        // Only the two active employees make up the total, and the callback sees done 0 and then
        // 1, never done equal to total.
        QCOMPARE(seen, QList<int>({0, 2, 1, 2}));
    }

    // What the staff download writes, the upload stores back for each employee with a file.
    void staffPhotographsComeBack()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Staff Images");
        auto source = TestDb::createInstalled();
        auto target = TestDb::createInstalled();
        for (int eid = 1; eid <= 3; ++eid) {
            source->exec("INSERT INTO Emp (EID, Name, ACT) VALUES (?, 'E', 1)", {eid});
            target->exec("INSERT INTO Emp (EID, Name, ACT) VALUES (?, 'E', 1)", {eid});
        }
        for (int eid : {1, 3})
            QVERIFY(StorePicture(*source, picture(700, eid), "EmpPic", "EID", eid));
        QVERIFY(StorePicture(*target, picture(10, 9), "EmpPic", "EID", 3));
        QCOMPARE(BulkPictures::exportStaff(*source, folder), 2);
        const auto result = BulkPictures::importStaff(*target, folder);
        QCOMPARE(result.stored, 2);
        // Employee 2 has no file, and employee 3's old picture in the target is overwritten.
        QCOMPARE(result.missing, 1);
        QCOMPARE(ReadPicture(*target, "EmpPic", "EID", 1), picture(700, 1));
        QCOMPARE(ReadPicture(*target, "EmpPic", "EID", 3), picture(700, 3));
        QVERIFY(ReadPicture(*target, "EmpPic", "EID", 2).isEmpty());
        // stopped early, nothing is kept
        auto third = TestDb::createInstalled();
        third->exec("INSERT INTO Emp (EID, Name, ACT) VALUES (1, 'E', 1), (3, 'E', 1)");
        // Refusing once one picture is done must still leave EmpPic empty.
        BulkPictures::importStaff(*third, folder, [](int done, int) { return done < 1; });
        QCOMPARE(third->scalar("SELECT COUNT(*) FROM EmpPic").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBulkPictures)
#include "test_bulkpictures.moc"
