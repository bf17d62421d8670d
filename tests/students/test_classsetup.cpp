/*
 * Exercises the ClassSetup save, delete and numbering functions against a freshly installed
 * database and reads the results back with CountRecords and LookupValue. Each save or delete
 * returns a Refused value that tests false on success; otherwise it carries a title, a text and
 * the field to focus. Each test makes its own database, so the only level present at the start is
 * the one that installation creates.
 */
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "students/ClassSetup.h"

#include <QTest>

using namespace ClassSetup;

class TestClassSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void numbersFollowTheHighest()
    {
        auto db = TestDb::createInstalled();
        QCOMPARE(nextClassId(*db), qint64(1));
        QCOMPARE(nextSectionId(*db), qint64(1));
        QCOMPARE(nextLevelId(*db), qint64(2)); // the first level comes with a new database

        QVERIFY(!saveClass(*db, "7", "Seven", 1));
        // Numbering follows the highest stored number, not the row count: a single class numbered
        // 7 makes the next class number 8.
        QCOMPARE(nextClassId(*db), qint64(8));
        QVERIFY(!saveSection(*db, 7, "4", "A", "Girls"));
        // Section 4, saved under class 7, likewise makes the next section number 5.
        QCOMPARE(nextSectionId(*db), qint64(5));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");

        // Each row names which save to call, its string inputs in argument order, and the expected
        // refusal title, text and field.
        QTest::newRow("level without number")
            << "level" << QStringList{"", "Primary"} << "Null Value"
            << "Enter ELID Please" << FieldLevelId;
        // Six is above the five-level ceiling, so this refusal has its own title rather than the
        // empty-value one.
        QTest::newRow("sixth level") << "level" << QStringList{"6", "Higher"} << "Levels"
                                     << "You cannot add more than 5 levels." << FieldLevelId;
        // A name of only spaces counts as empty.
        QTest::newRow("level without name") << "level" << QStringList{"3", "  "} << "Null Value"
                                            << "Enter Level Name  Please" << FieldLevelName;
        QTest::newRow("class without number")
            << "class" << QStringList{"", "One", "1"} << "Null Value"
            << "Enter ID Please" << FieldClassId;
        QTest::newRow("class without name") << "class" << QStringList{"3", "", "1"} << "Null Value"
                                            << "Enter Class Name  Please" << FieldClassName;
        QTest::newRow("class without level")
            << "class" << QStringList{"3", "Three", ""} << "Null Value"
            << "Enter Levels  Please" << FieldClassLevel;
        QTest::newRow("section without class")
            << "section" << QStringList{"", "1", "A"} << "Null Value"
            << "Enter Class Please" << FieldSectionClass;
        // The section number is present here, so only the blank name is at fault.
        QTest::newRow("section without name")
            << "section" << QStringList{"1", "9", ""} << "Null Value"
            << "Enter Section Name  Please" << FieldSectionName;
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, input);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, field);
        auto db = TestDb::createInstalled();
        // Class 1 exists before each row, so the section rows that give class 1 fail only on the
        // input under test.
        QVERIFY(!saveClass(*db, "1", "One", 1));
        // An empty string becomes a null QVariant, meaning no class or level was chosen; anything
        // else is parsed as a number.
        const auto key = [](const QString &t) {
            return t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
        };

        Refused r;
        if (what == "level")
            r = saveLevel(*db, input[0], input[1]);
        else if (what == "class")
            r = saveClass(*db, input[0], input[1], key(input[2]));
        else
            r = saveSection(*db, key(input[0]), input[1], input[2], "Boys");

        QVERIFY(r);
        QCOMPARE(r->title, title);
        QCOMPARE(r->text, text);
        QCOMPARE(r->field, field);
        // No refusal wrote anything: the installed level, the one seeded class and no sections
        // remain.
        QCOMPARE(CountRecords(*db, "ELevels", ""), qint64(1));
        QCOMPARE(CountRecords(*db, "Classes", ""), qint64(1));
        QCOMPARE(CountRecords(*db, "Sect", ""), qint64(0));
    }

    void fifthLevelIsTheLast()
    {
        auto db = TestDb::createInstalled();
        // Surrounding spaces are stripped before the name is stored.
        QVERIFY(!saveLevel(*db, "5", " Fifth "));
        QCOMPARE(LookupValue(*db, "ELevels", "LevelName", "ELID = ?", {5}).toString(),
                 QString("Fifth"));
        // Number 6 is refused, so a truthy Refused is expected and no row above 5 appears.
        QVERIFY(saveLevel(*db, "6", "Sixth"));
        QCOMPARE(CountRecords(*db, "ELevels", "ELID > ?", {5}), qint64(0));
    }

    void savingAnExistingClassKeepsItsSections()
    {
        auto db = TestDb::createInstalled();
        QVERIFY(!saveLevel(*db, "2", "Middle"));
        QVERIFY(!saveClass(*db, "4", "Four", 1));
        QVERIFY(!saveSection(*db, 4, "1", "A", "Boys"));
        QVERIFY(!saveSection(*db, 4, "2", "B", "Girls"));

        // Saving class 4 again updates the existing row in place with the new name and level.
        QVERIFY(!saveClass(*db, "4", "Grade Four", 2));

        QCOMPARE(CountRecords(*db, "Classes", ""), qint64(1));
        QCOMPARE(LookupValue(*db, "Classes", "Name", "ClassID = 4").toString(),
                 QString("Grade Four"));
        QCOMPARE(LookupValue(*db, "Classes", "ELID", "ClassID = 4").toInt(), 2);
        // CLevel still reads S after the update.
        QCOMPARE(LookupValue(*db, "Classes", "CLevel", "ClassID = 4").toString(), QString("S"));
        // Both sections of class 4 survive the re-save.
        QCOMPARE(CountRecords(*db, "Sect", "ClassID = 4"), qint64(2));
    }

    void deletingWhatIsInUse()
    {
        auto db = TestDb::createInstalled();
        QVERIFY(!saveLevel(*db, "2", "Middle"));
        // Classes 1 and 2 get level 1, and class 3 gets level 2.
        for (int c = 1; c <= 3; ++c)
            QVERIFY(
                !saveClass(*db, QString::number(c), QString("Class %1").arg(c), c == 3 ? 2 : 1));
        QVERIFY(!saveSection(*db, 1, "1", "A", "Boys"));
        QVERIFY(!saveSection(*db, 2, "2", "A", "Boys"));
        QVERIFY(!saveSection(*db, 3, "3", "A", "Boys"));
        QVERIFY(!saveSection(*db, 3, "4", "B", "Girls"));
        // the student is in class 1 now; class 2 is named only by the withdrawal record
        db->exec("INSERT INTO Student (STID, SNO, ACT, Name, ClassID, SecID) VALUES (1, 1, 0, "
                 "'Ali', 1, 1)");
        db->exec("INSERT INTO WithDraw (SNO, STID, ClassID, SecID) VALUES (1, 1, 2, 2)");

        // Class 2 has no current student, but it is still refused because the withdrawal row names
        // it.
        const Refused classInWithdrawal = deleteClass(*db, "2");
        QVERIFY(classInWithdrawal);
        QCOMPARE(classInWithdrawal->title, QString("Delete"));
        QCOMPARE(classInWithdrawal->text, QString("Class ID is in use. Cannot delete."));
        // Section 1 is held by the student's current row, while section 2 is held only by the
        // withdrawal row.
        QCOMPARE(deleteSection(*db, "1")->text, QString("Section ID is in use. Cannot delete."));
        QCOMPARE(deleteSection(*db, "2")->text, QString("Section ID is in use. Cannot delete."));
        // Level 2 is in use through class 3.
        QCOMPARE(deleteLevel(*db, "2")->text, QString("Level is in use. Cannot delete."));
        QCOMPARE(CountRecords(*db, "Classes", ""), qint64(3));
        QCOMPARE(CountRecords(*db, "Sect", ""), qint64(4));

        // Nothing refers to class 3, so it is deleted together with its two sections.
        QVERIFY(!deleteClass(*db, "3"));
        QCOMPARE(CountRecords(*db, "Classes", "ClassID = 3"), qint64(0));
        QCOMPARE(CountRecords(*db, "Sect", "ClassID = 3"), qint64(0));
        // Once class 3 is gone, level 2 is no longer in use and can be deleted, which leaves only
        // the installed level.
        QVERIFY(!deleteLevel(*db, "2"));
        QCOMPARE(CountRecords(*db, "ELevels", ""), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestClassSetup)
#include "test_classsetup.moc"
