/*
 * Turns a built ReportDocument into an HTML page or CSV text. reportHtml walks the sections in
 * print order: header, page header, then each group with its level headers, detail rows and level
 * footers, then the footer. htmlSection and htmlLine draw each section line by line, using the
 * lines ReportLayout::lines gives, with each item as a box of its width. A detail section that
 * fits on one line is drawn as a table instead, with optional column headings. Pictures are
 * embedded as data URLs, or, when a PictureFiles is given, written once each beside the page and
 * linked. ReportToCsv reads the same document through value() rather than text(), so prefixes are
 * left out.
 */
#include "ReportFormats.h"

#include "core/export/OutputFile.h"

#include "ReportDocument.h"
#include "ReportError.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <QStringList>

namespace {

using Section = ReportLayout::Section;

// Maps an alignment to its CSS text-align value; any alignment other than Center or Right gives
// left.
QString alignName(LayoutItem::Align a)
{
    switch (a) {
    case LayoutItem::Align::Center:
        return QStringLiteral("center");
    case LayoutItem::Align::Right:
        return QStringLiteral("right");
    default:
        return QStringLiteral("left");
    }
}

// Picks the MIME type from the picture's leading signature bytes. Anything not recognised as PNG,
// GIF or BMP is labelled JPEG, so every picture gets some type.
QString imageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("image/bmp");
    return QStringLiteral("image/jpeg");
}

// Builds inline CSS from the item's size, bold and italic flags. A size of 0 or less adds no
// font-size, so the body's base size applies; an item with none of these gives an empty string.
QString fontStyle(const LayoutItem &item)
{
    QString css;
    if (item.size > 0)
        css += QStringLiteral("font-size:%1pt;").arg(item.size);
    if (item.bold)
        css += QStringLiteral("font-weight:bold;");
    if (item.italic)
        css += QStringLiteral("font-style:italic;");
    return css;
}

// Pictures of a page written as files beside it: each distinct picture once, by its bytes.
struct PictureFiles
{
    QString folder;   // where they go
    QString relative; // how the page names that folder
    // Picture bytes mapped to the link already written for them, so a picture repeated across rows
    // is written only once; the map's size also numbers the next file.
    QHash<QByteArray, QString> written;

    // Returns the earlier link when these bytes were written before. Otherwise the file is named
    // by the count of pictures so far plus one and the subtype after "image/", e.g. the third new
    // picture, a PNG, becomes 3.png.
    QString link(const QByteArray &bytes)
    {
        const auto it = written.constFind(bytes);
        if (it != written.constEnd())
            return *it;
        const QString type = imageType(bytes);
        const QString name = QStringLiteral("%1.%2").arg(written.size() + 1).arg(type.mid(6));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no half-written picture.
        QSaveFile f(QDir(folder).filePath(name));
        // The folder is created when the first picture needs it. A failure to make the folder,
        // open, write every byte or commit throws ReportError naming the file.
        if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly) ||
            f.write(bytes) != bytes.size() || !f.commit())
            throw ReportError(QStringLiteral("Cannot write %1: %2")
                                  .arg(QDir(folder).filePath(name), f.errorString()));
        // The link uses the relative folder name rather than the absolute path, so the page keeps
        // finding its pictures when page and folder are moved together.
        const QString link = relative + QLatin1Char('/') + name;
        written.insert(bytes, link);
        return link;
    }
};

// An image, embedded in the page or, with files, written beside it.
QString htmlImage(const ReportDocument &doc, Section s, int i, int group, int row,
                  PictureFiles *files)
{
    // No bytes means there is nothing to show (no picture, row picture or logo), so the box stays
    // empty rather than holding a broken image.
    const QByteArray bytes = doc.image(s, i, group, row);
    if (bytes.isEmpty())
        return QString();
    // A file link is escaped because it sits in a quoted attribute; embedded bytes go inline as a
    // base64 data URL, which holds no quotes.
    const QString src = files ? HtmlEscape(files->link(bytes))
                              : QStringLiteral("data:%1;base64,%2")
                                    .arg(imageType(bytes), QString::fromLatin1(bytes.toBase64()));
    // Only the height is set, in millimetres from the layout, so the browser scales the width to
    // keep the picture's proportions.
    return QStringLiteral("<img alt=\"\" style=\"height:%1mm\" src=\"%2\">")
        .arg(doc.layout().items(s).at(i).height)
        .arg(src);
}

// One printed line of a section as a row of boxes; empty when nothing on it shows.
QString htmlLine(const ReportDocument &doc, Section s, const QList<int> &line, int group, int row,
                 PictureFiles *files, int child = -1)
{
    // Draws the items of one line as flex boxes. A sub-report item expands into its own rows.
    QString cells;
    bool any = false;
    for (int i : line) {
        const LayoutItem &item = doc.layout().items(s).at(i);
        // An item without a width gets the whole line; ReportLayout::lines puts such an item on a
        // line of its own.
        const double width = item.width > 0 ? item.width : 100;
        QString content;
        switch (item.kind) {
        // A rule or a space ends the line at once and returns its own markup: a horizontal rule,
        // or an empty block of the item's height.
        case LayoutItem::Kind::Rule:
            return QStringLiteral("<hr>\n");
        case LayoutItem::Kind::Space:
            return QStringLiteral("<div style=\"height:%1mm\"></div>\n").arg(item.height);
        case LayoutItem::Kind::Image:
            content = htmlImage(doc, s, i, group, row, files);
            break;
        case LayoutItem::Kind::SubReport: {
            // the sub-report's rows, each a line of its own section
            const Section sub = doc.layout().subSection(item.name);
            // For each of the sub-report's rows under this detail row, every line of the
            // sub-report's section is drawn with that row as the child. The sub-report item itself
            // draws no box.
            QString rows;
            for (int c = 0; c < doc.subRowCount(item.name, group, row); ++c) {
                for (const QList<int> &subLine : doc.layout().lines(sub))
                    rows += htmlLine(doc, sub, subLine, group, row, files, c);
            }
            return rows;
        }
        // Labels, fields, totals and other text items. Visibility is asked with the default group
        // and row. A hidden item still leaves an empty box, so the widths on the line stay as laid
        // out.
        default:
            if (doc.isVisible(s, i))
                content = HtmlEscape(doc.text(s, i, group, row, child));
            break;
        }
        // The line counts only when some box has content. Empty boxes beside a filled one are
        // still drawn, so that box keeps its place.
        any = any || !content.isEmpty();
        cells += QStringLiteral("<div style=\"width:%1%;text-align:%2;%3\">%4</div>")
                     .arg(width)
                     .arg(alignName(item.align), fontStyle(item), content);
    }
    return any ? QStringLiteral("<div class=\"line\">%1</div>\n").arg(cells) : QString();
}

// Concatenates the section's lines. Group and row pass through so that fields read their own row;
// row -1 means the section is outside the detail rows.
QString htmlSection(const ReportDocument &doc, PictureFiles *files, Section s, int group = 0,
                    int row = -1)
{
    QString out;
    for (const QList<int> &line : doc.layout().lines(s))
        out += htmlLine(doc, s, line, group, row, files);
    return out;
}

// Indexes of a section's Field items in layout order. Labels, totals and images do not become CSV
// columns.
QList<int> fieldsOf(const ReportLayout &layout, Section s)
{
    QList<int> out;
    const QList<LayoutItem> &items = layout.items(s);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).kind == LayoutItem::Kind::Field)
            out << i;
    }
    return out;
}

// A field's column heading is its quoted text, or its name when it has none.
QString heading(const LayoutItem &item)
{
    return item.text.isEmpty() ? item.name : item.text;
}

QString reportHtml(const ReportDocument &doc, PictureFiles *files);

} // namespace

// Escapes the five characters that matter in HTML text and in quoted attributes, so the result can
// go inside either. The reserve allows an eighth extra for entities.
QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Without PictureFiles every picture is embedded, which gives one self-contained page.
QString ReportToHtml(const ReportDocument &doc)
{
    return reportHtml(doc, nullptr);
}

QString WriteReportHtml(const ReportDocument &doc, const QString &folder, const QString &name)
{
    QString base = name;
    // Replaces with a hyphen each character that is not a word character, space, dot or hyphen,
    // and also any leading run of dots. For example "a/b:c" becomes "a-b-c" and "..x" becomes
    // "-x".
    static const QRegularExpression unsafe(QStringLiteral(R"([^\w .-]|^\.+)"));
    base.replace(unsafe, QStringLiteral("-"));
    // An empty name, or one made only of spaces, falls back to Report.
    if (base.trimmed().isEmpty())
        base = QStringLiteral("Report");
    // The pictures go to <base>_files beside the page. The second value is how the page refers to
    // that folder, relative to itself.
    PictureFiles files{QDir(folder).filePath(base + QStringLiteral("_files")),
                       base + QStringLiteral("_files"),
                       {}};
    // The page is built first, and building it writes the pictures, so a picture that cannot be
    // written throws before the page file is opened.
    const QString html = reportHtml(doc, &files);
    const QString path = QDir(folder).filePath(base + QStringLiteral(".html"));
    OutputFile f(path);
    const QByteArray bytes = html.toUtf8();
    // Creates the folder, writes the UTF-8 bytes and commits. A failure to make the folder, open,
    // write every byte or commit throws ReportError with the file's error text.
    if (!QDir().mkpath(folder) || !f.open() || f.device()->write(bytes) != bytes.size() ||
        !f.commit())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    return path;
}

namespace {

QString reportHtml(const ReportDocument &doc, PictureFiles *files)
{
    const ReportLayout &layout = doc.layout();
    // The CSS makes each .line a flex row, so boxes sit side by side at their percentage widths;
    // the body font size is the layout's base size.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                       "<style>body{font-family:sans-serif;font-size:%2pt}"
                       ".line{display:flex}.line>div{box-sizing:border-box;padding:1px 4px}"
                       "table{border-collapse:collapse;width:100%}"
                       "th{border-bottom:1px solid #000}td,th{padding:2px 4px;vertical-align:top}"
                       "tr.group td{padding-top:8px}</style></head><body>\n")
            .arg(HtmlEscape(doc.title()), QString::number(layout.baseSize()));
    html += htmlSection(doc, files, Section::Header);
    html += htmlSection(doc, files, Section::PageHeader);

    const QList<QList<int>> detailLines = layout.lines(Section::Detail);
    // A detail section that fits on one line becomes a table, with one column per detail item and
    // one table row per detail row. Otherwise each detail row is drawn as boxed lines.
    const bool tabular = detailLines.size() == 1;
    const QList<LayoutItem> &detail = layout.items(Section::Detail);
    if (tabular) {
        html += QStringLiteral("<table>\n");
        // Heading cells take each detail item's quoted text; items without text give empty
        // headings.
        if (layout.hasColumnHeadings()) {
            html += QStringLiteral("<thead><tr>");
            for (const LayoutItem &item : detail)
                html += QStringLiteral("<th style=\"width:%1%;text-align:%2\">%3</th>")
                            .arg(item.width > 0 ? item.width : 100)
                            .arg(alignName(item.align), HtmlEscape(item.text));
            html += QStringLiteral("</tr></thead>\n");
        }
        html += QStringLiteral("<tbody>\n");
    }
    // Draws a group band. Inside a table the band is one cell spanning every column, so the table
    // stays rectangular. An empty band adds nothing, not even an empty table row.
    auto groupBand = [&](Section s, int g, const char *cssClass, int row = -1) {
        const QString band = htmlSection(doc, files, s, g, row);
        if (band.isEmpty())
            return;
        if (tabular)
            html += QStringLiteral("<tr class=\"%1\"><td colspan=\"%2\">%3</td></tr>\n")
                        .arg(QLatin1String(cssClass))
                        .arg(detail.size())
                        .arg(band);
        else
            html += band;
    };
    const int levels = int(layout.levels().size());
    for (int g = 0; g < doc.groups().size(); ++g) {
        groupBand(Section::GroupHeader, g, "group");
        for (int r = 0; r < doc.groups().at(g).rows.size(); ++r) {
            // Level headers run outermost first and level footers below run innermost first, so
            // bands nest. For example, with levels class then section, a row that ends both prints
            // the section footer before the class footer.
            for (int l = 0; l < levels; ++l) {
                if (doc.beginsLevel(l, r))
                    groupBand(layout.levelHeader(l), g, "group", r);
            }
            if (!tabular) {
                html += htmlSection(doc, files, Section::Detail, g, r);
            } else {
                html += QStringLiteral("<tr>");
                // Each detail item becomes a cell in layout order. Images are drawn as pictures;
                // every other item goes through text(), prefix included, and is escaped.
                for (int i = 0; i < detail.size(); ++i)
                    html += QStringLiteral("<td style=\"text-align:%1;%2\">%3</td>")
                                .arg(alignName(detail.at(i).align), fontStyle(detail.at(i)),
                                     detail.at(i).kind == LayoutItem::Kind::Image
                                         ? htmlImage(doc, Section::Detail, i, g, r, files)
                                         : HtmlEscape(doc.text(Section::Detail, i, g, r)));
                html += QStringLiteral("</tr>\n");
            }
            for (int l = levels - 1; l >= 0; --l) {
                if (doc.endsLevel(l, r))
                    groupBand(layout.levelFooter(l), g, "groupfooter", r);
            }
        }
        groupBand(Section::GroupFooter, g, "groupfooter");
    }
    if (tabular)
        html += QStringLiteral("</tbody></table>\n");
    html += htmlSection(doc, files, Section::Footer);
    html += QStringLiteral("</body></html>\n");
    return html;
}

} // namespace

// Example: "-5" stays as it is because it reads as a number, "=SUM(A1)" becomes '=SUM(A1), and a,b
// becomes "a,b" in quotes.
QString csvField(const QString &value)
{
    QString v = value;
    // a spreadsheet would run a text starting with these as a formula; numbers stay numbers
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    bool number = false;
    // Only the conversion's success flag is used, to tell numbers from formula-like text.
    v.toDouble(&number);
    if (!v.isEmpty() && formulaStarts.contains(v.front()) && !number)
        v.prepend(QLatin1Char('\''));
    // Values without a comma, quote or line break go out bare. Other values are quoted with inner
    // quotes doubled, e.g. say "hi" becomes "say ""hi""".
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) &&
        !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')))
        return v;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString ReportToCsv(const ReportDocument &doc)
{
    const ReportLayout &layout = doc.layout();
    const QList<int> groupFields = fieldsOf(layout, Section::GroupHeader);
    const QList<int> detailFields = fieldsOf(layout, Section::Detail);
    QStringList cells;
    // The heading line has group header fields first, then each level's header fields outermost
    // first, then the detail fields, the same order the data lines use.
    for (int i : groupFields)
        cells << csvField(heading(layout.items(Section::GroupHeader).at(i)));
    // groups by columns: their header fields lead every line, outermost first
    const int levels = int(layout.levels().size());
    for (int l = 0; l < levels; ++l) {
        for (int i : fieldsOf(layout, layout.levelHeader(l)))
            cells << csvField(heading(layout.items(layout.levelHeader(l)).at(i)));
    }
    for (int i : detailFields)
        cells << csvField(heading(layout.items(Section::Detail).at(i)));
    QString out = cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int g = 0; g < doc.groups().size(); ++g) {
        // The group header's values repeat at the front of each of the group's lines.
        QStringList lead;
        for (int i : groupFields)
            lead << csvField(doc.value(Section::GroupHeader, i, g));
        const int rows = int(doc.groups().at(g).rows.size());
        // A grouped report gives at least one line per group, so a group with no rows still
        // appears with its values and empty detail cells. An ungrouped report with zero rows gives
        // only the heading line. A layout cannot have both a group header and by= levels, so that
        // empty line never lacks level cells.
        for (int r = 0; r < qMax(rows, doc.isGrouped() ? 1 : 0); ++r) {
            cells = lead;
            // Level header fields are read for the current detail row, because column-grouped
            // levels take their values from the rows themselves.
            for (int l = 0; l < levels && r < rows; ++l) {
                for (int i : fieldsOf(layout, layout.levelHeader(l)))
                    cells << csvField(doc.value(layout.levelHeader(l), i, g, r));
            }
            for (int i : detailFields)
                cells << (r < rows ? csvField(doc.value(Section::Detail, i, g, r)) : QString());
            out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
    }
    return out;
}
