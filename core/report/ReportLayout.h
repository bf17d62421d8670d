#pragma once

#include <QList>
#include <QString>

#include <array>

// One thing printed in a section of a report: static text, a value bound to a query column,
// a column total, the logo or another picture, a horizontal rule or blank space. layouts/README.md
// describes the text format.
struct LayoutItem
{
    enum class Kind { Label, Field, Total, Image, Rule, Space };
    enum class Align { Left, Center, Right };
    enum class Format { Auto, Text, Date };

    Kind kind = Kind::Label;
    QString name;
    QString text;     // label: its text; field or total: its column heading
    QString column;   // field: the column it shows (empty: by order); total: the column summed
    QString prefix;   // printed before a non-empty value
    QString picture;  // image: the request's picture of that name instead of the logo
    double width = 0; // percent of the line; 0 takes a whole line
    Align align = Align::Left;
    double size = 0; // points; 0 is the report's base size
    bool bold = false;
    bool italic = false;
    Format format = Format::Auto;
    double height = 0;  // millimetres, for images and space
    int sourceLine = 0; // where it was written, for messages
};

class ReportLayout
{
public:
    enum class Section { Header, PageHeader, GroupHeader, Detail, GroupFooter, Footer, PageFooter };
    static constexpr int SectionCount = 7;

    // Reads ":/layouts/<name>.layout"; throws ReportError when there is none or it is malformed.
    static ReportLayout load(const QString &name);
    // Parses layout text; origin names it in error messages.
    static ReportLayout parse(const QString &text, const QString &origin);

    const QString &name() const { return m_name; }
    const QString &title() const { return m_title; }
    double baseSize() const { return m_baseSize; }

    const QList<LayoutItem> &items(Section s) const { return m_sections[int(s)]; }
    QList<LayoutItem> &items(Section s) { return m_sections[int(s)]; }
    bool isGrouped() const;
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

private:
    QString m_name;
    QString m_title;
    double m_baseSize = 10;
    std::array<QList<LayoutItem>, SectionCount> m_sections;
};
