/*
 * Tests the picture helpers that store image bytes in a table row keyed by one column, read them
 * back, and write student pictures to a folder as numbered jpg files. Each case starts from a
 * fresh installed database. The student, staff and info tables all go through the same
 * StorePicture and ReadPicture calls, with the table and key column passed by name. A picture
 * comes either as bytes or from a file path, and the FileLength column follows the stored byte
 * count. The cases cover replacing, empty input, missing rows, names that are not plain
 * identifiers, and exporting filtered by a condition.
 */
#include "Require.h"
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/pictures/Pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every byte value, so nothing is lost to text or NUL handling.
QByteArray pictureBytes(int size, int seed = 0)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed) % 256);
    return b;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // REQUIRE stops the case when the file cannot be opened, so later checks never read a file
    // that was not set up.
    REQUIRE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void addStudent(Database &db, int stid, int classId)
{
    db.exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name, ClassID) VALUES (?, ?, ?, ?)"),
            {stid, stid, QStringLiteral("Student %1").arg(stid), classId});
}
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void storeAndReplace_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<int>("key");
        QTest::newRow("student") << "StdPic"
                                 << "STID" << 5;
        QTest::newRow("staff") << "EmpPic"
                               << "EID" << 8;
        QTest::newRow("existing info row") << "info"
                                           << "SNO" << 1;
        QTest::newRow("new info row") << "info"
                                      << "SNO" << 40;
    }

    void storeAndReplace()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(int, key);
        auto db = TestDb::createInstalled();
        addStudent(*db, 5, 1);
        const QString cond = keyColumn + QStringLiteral(" = ?");
        // For info rows Des is read first, to show that storing a picture leaves the row's other
        // columns unchanged.
        const QString desBefore = table == QLatin1String("info")
                                      ? LookupValue(*db, table, "Des", cond, {key}).toString()
                                      : QString();

        const QByteArray big = pictureBytes(20000);
        QVERIFY(StorePicture(*db, big, table, keyColumn, key));
        QCOMPARE(ReadPicture(*db, table, keyColumn, key), big);
        QCOMPARE(LookupValue(*db, table, "FileLength", cond, {key}).toInt(), 20000);

        const QByteArray small = pictureBytes(7, 3);
        // A 7-byte picture after a 20000-byte one must replace it whole, with no leftover tail,
        // update FileLength and keep a single row.
        QVERIFY(StorePicture(*db, small, table, keyColumn, key));
        QCOMPARE(ReadPicture(*db, table, keyColumn, key), small);
        QCOMPARE(LookupValue(*db, table, "FileLength", cond, {key}).toInt(), 7);
        QCOMPARE(CountRecords(*db, table, cond, {key}), qint64(1));
        if (table == QLatin1String("info")) // the row's other settings survive
            QCOMPARE(LookupValue(*db, table, "Des", cond, {key}).toString(), desBefore);
    }

    void emptyStoresNothing()
    {
        auto db = TestDb::createInstalled();
        // Empty bytes return false and create no row.
        QVERIFY(!StorePicture(*db, QByteArray(), "EmpPic", "EID", 3));
        QCOMPARE(CountRecords(*db, "EmpPic", "EID = ?", {3}), qint64(0));

        const QByteArray kept = pictureBytes(100);
        QVERIFY(StorePicture(*db, kept, "EmpPic", "EID", 3));
        // Empty bytes over an existing picture also return false and keep the old picture.
        QVERIFY(!StorePicture(*db, QByteArray(), "EmpPic", "EID", 3));
        QCOMPARE(ReadPicture(*db, "EmpPic", "EID", 3), kept);
    }

    void fromFile()
    {
        auto db = TestDb::createInstalled();
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
        writeFile(photo, pictureBytes(12345));
        writeFile(empty, {});

        QVERIFY(StorePicture(*db, photo, "EmpPic", "EID", 1));
        QCOMPARE(ReadPicture(*db, "EmpPic", "EID", 1), pictureBytes(12345));
        // The file form refuses an empty file as it refuses empty bytes, and throws runtime_error
        // for a file that does not exist.
        QVERIFY(!StorePicture(*db, empty, "EmpPic", "EID", 2));
        QCOMPARE(CountRecords(*db, "EmpPic", "EID = ?", {2}), qint64(0));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            StorePicture(*db, dir.filePath(QStringLiteral("missing.jpg")), "EmpPic", "EID", 2));
    }

    void readMissingOrNull()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO EmpPic (EID) VALUES (?)"), {6});
        // A row with a null picture and a key with no row both read as empty bytes.
        QVERIFY(ReadPicture(*db, "EmpPic", "EID", 6).isEmpty());
        QVERIFY(ReadPicture(*db, "EmpPic", "EID", 99).isEmpty());
    }

    void identifiersAreChecked()
    {
        auto db = TestDb::createInstalled();
        // A table or column name that is not a plain identifier throws invalid_argument.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            StorePicture(*db, pictureBytes(10), "EmpPic; DROP TABLE Student", "EID", 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ReadPicture(*db, "EmpPic", "EID = 1 OR 1", 1));
    }

    void exportStudentPictures()
    {
        auto db = TestDb::createInstalled();
        for (int stid : {1, 2, 3, 4})
            addStudent(*db, stid, stid == 3 ? 6 : 5);
        QVERIFY(StorePicture(*db, pictureBytes(300, 1), "StdPic", "STID", 1));
        QVERIFY(StorePicture(*db, pictureBytes(400, 3), "StdPic", "STID", 3));
        db->exec(QStringLiteral("INSERT INTO StdPic (STID) VALUES (?)"), {4}); // no picture
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Student Images"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/1.jpg"), "stale");

        // The class 5 filter matches students 1, 2 and 4, but only 1 has picture bytes, so one
        // file is written and it overwrites the stale 1.jpg.
        QCOMPARE(ExportStudentPictures(*db, QStringLiteral("Student.ClassID = ?"), {5}, folder), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(fileBytes(folder + QStringLiteral("/1.jpg")), pictureBytes(300, 1));

        const QString fresh = dir.filePath(QStringLiteral("new/sub"));
        // An empty condition takes every student, so the missing nested folder is created and
        // 1.jpg and 3.jpg are written.
        QCOMPARE(ExportStudentPictures(*db, QString(), {}, fresh), 2);
        QCOMPARE(QDir(fresh).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("1.jpg"), QStringLiteral("3.jpg")}));
        QCOMPARE(fileBytes(fresh + QStringLiteral("/3.jpg")), pictureBytes(400, 3));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
