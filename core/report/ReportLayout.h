#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One thing printed in a section of a report: static text, a value bound to a query column
// (as text or as a barcode), a column total or chart, the logo or another picture, a
// horizontal rule, blank space, or the rows of a sub-report. layouts/README.md describes the text
// format.
struct LayoutItem
{
    enum class Kind { Label, Field, Total, Image, Rule, Space, SubReport, Barcode, Chart };
    enum class Symbology { Code128, Qr };
    enum class ChartType { Bar, Line, Pie };
    enum class Align { Left, Center, Right };
    enum class Format { Auto, Text, Date, Money, Words };
    enum class Aggregate { Sum, Count, Avg, Min, Max };

    Kind kind = Kind::Label;
    QString name;
    QString text;      // label: its text; field or total: its column heading
    QString column;    // field: the column it shows (empty: by order); total: the column added
                       // up; image: a column holding the picture itself
    QString prefix;    // printed before a non-empty value
    QString picture;   // image: the request's picture of that name instead of the logo
    QString key;       // image: a column whose value picks the picture (picture/value)
    QString columnSet; // field: replaced by the request's column set of that name
    QString pattern;   // date format, e.g. dd/MM/yyyy
    double width = 0;  // percent of the line; 0 takes a whole line
    Align align = Align::Left;
    double size = 0; // points; 0 is the report's base size
    bool bold = false;
    bool italic = false;
    Format format = Format::Auto;
    Aggregate aggregate = Aggregate::Sum;
    Symbology symbology = Symbology::Code128; // barcode
    ChartType chartType = ChartType::Bar;
    QString labels;     // chart: the column naming each value (bar, point or slice)
    double height = 0;  // millimetres, for images and space
    int sourceLine = 0; // where it was written, for messages
};

// Paper, orientation and margins a layout asks for; an empty paper or no orientation
// leaves it to the program's printer settings.
struct PageSetup
{
    enum class Orientation { PrinterSetting, Portrait, Landscape };
    QString paper; // A4, A5, Letter or Legal
    Orientation orientation = Orientation::PrinterSetting;
    double margins = 12; // millimetres, on every side
};

class ReportLayout
{
public:
    // The fixed sections; group levels and sub-reports number on from SectionCount
    // (levelHeader(), levelFooter(), subSection()).
    enum class Section { Header, PageHeader, GroupHeader, Detail, GroupFooter, Footer, PageFooter };
    static constexpr int SectionCount = 7;

    // A group level of a layout that groups by break columns: the rows of the detail query
    // with equal values in `by` (and in the columns of the levels outside it) form a group.
    struct Level
    {
        QString by;
        bool newPage = false;
    };

    // Reads ":/layouts/<name>.layout"; throws ReportError when there is none or it is malformed.
    static ReportLayout load(const QString &name);
    // Parses layout text; origin names it in error messages. `include NAME` lines read
    // ":/layouts/NAME.inc".
    static ReportLayout parse(const QString &text, const QString &origin);

    const QString &name() const { return m_name; }
    const QString &title() const { return m_title; }
    double baseSize() const { return m_baseSize; }
    const PageSetup &pageSetup() const { return m_page; }

    // Every section, fixed ones first.
    int sectionCount() const { return SectionCount + int(m_extra.size()); }
    const QList<LayoutItem> &items(Section s) const;
    QList<LayoutItem> &items(Section s);
    // A layout grouped by a group query (groupheader without by=).
    bool isGrouped() const;

    const QList<Level> &levels() const { return m_levels; }
    Section levelHeader(int level) const { return Section(SectionCount + 2 * level); }
    Section levelFooter(int level) const { return Section(SectionCount + 2 * level + 1); }
    // The section of the sub-report of that name; -1 cast when there is none.
    Section subSection(const QString &name) const;
    const QStringList &subReports() const { return m_subNames; }

    // Every detail row starts a page.
    bool detailNewPage() const { return m_detailNewPage; }
    // The copies of each detail block printed one under the other; {copy} in a label of the
    // detail section shows the copy's name. One unnamed copy when the layout asks for none.
    const QStringList &copies() const { return m_copies; }
    // The copies stand side by side, each in an equal share of the line, rather than one
    // under the other (a bank voucher's three parts across one page).
    bool copiesAcross() const { return m_copiesAcross; }

    // The items of a section as printed lines: items flow left to right and a line breaks
    // before an item that would pass 100% or that has no width.
    QList<QList<int>> lines(Section s) const;
    // The fields of the detail section, in order.
    QList<int> detailFields() const;
    // A one-line detail section whose fields have headings prints them under the page
    // header; a detail section of several lines (a form) has none.
    bool hasColumnHeadings() const;
    // The label of that name in any section, or nullptr.
    const LayoutItem *findLabel(const QString &name) const;
    // The item of that name in any section, or nullptr.
    LayoutItem *findItem(const QString &name);

private:
    friend struct LayoutParser;

    QString m_name;
    QString m_title;
    double m_baseSize = 10;
    PageSetup m_page;
    std::array<QList<LayoutItem>, SectionCount> m_sections;
    QList<QList<LayoutItem>> m_extra; // level headers and footers, then sub-reports
    QList<Level> m_levels;
    QStringList m_subNames;
    bool m_detailNewPage = false;
    QStringList m_copies = {QString()};
    bool m_copiesAcross = false;
};
