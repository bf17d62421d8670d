#pragma once

#include "ReportLayout.h"
#include "ReportOrientation.h"
#include "ReportRequest.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <utility>

class Database;

// The institution's lines of a report header: info rows 2 (name), 6 (address), 4 (phone)
// and the logo of info row 1.
struct ReportHeader
{
    QString name;
    QString address;
    QString phone;
    QByteArray logo;
};
ReportHeader ReadReportHeader(Database &db, bool upperCaseName);

// Makes a request print the header the way reports that bind their own data do: the logo,
// and the institution's name upper-cased.
void SetReportHeader(ReportRequest &request);

// One group of a grouped report (its group row and its detail rows), or the whole report.
struct ReportGroup
{
    QVariantList values; // the group query's row; empty when the report has no groups
    QList<QVariantList> rows;
};

// A report with its data read: what every output (preview, printer, PDF, HTML, CSV)
// draws from. Made by build(); it holds no connection.
class ReportDocument
{
public:
    using Section = ReportLayout::Section;

    // Loads the layout, runs the queries with their values bound and reads the header.
    // Throws ReportError when layout and request do not fit, DbError when a query fails.
    static ReportDocument build(Database &db, const ReportRequest &request);
    // The same with a layout given as text (request.layout is not read).
    static ReportDocument build(Database &db, const ReportRequest &request, ReportLayout layout);

    const ReportLayout &layout() const { return m_layout; }
    QString title() const;
    // The layout's orientation, for the printer and PDF writer.
    ReportOrientation orientation() const;
    const PageSetup &pageSetup() const { return m_layout.pageSetup(); }
    const QByteArray &logo() const { return m_logo; }
    // What an image item shows: its picture, the row's picture, or the logo; empty when
    // nothing.
    QByteArray image(Section s, int item, int group = 0, int row = -1) const;
    bool isGrouped() const { return m_layout.isGrouped(); }
    const QList<ReportGroup> &groups() const { return m_groups; }
    int rowCount() const;

    // Whether the item prints at all: header labels are hidden without the header, the
    // logo image without a logo.
    bool isVisible(Section s, int item, int group = 0, int row = -1) const;

    // Layouts grouped by columns: whether detail row `row` begins or ends a group of that
    // level (the rows are those of group 0).
    bool beginsLevel(int level, int row) const;
    bool endsLevel(int level, int row) const;
    // What a chart item plots: a label and a value per detail row of its range (the group,
    // the level's group ending at `row`, or the report).
    QList<std::pair<QString, double>> chartData(Section s, int item, int group = 0,
                                                int row = -1) const;
    // The rows a sub-report gives for a detail row.
    int subRowCount(const QString &sub, int group, int row) const;
    // What an item shows for detail row `row` of group `group` (row -1 outside the detail
    // section). Label placeholders {date} and {title} are filled; {page} and {pages} are
    // left for expandPage().
    // In a sub-report's section, `child` is the sub-report's row under detail row `row`.
    QString text(Section s, int item, int group = 0, int row = -1, int child = -1) const;
    // The same without the item's prefix.
    QString value(Section s, int item, int group = 0, int row = -1, int child = -1) const;
    static QString expandPage(const QString &text, int page, int pages);
    static QString expandCopy(const QString &text, const QString &copy);

    // Formats a value as reports print it: dates as 05-Mar-2026, whole numbers without
    // decimals, null as nothing.
    static QString formatValue(const QVariant &value, LayoutItem::Format format,
                               const QString &pattern = QString());

private:
    QVariant aggregate(LayoutItem::Aggregate how, int column, int group, int first, int last) const;
    // The rows a total or chart of section s covers: group (-1: all) and first and last row.
    void rangeOf(Section s, int group, int row, int *rangeGroup, int *first, int *last) const;
    int flatRow(int group, int row) const;

    ReportLayout m_layout;
    QByteArray m_logo;
    QHash<QString, QByteArray> m_pictures;
    QDate m_printedOn;
    QHash<QString, QString> m_labelTexts;
    QSet<QString> m_hidden;
    QList<QList<int>> m_columns;    // bound column per item, by section
    QList<QList<int>> m_keyColumns; // image items: the column of their picture key
    QList<ReportGroup> m_groups;
    QList<int> m_groupOffsets; // flat index of each group's first row
    // layouts grouped by columns: per level, the first and last row of each row's group
    QList<QList<int>> m_levelFirst;
    QList<QList<int>> m_levelLast;
    // sub-reports: their rows under each detail row, by flat row index
    QHash<QString, QList<QList<QVariantList>>> m_subRows;
};
