/*
 * Exercises InstitutionInfo against a freshly installed test database, checking each result both
 * through the class's own readers and by reading the info table directly with LookupValue and
 * CountRecords. Saved details are read back and turned into two title lines in LocalSettings.
 * Missing form and option rows are rebuilt with their labels. Picture files are stored as blobs,
 * copied under a fixed name into a folder, and exported again. School code and registration tag
 * are checked by loading a fresh Session, and the edit and SMS rights are derived from two
 * sections of CurRights.
 */
#include "Require.h"
#include "TestDb.h"
#include "core/InstitutionInfo.h"
#include "core/LocalSettings.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/pictures/Pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads one column of the info row whose SNO equals sno, so each write is checked independently of
// the InstitutionInfo reader that matches it.
QVariant infoCell(Database &db, int sno, const char *column)
{
    return LookupValue(db, QStringLiteral("info"), QString::fromLatin1(column),
                       QStringLiteral("SNO = ?"), {sno});
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare the same here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// REQUIRE stops the test if the file can't be created; an empty bytes array still leaves a
// zero-length file, which emptyPictureFileStoresNothing relies on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    REQUIRE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds a repeatable byte pattern that differs per seed, e.g. seed 2 starts 2, 15, 28 and wraps
// modulo 256; since 13 is odd, any 256 consecutive bytes hold every value, zero included.
QByteArray binary(int size, int seed)
{
    // Qt::Uninitialized skips zero-filling because the loop overwrites every byte.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + seed) % 256);
    return b;
}
} // namespace

class TestInstitutionInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test in this class.
    void initTestCase() { TestDb::requireEngine(); }

    void detailsSaveAndReadBack()
    {
        // Each test builds its own installed database, so no state carries over between tests.
        auto db = TestDb::createInstalled();
        InstitutionInfo info(*db);
        InstitutionInfo::Details d;
        // Outer spaces plus quote and apostrophe characters check that the name is trimmed and
        // that quotes survive the write; the readback expects only the outer spaces gone.
        d.name = QStringLiteral("  St. Mary's \"Model\" School ");
        d.head = QStringLiteral("O'Brien");
        d.contact = QStringLiteral("042-111");
        d.headContact = QStringLiteral("0300-1");
        d.address = QStringLiteral("12 Mall Road");
        d.type = QStringLiteral("High");
        d.website = QStringLiteral("school.example");
        d.email = QStringLiteral("office@school.example");
        d.city = QStringLiteral("Riverton");
        info.saveDetails(d);

        // A second InstitutionInfo reads back, so the values come from the table and not from
        // anything the saving object kept.
        const InstitutionInfo::Details back = InstitutionInfo(*db).readDetails();
        QCOMPARE(back.name, QStringLiteral("St. Mary's \"Model\" School"));
        QCOMPARE(back.head, d.head);
        QCOMPARE(back.contact, d.contact);
        QCOMPARE(back.headContact, d.headContact);
        QCOMPARE(back.address, d.address);
        QCOMPARE(back.type, d.type);
        QCOMPARE(back.website, d.website);
        QCOMPARE(back.email, d.email);
        QCOMPARE(back.city, d.city);
        // the rows the login reads
        QCOMPARE(infoCell(*db, 2, "Valu").toString(), back.name);
        QCOMPARE(infoCell(*db, 4, "Valu").toString(), d.contact);
        QCOMPARE(infoCell(*db, 19, "Valu").toString(), d.city);

        QTemporaryDir dir;
        LocalSettings settings(dir.filePath(QStringLiteral("local.ini")));
        info.writeTitleLines(settings, QStringLiteral(", City : "));
        QCOMPARE(settings.titleLine1(), back.name);
        QCOMPARE(settings.titleLine2(), QStringLiteral("12 Mall Road, City : Riverton"));
    }

    void blankNameWritesNothing()
    {
        auto db = TestDb::createInstalled();
        InstitutionInfo::Details d;
        // Only spaces is blank after trimming, so saveDetails must throw Refusal; row 19 staying
        // null shows the city was not written either, so nothing is saved before the name is
        // checked.
        d.name = QStringLiteral("   ");
        d.city = QStringLiteral("Riverton");
        QVERIFY_THROWS_EXCEPTION(Refusal, InstitutionInfo(*db).saveDetails(d));
        QVERIFY(infoCell(*db, 19, "Valu").isNull());
    }

    void missingRowsAreCreated_data()
    {
        // Each row deletes a different set of info rows before ensureFormRows runs: all of them,
        // rows 1 to 3, or scattered rows 5, 12 and 20.
        QTest::addColumn<QString>("deleteWhere");
        QTest::newRow("empty table") << "SNO > 0";
        QTest::newRow("rows 1 to 3 gone, 21 to 27 kept") << "SNO <= 3";
        QTest::newRow("gaps") << "SNO IN (5, 12, 20)";
    }

    void missingRowsAreCreated()
    {
        QFETCH(QString, deleteWhere);
        auto db = TestDb::createInstalled();
        // Marks rows 4 and 24 so the test can tell afterwards whether rows that already existed
        // were kept rather than rewritten.
        db->exec(QStringLiteral("UPDATE info SET Valu = 'kept' WHERE SNO IN (4, 24)"));
        db->exec(QStringLiteral("DELETE FROM info WHERE ") + deleteWhere);
        // The count of rows above 20 is taken after the delete, so the check below shows
        // ensureFormRows neither adds nor removes them.
        const qint64 above20 =
            CountRecords(*db, QStringLiteral("info"), QStringLiteral("SNO > 20"));

        InstitutionInfo(*db).ensureFormRows();

        // Rows 1 to 20 must all exist again with their Des labels; row 12's label is a single
        // space.
        QCOMPARE(CountRecords(*db, QStringLiteral("info"), QStringLiteral("SNO BETWEEN 1 AND 20")),
                 20);
        QCOMPARE(CountRecords(*db, QStringLiteral("info"), QStringLiteral("SNO > 20")), above20);
        QCOMPARE(infoCell(*db, 1, "Des").toString(), QStringLiteral("Logo"));
        QCOMPARE(infoCell(*db, 3, "Des").toString(), QStringLiteral("Head Name"));
        QCOMPARE(infoCell(*db, 9, "Des").toString(), QStringLiteral("email"));
        QCOMPARE(infoCell(*db, 12, "Des").toString(), QStringLiteral(" "));
        // Row 4 survives every case but the empty table, and its marked value must stay, so rows
        // already present are not overwritten.
        if (deleteWhere != QLatin1String("SNO > 0"))
            QCOMPARE(infoCell(*db, 4, "Valu").toString(), QStringLiteral("kept"));
    }

    void pictureFileIsStoredAndCopied_data()
    {
        // row is the info SNO the picture goes to, and fixedName is the file name it is copied
        // under, whatever the chosen file was called.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("fixedName");
        QTest::newRow("logo") << 1 << "SchoolMono.jpg";
        QTest::newRow("principal") << 2 << "Principal.jpg";
        QTest::newRow("controller") << 5 << "ExamCont.jpg";
        QTest::newRow("heading") << 6 << "SLCHeading.jpg";
    }

    void pictureFileIsStoredAndCopied()
    {
        QFETCH(int, row);
        QFETCH(QString, fixedName);
        auto db = TestDb::createInstalled();
        // Deleting the target row first checks that storePictureFile creates the row when it is
        // missing.
        db->exec(QStringLiteral("DELETE FROM info WHERE SNO = ?"), {row});
        QTemporaryDir source, folder;
        // A .png name with spaces shows the copy takes the fixed .jpg name regardless of the
        // source's name and extension.
        const QString chosen = source.filePath(QStringLiteral("scan of it.png"));
        const QByteArray bytes = binary(5000, row);
        writeFile(chosen, bytes);

        InstitutionInfo info(*db);
        QVERIFY(info.storePictureFile(row, chosen, folder.path()));

        QCOMPARE(info.picture(row), bytes);
        QCOMPARE(infoCell(*db, row, "FileLength").toInt(), 5000);
        // The folder must hold exactly one file, and the chosen source file must be left
        // unchanged.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{fixedName});
        QCOMPARE(fileBytes(QDir(folder.path()).filePath(fixedName)), bytes);
        QCOMPARE(fileBytes(chosen), bytes);
        QCOMPARE(InstitutionInfo::existingPictureFile(row, folder.path()),
                 QDir(folder.path()).filePath(fixedName));
        // Row 1 was deleted above, so its Logo label must come back when storePictureFile
        // recreates the row.
        if (row == 1)
            QCOMPARE(infoCell(*db, 1, "Des").toString(), QStringLiteral("Logo"));
    }

    void emptyPictureFileStoresNothing()
    {
        auto db = TestDb::createInstalled();
        QTemporaryDir source, folder;
        const QString empty = source.filePath(QStringLiteral("empty.jpg"));
        // A zero-byte file makes storePictureFile return false, store no blob and copy nothing; a
        // path that doesn't exist throws std::runtime_error instead.
        writeFile(empty, {});
        InstitutionInfo info(*db);
        QVERIFY(!info.storePictureFile(2, empty, folder.path()));
        QVERIFY(info.picture(2).isEmpty());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            info.storePictureFile(2, source.filePath(QStringLiteral("gone.jpg")), folder.path()));
    }

    void storedPicturesAreExported()
    {
        auto db = TestDb::createInstalled();
        const QByteArray principal = binary(300, 2), heading = binary(400, 6);
        // Only rows 2 and 6 get pictures, so exportPictures should return 2 and write only their
        // fixed names.
        StorePicture(*db, principal, QStringLiteral("info"), QStringLiteral("SNO"), 2);
        StorePicture(*db, heading, QStringLiteral("info"), QStringLiteral("SNO"), 6);
        QTemporaryDir dir;
        // The Institution subfolder doesn't exist yet, so exportPictures has to create it before
        // writing.
        const QString folder = dir.filePath(QStringLiteral("Institution"));

        QCOMPARE(InstitutionInfo(*db).exportPictures(folder), 2);

        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("Principal.jpg"), QStringLiteral("SLCHeading.jpg")}));
        QCOMPARE(fileBytes(QDir(folder).filePath(QStringLiteral("Principal.jpg"))), principal);
        QCOMPARE(fileBytes(QDir(folder).filePath(QStringLiteral("SLCHeading.jpg"))), heading);
    }

    void olderPictureNamesAreShown()
    {
        QTemporaryDir folder;
        // A .gif under the controller's base name is still found, so the lookup is not limited to
        // .jpg; row 4 finds nothing in the folder and yields an empty string.
        writeFile(folder.filePath(QStringLiteral("ExamCont.gif")), "GIF89a");
        QCOMPARE(InstitutionInfo::existingPictureFile(5, folder.path()),
                 folder.filePath(QStringLiteral("ExamCont.gif")));
        QVERIFY(InstitutionInfo::existingPictureFile(4, folder.path()).isEmpty());
    }

    void schoolCodeAndRegTagUpdateTheSession()
    {
        auto db = TestDb::createInstalled();
        Session session(*db);
        session.loadGlobals();
        InstitutionInfo info(*db);
        // A freshly installed database starts with the tag LGSS.
        QCOMPARE(info.regTag(), QStringLiteral("LGSS"));

        info.setSchoolCode(23, session);
        // Surrounding spaces are trimmed before the tag is kept, and both setters update the
        // session passed in.
        info.setRegTag(QStringLiteral("  MSL "), session);
        QCOMPARE(session.SchoolCode, 23);
        QCOMPARE(session.RegTag, QStringLiteral("MSL"));

        info.setRegTag(QStringLiteral("   "), session); // blank: kept
        // A second Session loading globals shows the code and tag reached the database, and that
        // the blank tag left the stored one unchanged.
        Session fresh(*db);
        fresh.loadGlobals();
        QCOMPARE(fresh.SchoolCode, 23);
        QCOMPARE(fresh.RegTag, QStringLiteral("MSL"));
    }

    void optionRowsGetTheirDefaults()
    {
        auto db = TestDb::createInstalled();
        // Deleting rows 26 and 27 checks that prepareOptionRows recreates them with their default
        // labels, the reminder off and the note "..".
        db->exec(QStringLiteral("DELETE FROM info WHERE SNO IN (26, 27)"));
        InstitutionInfo info(*db);
        info.prepareOptionRows();
        QCOMPARE(infoCell(*db, 26, "Des").toString(), QStringLiteral("Data File 1"));
        QCOMPARE(infoCell(*db, 27, "Des").toString(), QStringLiteral("Data File 2"));
        QVERIFY(!info.useReminderNote());
        QCOMPARE(info.reminderNote(), QStringLiteral(".."));

        info.setUseReminderNote(true);
        info.setReminderNote(QStringLiteral(" Pay before the 10th, don't wait "));
        info.setReminderNote(QStringLiteral("  ")); // blank: kept
        // Running prepareOptionRows again must not reset values already set, and the blank note
        // before it must not replace the trimmed one.
        info.prepareOptionRows();
        QVERIFY(info.useReminderNote());
        QCOMPARE(info.reminderNote(), QStringLiteral("Pay before the 10th, don't wait"));
    }

    void rights_data()
    {
        // save5 and edit5 fill the first two flags of CurRights[4], save6 and edit6 those of
        // CurRights[5]; the last two flags are always true here.
        QTest::addColumn<bool>("save5");
        QTest::addColumn<bool>("edit5");
        QTest::addColumn<bool>("save6");
        QTest::addColumn<bool>("edit6");
        QTest::addColumn<bool>("mayEdit");
        QTest::addColumn<bool>("maySms");
        QTest::newRow("none") << false << false << false << false << false << false;
        QTest::newRow("save only") << true << false << true << false << false << true;
        QTest::newRow("edit only") << false << true << false << true << false << true;
        // mayEdit is true only when section 4 has both save and edit; maySms is true in these rows
        // when section 5 has either flag set.
        QTest::newRow("both") << true << true << false << false << true << false;
    }

    void rights()
    {
        QFETCH(bool, save5);
        QFETCH(bool, edit5);
        QFETCH(bool, save6);
        QFETCH(bool, edit6);
        QFETCH(bool, mayEdit);
        QFETCH(bool, maySms);
        auto db = TestDb::createInstalled();
        Session s(*db);
        s.CurRights[4] = {save5, edit5, true, true};
        s.CurRights[5] = {save6, edit6, true, true};
        // editRule is checked through Access::refusal: no refusal means editing is allowed.
        QCOMPARE(!Access::refusal(s, InstitutionInfo::editRule()).has_value(), mayEdit);
        QCOMPARE(InstitutionInfo::canSetSmsAlerts(s), maySms);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object, since none of them shows a
// window.
QTEST_GUILESS_MAIN(TestInstitutionInfo)
#include "test_institutioninfo.moc"
