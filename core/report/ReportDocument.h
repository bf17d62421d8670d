#pragma once

#include "ReportLayout.h"
#include "ReportRequest.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <array>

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

    const ReportLayout &layout() const { return m_layout; }
    QString title() const;
    ReportOrientation orientation() const { return m_orientation; }
    const QByteArray &logo() const { return m_logo; }
    // What an image item shows: its picture, or the logo; empty when nothing.
    QByteArray image(Section s, int item) const;
    bool isGrouped() const { return m_layout.isGrouped(); }
    const QList<ReportGroup> &groups() const { return m_groups; }
    int rowCount() const;

    // Whether the item prints at all: header labels are hidden without the header, the
    // logo image without a logo.
    bool isVisible(Section s, int item) const;
    // What an item shows for detail row `row` of group `group` (row -1 outside the detail
    // section). Label placeholders {date} and {title} are filled; {page} and {pages} are
    // left for expandPage().
    QString text(Section s, int item, int group = 0, int row = -1) const;
    // The same without the item's prefix.
    QString value(Section s, int item, int group = 0, int row = -1) const;
    static QString expandPage(const QString &text, int page, int pages);

    // Formats a value as reports print it: dates as 05-Mar-2026, whole numbers without
    // decimals, null as nothing.
    static QString formatValue(const QVariant &value, LayoutItem::Format format);

private:
    QVariant sum(int column, int group) const;

    ReportLayout m_layout;
    ReportOrientation m_orientation = ReportOrientation::PrinterSetting;
    QByteArray m_logo;
    QHash<QString, QByteArray> m_pictures;
    QDate m_printedOn;
    QHash<QString, QString> m_labelTexts;
    QSet<QString> m_hidden;
    std::array<QList<int>, ReportLayout::SectionCount> m_columns; // bound column per item
    QList<ReportGroup> m_groups;
};
