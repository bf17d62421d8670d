/*
 * Turns a report request into a ready-to-print document. build() runs the detail query and, when
 * the layout is grouped, the group query and every sub-report query, then binds each layout item
 * to a result column. It also works out in advance the row ranges of the break-column levels.
 * After that the renderer only asks the document for text, values, images and chart data by
 * section, item, group and row, and nothing reaches the database again. The per-section lists
 * m_columns and m_keyColumns, the groups with their flat offsets, the level ranges and the
 * sub-report rows are filled once in build() and only read afterwards. Every mismatch between
 * layout and request is thrown as a ReportError during build().
 */
#include "ReportDocument.h"

#include "ReportError.h"
#include "core/InfoRow.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"
#include "core/text/NumberWords.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {

// Labels that receive the institution's name, address and phone, in that order; build() fills them
// when the request has a header and hides them otherwise.
const QStringList kHeaderLabels = {QStringLiteral("LbSC"), QStringLiteral("LbAdr"),
                                   QStringLiteral("LbPh")};

// Reads the Valu column of the info row whose SNO belongs to the given row, as text.
QString infoValue(Database &db, InfoRow row)
{
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString();
}

// Column names of a query, and all its rows with the values in column order.
struct Result
{
    QStringList columns;
    QList<QVariantList> rows;
};

// Executes once with the given binds and copies every row. The column names come from the query's
// record rather than from a row, so a result with no rows still names its columns.
Result run(Database &db, const QString &sql, const QVariantList &binds)
{
    SqlQuery q(db, sql);
    q.exec(binds);
    Result r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(r.columns.size());
        for (int i = 0; i < r.columns.size(); ++i)
            row << q.value(i);
        r.rows << row;
    }
    return r;
}

// Index of a column by name (any letter case) or by its number counted from 1.
int findColumn(const QStringList &columns, const QString &wanted)
{
    // A name match wins over a number, so a column literally named "2" is found by name. With
    // columns {id, name}, "NAME" gives 0 by name, "2" gives 1, and "0" or "3" give -1.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    bool ok = false;
    const int n = wanted.toInt(&ok);
    return ok && n >= 1 && n <= columns.size() ? n - 1 : -1;
}

// Binds the fields of a section to the columns of its query: by name when the field names
// one, otherwise the n-th field to the n-th column.
void bindFields(const ReportLayout &layout, ReportLayout::Section s, const QStringList &columns,
                const QStringList &detailColumns, QList<int> &bound, const QString &queryName)
{
    // One entry per item, and -1 for each item that binds nothing (labels, images and any other
    // kind skipped below).
    const QList<LayoutItem> &items = layout.items(s);
    bound = QList<int>(items.size(), -1);
    int ordinal = 0;
    for (int i = 0; i < items.size(); ++i) {
        const LayoutItem &item = items.at(i);
        // Totals and charts always bind to the detail query, even in group sections whose plain
        // fields bind to the group query.
        if (item.kind == LayoutItem::Kind::Total || item.kind == LayoutItem::Kind::Chart) {
            bound[i] = findColumn(detailColumns, item.column);
            if (bound[i] < 0)
                throw ReportError(QStringLiteral("%1: the total %2 sums the column %3, which the "
                                                 "detail query does not give.")
                                      .arg(layout.name(), item.name, item.column));
            continue;
        }
        if (item.kind != LayoutItem::Kind::Field && item.kind != LayoutItem::Kind::Barcode)
            continue;
        // An explicit column=NAME binds by name and does not advance the ordinal.
        if (!item.column.isEmpty()) {
            bound[i] = findColumn(columns, item.column);
            if (bound[i] < 0)
                throw ReportError(QStringLiteral("%1: the text box %2 shows the column %3, which "
                                                 "the %4 does not give.")
                                      .arg(layout.name(), item.name, item.column, queryName));
            continue;
        }
        // Only unnamed fields and barcodes count here. With items A (unnamed), B (column=x) and C
        // (unnamed), A takes column 0 and C takes column 1. A section given no columns, such as
        // the footer, therefore throws on its first unnamed field.
        if (ordinal >= columns.size())
            throw ReportError(QStringLiteral("%1: the text box %2 is number %3 but the %4 gives "
                                             "only %5 columns.")
                                  .arg(layout.name(), item.name)
                                  .arg(ordinal + 1)
                                  .arg(queryName)
                                  .arg(columns.size()));
        bound[i] = ordinal++;
    }
}

// Null and empty text give the same key, so they match each other when grouping or breaking.
QString keyText(const QVariant &v)
{
    // engines differ in the integer type they return; the text of a key is the same
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Reads the institution's name, address, phone and logo picture from the info table; only the name
// is upper-cased, and only on request.
ReportHeader ReadReportHeader(Database &db, bool upperCaseName)
{
    ReportHeader h;
    h.name = infoValue(db, InfoRow::Name);
    if (upperCaseName)
        h.name = h.name.toUpper();
    h.address = infoValue(db, InfoRow::Address);
    h.phone = infoValue(db, InfoRow::Contact);
    h.logo = ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), infoSno(InfoRow::Logo));
    return h;
}

// Switches on the logo, the header labels and the upper-cased name together, so build() reads the
// header and fills the three header labels.
void SetReportHeader(ReportRequest &request)
{
    request.logo = true;
    request.header = true;
    request.upperCaseName = true;
}

// Loads the layout named by the request and builds from it.
ReportDocument ReportDocument::build(Database &db, const ReportRequest &request)
{
    return build(db, request, ReportLayout::load(request.layout));
}

namespace {

// Replaces each field with set=NAME by one field per column of the request's set, and
// fills the headings the request sets.
void applyRunTimeColumns(ReportLayout &layout, const ReportRequest &request)
{
    for (int s = 0; s < layout.sectionCount(); ++s) {
        // the layout shares its items with the loaded one until a set is replaced here
        const QList<LayoutItem> &shared = std::as_const(layout).items(ReportLayout::Section(s));
        // Sections without a set item are left untouched, so only the sections that change stop
        // sharing their items.
        if (std::none_of(shared.cbegin(), shared.cend(),
                         [](const LayoutItem &item) { return !item.columnSet.isEmpty(); }))
            continue;
        QList<LayoutItem> &items = layout.items(ReportLayout::Section(s));
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Copied by value because removeAt() below removes the item the reference would point
            // to.
            const LayoutItem item = items.at(i);
            if (item.columnSet.isEmpty())
                continue;
            const auto set = request.columnSets.constFind(item.columnSet);
            if (set == request.columnSets.constEnd())
                throw ReportError(QStringLiteral("%1: the text box %2 needs the column set %3.")
                                      .arg(layout.name(), item.name, item.columnSet));
            // The set item is replaced in place by one item per set column. For an item "Amt" of
            // width 90 and a set of 3, it becomes Amt_1, Amt_2 and Amt_3, each of width 30, with
            // the set's heading and column. Then i skips past the inserted items. An empty set
            // removes the item and leaves i on the item that followed it.
            items.removeAt(i);
            const qsizetype n = set->size();
            for (qsizetype c = 0; c < n; ++c) {
                LayoutItem one = item;
                one.name = item.name + QLatin1Char('_') + QString::number(c + 1);
                one.text = set->at(c).heading;
                one.column = set->at(c).column;
                one.width = item.width > 0 ? item.width / double(n) : 0;
                items.insert(i + c, one);
            }
            i += n - 1;
        }
    }
    // Headings run after the sets are expanded, so a name such as Amt_2 can be given a heading.
    // They apply only to fields and totals.
    for (auto it = request.headings.constBegin(); it != request.headings.constEnd(); ++it) {
        LayoutItem *item = layout.findItem(it.key());
        if (!item ||
            (item->kind != LayoutItem::Kind::Field && item->kind != LayoutItem::Kind::Total))
            throw ReportError(
                QStringLiteral("%1 has no text box %2.").arg(layout.name(), it.key()));
        item->text = it.value();
    }
}

// Compares the keys of levels 0 through upTo, so any change in an outer level also breaks every
// inner level.
bool sameKeys(const QVariantList &a, const QVariantList &b, const QList<int> &keys, int upTo)
{
    for (int l = 0; l <= upTo; ++l) {
        if (keyText(a.at(keys.at(l))) != keyText(b.at(keys.at(l))))
            return false;
    }
    return true;
}

} // namespace

ReportDocument ReportDocument::build(Database &db, const ReportRequest &request,
                                     ReportLayout layoutIn)
{
    // The layout is expanded first, because every later step binds against the expanded items.
    ReportDocument doc;
    doc.m_layout = std::move(layoutIn);
    applyRunTimeColumns(doc.m_layout, request);
    const ReportLayout &layout = doc.m_layout;
    // Without a date in the request, {date} prints today's date.
    doc.m_printedOn = request.printedOn.isValid() ? request.printedOn : QDate::currentDate();
    doc.m_columns = QList<QList<int>>(layout.sectionCount());
    doc.m_keyColumns = QList<QList<int>>(layout.sectionCount());

    // A group query is required exactly when the layout has group sections.
    if (layout.isGrouped() && request.groupSql.isEmpty())
        throw ReportError(
            QStringLiteral("%1 prints groups but no group query was given.").arg(layout.name()));
    if (!layout.isGrouped() && !request.groupSql.isEmpty())
        throw ReportError(
            QStringLiteral("%1 has no group sections for the group query.").arg(layout.name()));

    // Every request label must exist in the layout; its value is kept as text and overrides the
    // layout's text in value().
    for (auto it = request.labels.constBegin(); it != request.labels.constEnd(); ++it) {
        if (!layout.findLabel(it.key()))
            throw ReportError(QStringLiteral("%1 has no label %2.").arg(layout.name(), it.key()));
        doc.m_labelTexts.insert(it.key(), it.value().toString());
    }

    // a report that shows neither the institution nor its logo reads neither (a certificate
    // run reads them once for all its pages)
    const ReportHeader header = request.header || request.logo
                                    ? ReadReportHeader(db, request.upperCaseName)
                                    : ReportHeader();
    // Without a header the three header labels are hidden, and isVisible() reports them so.
    if (request.header) {
        doc.m_labelTexts.insert(kHeaderLabels.at(0), header.name);
        doc.m_labelTexts.insert(kHeaderLabels.at(1), header.address);
        doc.m_labelTexts.insert(kHeaderLabels.at(2), header.phone);
    } else {
        for (const QString &name : kHeaderLabels)
            doc.m_hidden.insert(name);
    }
    // The logo is kept only on request; image items without a picture name show it.
    if (request.logo)
        doc.m_logo = header.logo;
    // Every picture the request passes must be used by some image item. It can match the item's
    // picture name exactly or, for a keyed image, take the form picture/key: an item with picture
    // "photo" and a key accepts "photo/17".
    for (auto it = request.pictures.constBegin(); it != request.pictures.constEnd(); ++it) {
        bool used = false;
        for (int s = 0; s < layout.sectionCount() && !used; ++s) {
            for (const LayoutItem &item : layout.items(Section(s)))
                used = used || (item.kind == LayoutItem::Kind::Image &&
                                (item.picture == it.key() ||
                                 (!item.key.isEmpty() &&
                                  it.key().startsWith(item.picture + QLatin1Char('/')))));
        }
        if (!used)
            throw ReportError(QStringLiteral("%1 has no picture %2.").arg(layout.name(), it.key()));
    }
    doc.m_pictures = request.pictures;

    const Result detail = run(db, request.sql, request.binds);
    // Image items bind either a column holding the picture bytes or a key column whose text
    // selects one of the request's pictures; m_keyColumns keeps the index.
    auto bindDetailImages = [&](Section s) {
        const QList<LayoutItem> &items = layout.items(s);
        QList<int> &keys = doc.m_keyColumns[int(s)];
        keys = QList<int>(items.size(), -1);
        for (int i = 0; i < items.size(); ++i) {
            const LayoutItem &item = items.at(i);
            if (item.kind != LayoutItem::Kind::Image ||
                (item.column.isEmpty() && item.key.isEmpty()))
                continue;
            const QString wanted = item.column.isEmpty() ? item.key : item.column;
            keys[i] = findColumn(detail.columns, wanted);
            if (keys[i] < 0)
                throw ReportError(QStringLiteral("%1: the picture %2 needs the column %3, which "
                                                 "the query does not give.")
                                      .arg(layout.name(), item.name, wanted));
        }
    };
    // Detail fields bind to the detail columns. The footer gets no columns of its own, so it can
    // hold totals and charts over the detail rows but no plain fields.
    bindFields(layout, Section::Detail, detail.columns, detail.columns,
               doc.m_columns[int(Section::Detail)], QStringLiteral("query"));
    bindDetailImages(Section::Detail);
    bindFields(layout, Section::Footer, {}, detail.columns, doc.m_columns[int(Section::Footer)],
               QStringLiteral("query"));

    if (layout.isGrouped()) {
        // Group header and footer fields show columns of the group query's row; their totals still
        // sum detail columns.
        const Result parent = run(db, request.groupSql, request.groupBinds);
        for (Section s : {Section::GroupHeader, Section::GroupFooter})
            bindFields(layout, s, parent.columns, detail.columns, doc.m_columns[int(s)],
                       QStringLiteral("group query"));
        const int parentKey = findColumn(parent.columns, request.groupKey);
        const int childKey = findColumn(detail.columns, request.detailKey);
        if (parentKey < 0 || request.groupKey.isEmpty())
            throw ReportError(QStringLiteral("%1: the group query has no key column \"%2\".")
                                  .arg(layout.name(), request.groupKey));
        if (childKey < 0 || request.detailKey.isEmpty())
            throw ReportError(QStringLiteral("%1: the detail query has no key column \"%2\".")
                                  .arg(layout.name(), request.detailKey));
        // Detail rows are bucketed by key text, keeping the query's order within each bucket. Each
        // group row, in the group query's order, takes its bucket. A group row with no match gets
        // no rows, two group rows with the same key get the same rows, and detail rows matching no
        // group row are in no group.
        QHash<QString, QList<QVariantList>> byKey;
        for (const QVariantList &row : detail.rows)
            byKey[keyText(row.at(childKey))] << row;
        for (const QVariantList &row : parent.rows)
            doc.m_groups << ReportGroup{row, byKey.value(keyText(row.at(parentKey)))};
    } else {
        // Ungrouped, there is one group with no values that holds every detail row.
        doc.m_groups = {ReportGroup{{}, detail.rows}};
    }
    // Each group's offset is the count of rows in the groups before it. With groups of 3, 2 and 4
    // rows the offsets are 0, 3 and 5, so row 1 of group 2 is flat row 6.
    int offset = 0;
    for (const ReportGroup &g : std::as_const(doc.m_groups)) {
        doc.m_groupOffsets << offset;
        offset += int(g.rows.size());
    }

    // groups by break columns: the rows come in the query's order, so a group is a run of
    // rows whose key columns (this level's and the outer levels') stay equal
    const QList<ReportLayout::Level> &levels = layout.levels();
    // Key column of each level, outermost first, as sameKeys() expects.
    QList<int> keys;
    for (const ReportLayout::Level &level : levels) {
        const int k = findColumn(detail.columns, level.by);
        if (k < 0)
            throw ReportError(QStringLiteral("%1: the group by %2 needs that column in the query.")
                                  .arg(layout.name(), level.by));
        keys << k;
    }
    // Level sections bind their fields to detail columns and must name those columns, because an
    // ordinal field there would silently take the first detail columns.
    for (int l = 0; l < levels.size(); ++l) {
        for (Section s : {layout.levelHeader(l), layout.levelFooter(l)}) {
            bindFields(layout, s, detail.columns, detail.columns, doc.m_columns[int(s)],
                       QStringLiteral("query"));
            for (int i = 0; i < layout.items(s).size(); ++i) {
                if (layout.items(s).at(i).kind == LayoutItem::Kind::Field &&
                    layout.items(s).at(i).column.isEmpty())
                    throw ReportError(QStringLiteral("%1: the text box %2 of a group names its "
                                                     "column (column=NAME).")
                                          .arg(layout.name(), layout.items(s).at(i).name));
            }
        }
        // The ranges are worked out over the rows of the first group, and rangeOf() reads them as
        // group 0.
        const QList<QVariantList> &rows = doc.m_groups.first().rows;
        QList<int> first(rows.size()), last(rows.size());
        // first[r] and last[r] are the first and last row of the run that holds r. With level-0
        // keys A, A, B, first is 0, 0, 2 and last is 1, 1, 2.
        for (int r = 0; r < rows.size(); ++r)
            first[r] = r > 0 && sameKeys(rows.at(r), rows.at(r - 1), keys, l) ? first[r - 1] : r;
        for (int r = int(rows.size()) - 1; r >= 0; --r)
            last[r] = r + 1 < rows.size() && sameKeys(rows.at(r), rows.at(r + 1), keys, l)
                          ? last[r + 1]
                          : r;
        doc.m_levelFirst << first;
        doc.m_levelLast << last;
    }

    // Every sub-report of the layout needs its query in the request, and every column it binds
    // must come from the detail query.
    for (const QString &name : layout.subReports()) {
        const auto sub = request.subQueries.constFind(name);
        if (sub == request.subQueries.constEnd())
            throw ReportError(QStringLiteral("%1: no query was given for the sub-report %2.")
                                  .arg(layout.name(), name));
        QList<int> bindAt;
        for (const QString &column : sub->bindColumns) {
            bindAt << findColumn(detail.columns, column);
            if (bindAt.last() < 0)
                throw ReportError(QStringLiteral("%1: the sub-report %2 binds the column %3, "
                                                 "which the query does not give.")
                                      .arg(layout.name(), name, column));
        }
        // One entry per detail row, in group order and then row order, so flatRow() finds the
        // child rows of a given row.
        QList<QList<QVariantList>> &rowsOf = doc.m_subRows[name];
        QStringList columns;
        // one prepared query serves every row
        SqlQuery q(db, sub->sql);
        for (const ReportGroup &g : std::as_const(doc.m_groups)) {
            for (const QVariantList &row : g.rows) {
                QVariantList binds;
                // The bind values are taken from this detail row, in the order of bindColumns.
                for (int c : bindAt)
                    binds << row.at(c);
                q.exec(binds);
                // Column names are read once, from the first execution.
                if (columns.isEmpty()) {
                    const QSqlRecord rec = q.record();
                    for (int i = 0; i < rec.count(); ++i)
                        columns << rec.fieldName(i);
                }
                QList<QVariantList> childRows;
                while (q.next()) {
                    QVariantList child;
                    for (int i = 0; i < columns.size(); ++i)
                        child << q.value(i);
                    childRows << child;
                }
                rowsOf << childRows;
            }
        }
        if (columns.isEmpty()) {
            // no detail rows: the query still names its columns for binding
            q.exec(QVariantList(sub->bindColumns.size()));
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
        }
        // The sub-report section binds both its fields and its totals to the sub-query's own
        // columns.
        const Section s = layout.subSection(name);
        bindFields(layout, s, columns, columns, doc.m_columns[int(s)],
                   QStringLiteral("sub-report query"));
    }
    for (int s = 0; s < layout.sectionCount(); ++s) {
        const QList<LayoutItem> &items = layout.items(Section(s));
        for (int i = 0; i < items.size(); ++i) {
            const LayoutItem &item = items.at(i);
            if (item.kind != LayoutItem::Kind::Chart)
                continue;
            // bindFields() has already stored a chart's value column for every section bound
            // above; this step adds the label column for each chart.
            if (doc.m_columns[s].isEmpty()) // a section bound nowhere above: the header
                bindFields(layout, Section(s), {}, detail.columns, doc.m_columns[s],
                           QStringLiteral("query"));
            QList<int> &keys = doc.m_keyColumns[s];
            // Resizing keeps the image key columns already stored for this section.
            keys.resize(items.size(), -1);
            keys[i] = findColumn(detail.columns, item.labels);
            if (keys[i] < 0)
                throw ReportError(QStringLiteral("%1: the chart %2 labels its values with the "
                                                 "column %3, which the query does not give.")
                                      .arg(layout.name(), item.name, item.labels));
        }
    }
    return doc;
}

// Any page setting other than portrait or landscape leaves the choice to the printer.
ReportOrientation ReportDocument::orientation() const
{
    switch (m_layout.pageSetup().orientation) {
    case PageSetup::Orientation::Portrait:
        return ReportOrientation::Portrait;
    case PageSetup::Orientation::Landscape:
        return ReportOrientation::Landscape;
    default:
        return ReportOrientation::PrinterSetting;
    }
}

// An unknown group counts from offset 0.
int ReportDocument::flatRow(int group, int row) const
{
    return m_groupOffsets.value(group) + row;
}

// row indexes the first group's rows, as the ranges were built; true when the row opens its run at
// that level.
bool ReportDocument::beginsLevel(int level, int row) const
{
    return m_levelFirst.at(level).at(row) == row;
}

// True when the row closes its run at that level, where the level's footer follows.
bool ReportDocument::endsLevel(int level, int row) const
{
    return m_levelLast.at(level).at(row) == row;
}

// Zero for a sub-report that was not built or a row it has no entry for.
int ReportDocument::subRowCount(const QString &sub, int group, int row) const
{
    const auto it = m_subRows.constFind(sub);
    if (it == m_subRows.constEnd())
        return 0;
    return int(it->value(flatRow(group, row)).size());
}

// Falls back to the layout's name when it has no title.
QString ReportDocument::title() const
{
    return m_layout.title().isEmpty() ? m_layout.name() : m_layout.title();
}

// In a grouped report this counts only the detail rows that landed in a group.
int ReportDocument::rowCount() const
{
    int n = 0;
    for (const ReportGroup &g : m_groups)
        n += int(g.rows.size());
    return n;
}

// An image item is shown only when it has bytes to draw; any other item is hidden only by name, as
// the header labels are.
bool ReportDocument::isVisible(Section s, int item, int group, int row) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    if (it.kind == LayoutItem::Kind::Image)
        return !image(s, item, group, row).isEmpty();
    return !m_hidden.contains(it.name);
}

// A keyed image reads its row: with a column it returns that column's bytes, with a key it returns
// the request picture "picture/keytext". An unkeyed image returns the named picture, or the logo
// when it names none. A row outside the group gives nothing.
QByteArray ReportDocument::image(Section s, int item, int group, int row) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    if (it.kind != LayoutItem::Kind::Image)
        return {};
    const int col = m_keyColumns.at(int(s)).value(item, -1);
    if (col >= 0) {
        if (group < 0 || group >= m_groups.size() || row < 0 ||
            row >= m_groups.at(group).rows.size())
            return {};
        const QVariant &v = m_groups.at(group).rows.at(row).at(col);
        if (!it.column.isEmpty())
            return v.toByteArray();
        return m_pictures.value(it.picture + QLatin1Char('/') + keyText(v));
    }
    return it.picture.isEmpty() ? m_logo : m_pictures.value(it.picture);
}

// Aggregates one column over rows first through last of one group, or of every group when group is
// negative; a negative last means the end of the group.
QVariant ReportDocument::aggregate(LayoutItem::Aggregate how, int column, int group, int first,
                                   int last) const
{
    qint64 whole = 0;
    double real = 0;
    bool fractional = false;
    qint64 count = 0;
    QVariant low;
    QVariant high;
    auto add = [&](const QVariantList &row) {
        const QVariant &v = row.at(column);
        // Nulls are skipped entirely, so they add to neither the count nor the sum, minimum or
        // maximum.
        if (v.isNull())
            return;
        ++count;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Non-numeric values count but add nothing. Whole numbers are also summed in whole, so a
        // sum of integers stays exact: 2 and 3 give the integer 5, while 2 and 3.5 give 5.5.
        if (ok) {
            real += d;
            if (d == std::floor(d))
                whole += std::llround(d);
            else
                fractional = true;
        }
        // numbers compare as numbers, anything else (dates, names) as text
        auto less = [](const QVariant &a, const QVariant &b) {
            bool okA = false;
            bool okB = false;
            const double x = a.toDouble(&okA);
            const double y = b.toDouble(&okB);
            // Both sides must be numbers to compare numerically, so 9 sorts before 10. When either
            // side is text the two compare as text.
            return okA && okB ? x < y : a.toString() < b.toString();
        };
        if (!low.isValid() || less(v, low))
            low = v;
        if (!high.isValid() || less(high, v))
            high = v;
    };
    auto addGroup = [&](const ReportGroup &g) {
        // A negative first starts at the group's first row, and last is clamped to the group's
        // end.
        const int from = qMax(first, 0);
        const int to = last < 0 ? int(g.rows.size()) - 1 : qMin(last, int(g.rows.size()) - 1);
        for (int r = from; r <= to; ++r)
            add(g.rows.at(r));
    };
    if (group >= 0)
        addGroup(m_groups.at(group));
    else
        for (const ReportGroup &g : m_groups)
            addGroup(g);
    // Count is the number of non-null values and Avg divides the numeric sum by it, with no value
    // when the count is zero. Min and Max are invalid when nothing was added, and every other
    // aggregate is the sum.
    switch (how) {
    case LayoutItem::Aggregate::Count:
        return count;
    case LayoutItem::Aggregate::Avg:
        return count == 0 ? QVariant() : QVariant(real / double(count));
    case LayoutItem::Aggregate::Min:
        return low;
    case LayoutItem::Aggregate::Max:
        return high;
    default:
        return fractional ? QVariant(real) : QVariant(whole);
    }
}

// Picks the rows a total or chart covers. The group footer covers its own group and the other
// fixed sections cover all groups entirely. Sections past the fixed ones come two per level; they
// cover the run of group 0 holding the row, and report first as -1 when the row is outside it.
void ReportDocument::rangeOf(Section s, int group, int row, int *rangeGroup, int *first,
                             int *last) const
{
    const int sectionNo = int(s);
    *rangeGroup = s == Section::GroupFooter ? group : -1;
    *first = 0;
    *last = -1;
    if (sectionNo >= ReportLayout::SectionCount) {
        const int level = (sectionNo - ReportLayout::SectionCount) / 2;
        *rangeGroup = 0;
        if (row < 0 || row >= m_levelFirst.at(level).size()) {
            *first = -1; // outside any group: nothing
            return;
        }
        *first = m_levelFirst.at(level).at(row);
        *last = m_levelLast.at(level).at(row);
    }
}

// Each row in the range gives a pair of its label column as text and its value column as a number.
// Values that are not numbers give 0.
QList<std::pair<QString, double>> ReportDocument::chartData(Section s, int item, int group,
                                                            int row) const
{
    QList<std::pair<QString, double>> out;
    const LayoutItem &it = m_layout.items(s).at(item);
    const int col = m_columns.at(int(s)).value(item, -1);
    const int labelCol = m_keyColumns.at(int(s)).value(item, -1);
    if (it.kind != LayoutItem::Kind::Chart || col < 0 || labelCol < 0)
        return out;
    int g = -1;
    int first = 0;
    int last = -1;
    rangeOf(s, group, row, &g, &first, &last);
    if (first < 0)
        return out;
    for (int gi = 0; gi < m_groups.size(); ++gi) {
        if (g >= 0 && gi != g)
            continue;
        const QList<QVariantList> &rows = m_groups.at(gi).rows;
        const int to = last < 0 ? int(rows.size()) - 1 : qMin(last, int(rows.size()) - 1);
        for (int r = first; r <= to; ++r)
            out.append({formatValue(rows.at(r).at(labelCol), LayoutItem::Format::Auto),
                        rows.at(r).at(col).toDouble()});
    }
    return out;
}

// The prefix is added only to a non-empty value, so an empty field prints nothing at all.
QString ReportDocument::text(Section s, int item, int group, int row, int child) const
{
    const QString v = value(s, item, group, row, child);
    return v.isEmpty() ? v : m_layout.items(s).at(item).prefix + v;
}

// Works out the text of one item. A label takes the request's text when one was given and fills in
// {title} and {date}. A field reads the child row of a sub-report, the given row in detail and
// level sections, or the group's own row in group sections. A total aggregates over the range that
// rangeOf() gives. A column past the end of the group's values, as in an ungrouped report, gives
// empty text.
QString ReportDocument::value(Section s, int item, int group, int row, int child) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    const int sectionNo = int(s);
    const bool levelSection = sectionNo >= ReportLayout::SectionCount &&
                              sectionNo < ReportLayout::SectionCount + 2 * m_layout.levels().size();
    const bool subSection = sectionNo >= ReportLayout::SectionCount + 2 * m_layout.levels().size();
    QString value;
    switch (it.kind) {
    case LayoutItem::Kind::Label:
        value = m_labelTexts.value(it.name, it.text);
        value.replace(QLatin1String("{title}"), title());
        value.replace(QLatin1String("{date}"), formatValue(m_printedOn, LayoutItem::Format::Date));
        break;
    case LayoutItem::Kind::Field:
    case LayoutItem::Kind::Barcode: {
        const int col = m_columns.at(sectionNo).at(item);
        if (col < 0 || group < 0 || group >= m_groups.size())
            break;
        const ReportGroup &g = m_groups.at(group);
        if (subSection) {
            const QString name = m_layout.subReports().at(sectionNo - ReportLayout::SectionCount -
                                                          2 * m_layout.levels().size());
            const QList<QVariantList> rows = m_subRows.value(name).value(flatRow(group, row));
            if (child >= 0 && child < rows.size())
                value = formatValue(rows.at(child).at(col), it.format, it.pattern);
        } else if (s == Section::Detail || levelSection) {
            if (row >= 0 && row < g.rows.size())
                value = formatValue(g.rows.at(row).at(col), it.format, it.pattern);
        } else if (col < g.values.size()) {
            value = formatValue(g.values.at(col), it.format, it.pattern);
        }
        break;
    }
    case LayoutItem::Kind::Total: {
        const int col = m_columns.at(sectionNo).at(item);
        if (col < 0)
            break;
        int g = -1;
        int first = 0;
        int last = -1;
        rangeOf(s, group, row, &g, &first, &last);
        if (first >= 0)
            value =
                formatValue(aggregate(it.aggregate, col, g, first, last), it.format, it.pattern);
        break;
    }
    default:
        break;
    }
    return value;
}

// {copy} is filled only here, when each copy is printed.
QString ReportDocument::expandCopy(const QString &text, const QString &copy)
{
    QString out = text;
    out.replace(QLatin1String("{copy}"), copy);
    return out;
}

// Page numbers are known only while printing, so value() leaves {page} and {pages} for this call.
QString ReportDocument::expandPage(const QString &text, int page, int pages)
{
    QString out = text;
    out.replace(QLatin1String("{page}"), QString::number(page));
    out.replace(QLatin1String("{pages}"), QString::number(pages));
    return out;
}

// Formats a value in the C locale, and the date pattern defaults to dd-MMM-yyyy.
QString ReportDocument::formatValue(const QVariant &value, LayoutItem::Format format,
                                    const QString &pattern)
{
    if (value.isNull())
        return QString();
    const QLocale c = QLocale::c();
    const QString dateFormat = pattern.isEmpty() ? QStringLiteral("dd-MMM-yyyy") : pattern;
    // Money and words take any number but picture bytes; other values print as plain text. Whole
    // values below 9e15 are treated as integers, which a double holds exactly in that range.
    if (format == LayoutItem::Format::Money || format == LayoutItem::Format::Words) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || value.typeId() == QMetaType::QByteArray)
            return value.toString();
        const bool whole = d == std::floor(d) && std::fabs(d) < 9e15;
        if (format == LayoutItem::Format::Words)
            return whole ? NumberToText(qint64(d)).simplified()
                         : NumberToText(QString::number(d, 'f', 2)).simplified();
        // The C locale omits group separators by default, and the default options turn them on, so
        // 1234567 prints as 1,234,567 and 1234.5 as 1,234.50.
        QLocale grouped = c;
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        return whole ? grouped.toString(qint64(d)) : grouped.toString(d, 'f', 2);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return format == LayoutItem::Format::Text ? value.toDate().toString(Qt::ISODate)
                                                  : c.toString(value.toDate(), dateFormat);
    case QMetaType::QDateTime:
        // A date-time printed as a date drops its time; otherwise " hh:mm" follows the date
        // pattern.
        return format == LayoutItem::Format::Date
                   ? c.toString(value.toDateTime().date(), dateFormat)
                   : c.toString(value.toDateTime(), dateFormat + QStringLiteral(" hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        if (format == LayoutItem::Format::Text)
            return value.toString();
        // A whole double prints without decimals and any other one with two, so 2.0 gives "2" and
        // 2.5 gives "2.50".
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 2);
    }
    case QMetaType::QByteArray:
        return QString(); // pictures do not print as text
    default:
        break;
    }
    const QString text = value.toString();
    // When text is asked for as a date, its first ten characters are read as an ISO date, and text
    // that does not parse prints as it is.
    if (format == LayoutItem::Format::Date) {
        // SQLite keeps dates as ISO text
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return c.toString(d, dateFormat);
    }
    return text;
}
