/*
 * Tests FillList and FillGrid, which run a parameterised query and load its rows into a combo box,
 * a list widget or an item model. Each case builds a fresh installed test database: classes 3, 7
 * and 12 are inserted, 7 with a null name, and the query returns those above a given key in key
 * order. FillList drops stale items, can show key and name in two columns, can put a blank item
 * first, stores each key as item data and selects the first item; listKey reads back the current
 * key. FillGrid replaces the model's contents and adds a leading serial-number column.
 */
#include "TestDb.h"
#include "core/gui/ListFill.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {
const QString classesSql =
    QStringLiteral("SELECT ClassID, Name FROM Classes WHERE ClassID > ? ORDER BY ClassID");

std::unique_ptr<Database> schoolWithClasses()
{
    auto db = TestDb::createInstalled();
    db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name) VALUES (?, ?), (?, ?), (?, ?)"),
             {3, QStringLiteral("Class One"), 12, QStringLiteral("Class Five"), 7, QVariant()});
    return db;
}

QStringList texts(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}
} // namespace

class TestListFill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void comboTexts_data()
    {
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("blankFirst");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keys only") << false << false << QStringList{"3", "7", "12"};
        QTest::newRow("two columns")
            << true << false << QStringList{"3      Class One", "7      ", "12      Class Five"};
        QTest::newRow("two columns, blank first")
            << true << true
            << QStringList{" ", "3      Class One", "7      ", "12      Class Five"};
    }

    void comboTexts()
    {
        QFETCH(bool, twoColumns);
        QFETCH(bool, blankFirst);
        QFETCH(QStringList, expected);
        auto db = schoolWithClasses();
        QComboBox box;
        // The stale item shows that filling replaces whatever the box held.
        box.addItem(QStringLiteral("stale"));

        FillList(*db, classesSql, {0}, &box, twoColumns, blankFirst);

        QCOMPARE(texts(box), expected);
        QCOMPARE(box.currentIndex(), 0);
        const int first = blankFirst ? 1 : 0;
        // Only the blank item lacks item data; every filled item holds its key.
        QVERIFY(box.itemData(0).isValid() != blankFirst);
        QCOMPARE(box.itemData(first).toInt(), 3);
        QCOMPARE(box.itemData(first + 2).toInt(), 12);
        box.setCurrentIndex(first + 2);
        QCOMPARE(listKey(&box).toInt(), 12);
    }

    void blankItemHasNoKey()
    {
        auto db = schoolWithClasses();
        QComboBox box;
        FillList(*db, classesSql, {0}, &box, true, true);
        QCOMPARE(box.currentIndex(), 0);
        // With the blank item current, listKey gives a null key rather than 0.
        QVERIFY(listKey(&box).isNull());
    }

    void noRowsLeavesBoxEmpty()
    {
        auto db = schoolWithClasses();
        QComboBox box;
        box.addItems({QStringLiteral("stale"), QStringLiteral("old")});
        // Key 100 matches no class, so the box empties and has no current item. It stays empty
        // even with blankFirst set, so the blank item is added only when there are rows.
        FillList(*db, classesSql, {100}, &box, true, true);
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.currentIndex(), -1);
        QVERIFY(listKey(&box).isNull());

        QListWidget list;
        list.addItem(QStringLiteral("stale"));
        FillList(*db, classesSql, {100}, &list, false, true);
        QCOMPARE(list.count(), 0);
        QVERIFY(listKey(&list).isNull());
    }

    void oneSelectionSignalPerFill()
    {
        auto db = schoolWithClasses();
        QComboBox box;
        QSignalSpy spy(&box, &QComboBox::currentIndexChanged);
        FillList(*db, classesSql, {0}, &box, true, false);
        // Filling emits currentIndexChanged once, for index 0, not once for each item added.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
    }

    void listWidget()
    {
        auto db = schoolWithClasses();
        QListWidget list;
        // Key 5 leaves classes 7 and 12.
        FillList(*db, classesSql, {5}, &list, true, false);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(0)->text(), QStringLiteral("7      "));
        QCOMPARE(list.item(1)->text(), QStringLiteral("12      Class Five"));
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(listKey(&list).toInt(), 7);
        list.setCurrentRow(1);
        QCOMPARE(listKey(&list).toInt(), 12);
    }

    void twoColumnsNeedTwoResultColumns()
    {
        auto db = schoolWithClasses();
        QComboBox box;
        // A two-column fill of a one-column result throws invalid_argument.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            FillList(*db, QStringLiteral("SELECT ClassID FROM Classes"), {}, &box, true, false));
    }

    void grid()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (?, ?, ?), (?, ?, ?)"),
                 {4, QStringLiteral("North"), QVariant(), 9, QVariant(), 1500});
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("stale")));

        FillGrid(*db, QStringLiteral("SELECT ID, Name, Fee FROM TripFee ORDER BY ID"), {}, &model);

        // The three result columns plus the leading S.NO column make four.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("S.NO"));
        const QStringList fields{"ID", "Name", "Fee"};
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString().toUpper(),
                     fields.at(c - 1).toUpper());
        auto cell = [&](int r, int c) { return model.data(model.index(r, c)); };
        QCOMPARE(cell(0, 0).toInt(), 1);
        QCOMPARE(cell(1, 0).toInt(), 2);
        // From column 1 on, the result columns follow in query order after the serial number.
        QCOMPARE(cell(0, 1).toInt(), 4);
        QCOMPARE(cell(0, 2).toString(), QStringLiteral("North"));
        QCOMPARE(cell(0, 3).toInt(), 0);                      // null fee
        QCOMPARE(cell(1, 2).toString(), QStringLiteral("0")); // null name
        QCOMPARE(cell(1, 3).toInt(), 1500);
    }

    void gridWithoutRowsKeepsHeaders()
    {
        auto db = TestDb::createInstalled();
        QStandardItemModel model;
        FillGrid(*db, QStringLiteral("SELECT ID, Name FROM TripFee WHERE ID > ?"), {0}, &model);
        // With no rows the headers still come from the query, together with S.NO.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString().toUpper(), QStringLiteral("NAME"));
    }
};

QTEST_MAIN(TestListFill)
#include "test_listfill.moc"
