/*
 * Tests ExportGrid, which writes the rows of an item model to an xlsx file and reports ok, a
 * message, the record count and whether it was cancelled. The first case unpacks the written
 * package with the system unzip tool and searches its sheet, shared strings and styles XML for the
 * expected values and formats. The other cases cover refusals: no records, more than 26 columns, a
 * missing folder and cancelling through the progress callback, and each checks what is left on
 * disk. Every file goes into a temporary folder owned by the test object or by the case.
 */
#include "core/export/GridExport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One part of the xlsx package, read with the system's unzip.
QString zipPart(const QString &zip, const QString &part)
{
    QProcess p;
    // unzip -p writes the named member to standard output. A failed start, a run longer than 10
    // seconds or a non-zero exit gives an empty string, which the caller treats as an unreadable
    // package.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, part});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void setRow(QStandardItemModel &m, int row, const QVariantList &values)
{
    for (int c = 0; c < values.size(); ++c) {
        auto *item = new QStandardItem;
        // Values go into DisplayRole as typed QVariants, so the exporter sees ints, doubles and
        // dates rather than text.
        item->setData(values.at(c), Qt::DisplayRole);
        m.setItem(row, c, item);
    }
}

QStandardItemModel *wideModel(int columns, int rows, QObject *parent)
{
    auto *m = new QStandardItemModel(rows, columns, parent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m->setItem(r, c, new QStandardItem(QString::number(r * 100 + c)));
    return m;
}
} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private:
    // It is deleted with the test object, which removes every file the cases wrote into it.
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void oneRecordKeepsTypesAndLayout()
    {
        // The checks read the package with unzip, so without it the case is skipped rather than
        // failed.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({"Name", "Fee", "Ratio", "Admitted", "Phone"});
        const QDate admitted(2024, 3, 5);
        setRow(model, 0,
               {QStringLiteral("O'Brien & Sons <x>"), 1500, 2.5, admitted,
                QStringLiteral("03001234567")});
        // Alignment set on an item and on a header produces the right and center horizontal
        // alignments looked for in styles.xml below.
        model.item(0, 1)->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        model.setHeaderData(2, Qt::Horizontal, int(Qt::AlignHCenter), Qt::TextAlignmentRole);
        const QString file = path("one.xlsx");

        const GridExportResult r = ExportGrid(model, file);

        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.records, 1);
        const QString sheet = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString strings = zipPart(file, QStringLiteral("xl/sharedStrings.xml"));
        const QString styles = zipPart(file, QStringLiteral("xl/styles.xml"));
        QVERIFY2(!sheet.isEmpty(), "not a readable xlsx package");

        auto numberCell = [&](const QString &ref, const QString &value) {
            // Matches a numeric cell with an optional style index and an exact value; the value is
            // escaped, so the dot in 2.5 is literal.
            return QRegularExpression(QStringLiteral("<c r=\"%1\"( s=\"\\d+\")?><v>%2</v></c>")
                                          .arg(ref, QRegularExpression::escape(value)))
                .match(sheet)
                .hasMatch();
        };
        QVERIFY(numberCell("B2", "1500"));
        QVERIFY(numberCell("C2", "2.5"));
        // Dates are stored as serial day numbers counted from 30 December 1899; for 5 March 2024
        // that is 45356.
        QVERIFY(numberCell("D2", QString::number(QDate(1899, 12, 30).daysTo(admitted))));
        // The phone number must not become a number cell, which would drop its leading zero; it
        // stays a shared string.
        QVERIFY(!numberCell("E2", "3001234567")); // digits in text stay text
        for (const char *text :
             {"Name", "Fee", "Admitted", "O'Brien &amp; Sons &lt;x&gt;", "03001234567"})
            QVERIFY2(strings.contains(QLatin1String(text)), text);
        // Row 1 is the header and row 2 the record, so no cell may refer to row 3.
        QVERIFY(!sheet.contains(QLatin1String("r=\"A3\""))); // header plus one record

        QVERIFY(sheet.contains(QLatin1String("<cols>")));
        // The style sheet must hold the bold header, the thin borders and the dd-mmm-yyyy date
        // format.
        QVERIFY(styles.contains(QLatin1String("<b/>")));
        QVERIFY(styles.contains(QLatin1String("<left style=\"thin\"")));
        QVERIFY(styles.contains(QLatin1String("horizontal=\"right\"")));
        QVERIFY(styles.contains(QLatin1String("horizontal=\"center\"")));
        QVERIFY(styles.contains(QLatin1String("dd-mmm-yyyy")));
    }

    void zeroRecordsWritesNothing()
    {
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({"Name", "Fee"});
        const QString file = path("empty.xlsx");
        const GridExportResult r = ExportGrid(model, file);
        QVERIFY(!r.ok);
        // A model with headers but no rows is refused before any file is opened, so nothing is
        // created.
        QCOMPARE(r.message, QStringLiteral("Zero records to export"));
        QVERIFY(!QFile::exists(file));
    }

    void columnLimit_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("ok");
        // 26 columns is the widest accepted; 27 is refused with a message that names the limit.
        QTest::newRow("26") << 26 << true;
        QTest::newRow("27") << 27 << false;
    }

    void columnLimit()
    {
        QFETCH(int, columns);
        QFETCH(bool, ok);
        auto *model = wideModel(columns, 1, this);
        const QString file = path("wide.xlsx");
        // Removing the earlier row's file makes the existence check reflect only this row.
        QFile::remove(file);
        const GridExportResult r = ExportGrid(*model, file);
        QCOMPARE(r.ok, ok);
        QCOMPARE(QFile::exists(file), ok);
        if (!ok)
            QVERIFY2(r.message.contains(QLatin1String("26")), qPrintable(r.message));
    }

    void badPathIsAnError()
    {
        auto *model = wideModel(2, 2, this);
        const QString file = path("no/such/folder/out.xlsx");
        const GridExportResult r = ExportGrid(*model, file);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!QFile::exists(file));
    }

    void cancelLeavesExistingFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.xlsx"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        auto *model = wideModel(3, 3, this);
        QList<QPair<int, int>> calls;

        const GridExportResult r = ExportGrid(*model, file, [&](int done, int total) {
            calls.append({done, total});
            // With 3 records the callback sees (1,3) and then (2,3); returning false at done 2
            // cancels, and no third call follows.
            return done < 2;
        });

        QVERIFY(!r.ok);
        QVERIFY(r.cancelled);
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}}));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Listing hidden files as well shows that no partial or temporary file was left beside the
        // old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("grid.xlsx")});
    }

    void exportReplacesExistingFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.xlsx"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        auto *model = wideModel(2, 2, this);
        const GridExportResult r = ExportGrid(*model, file, [](int, int) { return true; });
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(old.open(QIODevice::ReadOnly));
        // An xlsx file is a zip package, whose first two bytes are "PK", so the old text has been
        // replaced.
        QCOMPARE(old.read(2), QByteArray("PK")); // a zip package now
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("grid.xlsx")});
    }
};

QTEST_MAIN(TestGridExport)
#include "test_gridexport.moc"
