/*
 * Parses the line-based layout text into a ReportLayout and answers questions about its sections.
 * feed() reads the text line by line: each line is tokenized, the first must be report NAME, and
 * later lines are include, page, section or an item. A section line chooses where the following
 * items go, and each item is checked against that section. Fixed sections live in m_sections by
 * number. Level header and footer lists and sub-report lists collect in the parser, and finish()
 * appends them to m_extra, one header and footer pair per level followed by the sub-reports;
 * subSection() and items() rely on that numbering. load() keeps each compiled-in layout after its
 * first parse.
 */
#include "ReportLayout.h"

#include "ReportError.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// quoted is set only when a token begins with a quote, which tells an item's display text apart
// from a name or an attribute such as text="a b".
struct Token
{
    QString text;
    bool quoted = false; // the whole token was one quoted string
};

// Where parsing stands, for errors: fail() throws ReportError as "origin:line: message".
struct ParseState
{
    QString origin;
    int line = 0;

    [[noreturn]] void fail(const QString &message) const
    {
        throw ReportError(QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(message));
    }
};

// Splits a line on whitespace. A double quote opens quoted text, in which spaces and # are kept
// and a backslash takes the next character literally; an unquoted # ends the line as a comment.
// Quotes inside a token join it, so title="a b" becomes the single token title=a b with quoted
// false.
QList<Token> tokenize(const QString &line, const ParseState &st)
{
    QList<Token> out;
    Token cur;
    bool inToken = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuote) {
            // For example \" adds a quote. A backslash that is the last character of the line is
            // kept as text, and the quote then stays open.
            if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                cur.text += line.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuote = false;
            } else {
                cur.text += c;
            }
            continue;
        }
        if (c == QLatin1Char('#'))
            break;
        // Whitespace ends the current token, and only a started token is emitted, so runs of
        // spaces give no empty tokens. A pair of empty quotes still gives a token, because the
        // quote sets inToken.
        if (c.isSpace()) {
            if (inToken)
                out << cur;
            cur = Token();
            inToken = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!inToken)
                cur.quoted = true;
            inQuote = true;
        } else {
            cur.text += c;
        }
        inToken = true;
    }
    if (inQuote)
        st.fail(QStringLiteral("unterminated quoted text"));
    if (inToken)
        out << cur;
    return out;
}

// Section keywords, matched exactly and case-sensitively.
const QHash<QString, ReportLayout::Section> &sectionNames()
{
    static const QHash<QString, ReportLayout::Section> names = {
        {QStringLiteral("header"), ReportLayout::Section::Header},
        {QStringLiteral("pageheader"), ReportLayout::Section::PageHeader},
        {QStringLiteral("groupheader"), ReportLayout::Section::GroupHeader},
        {QStringLiteral("detail"), ReportLayout::Section::Detail},
        {QStringLiteral("groupfooter"), ReportLayout::Section::GroupFooter},
        {QStringLiteral("footer"), ReportLayout::Section::Footer},
        {QStringLiteral("pagefooter"), ReportLayout::Section::PageFooter},
    };
    return names;
}

// Item keywords for the first token of an item line, matched case-sensitively.
const QHash<QString, LayoutItem::Kind> &kindNames()
{
    static const QHash<QString, LayoutItem::Kind> names = {
        {QStringLiteral("label"), LayoutItem::Kind::Label},
        {QStringLiteral("field"), LayoutItem::Kind::Field},
        {QStringLiteral("total"), LayoutItem::Kind::Total},
        {QStringLiteral("image"), LayoutItem::Kind::Image},
        {QStringLiteral("rule"), LayoutItem::Kind::Rule},
        {QStringLiteral("space"), LayoutItem::Kind::Space},
        {QStringLiteral("subreport"), LayoutItem::Kind::SubReport},
        {QStringLiteral("barcode"), LayoutItem::Kind::Barcode},
        {QStringLiteral("chart"), LayoutItem::Kind::Chart},
    };
    return names;
}

// Accepts values above 0 and at most max. Zero, negatives, non-numbers and values above max throw;
// with max 100, width=0 and width=120 fail and width=33.3 passes.
double number(const QString &key, const QString &value, double max, const ParseState &st)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || v <= 0 || v > max)
        st.fail(QStringLiteral("%1 must be a number above 0 and at most %2, not \"%3\"")
                    .arg(key)
                    .arg(max)
                    .arg(value));
    return v;
}

// Sets one attribute of an item. Each key is accepted only for the item kinds that use it; a known
// key on any other kind falls to the last branch and is reported as unknown. bold and italic are
// flags, so bold=1 is reported as unknown too.
void applyAttribute(LayoutItem &item, const QString &key, const QString &value, bool hasValue,
                    const ParseState &st)
{
    using Kind = LayoutItem::Kind;
    auto needValue = [&] {
        if (!hasValue)
            st.fail(QStringLiteral("%1 needs a value (%1=...)").arg(key));
    };
    if (key == QLatin1String("bold") && !hasValue) {
        item.bold = true;
    } else if (key == QLatin1String("italic") && !hasValue) {
        item.italic = true;
    } else if (key == QLatin1String("width")) {
        needValue();
        // Width is a percentage of the line, which is why it is capped at 100.
        item.width = number(key, value, 100, st);
    } else if (key == QLatin1String("size")) {
        needValue();
        // Font size in points, capped at 72.
        item.size = number(key, value, 72, st);
    } else if (key == QLatin1String("height")) {
        needValue();
        // Height in millimetres, capped at 200.
        item.height = number(key, value, 200, st);
    } else if (key == QLatin1String("align")) {
        needValue();
        if (value == QLatin1String("left"))
            item.align = LayoutItem::Align::Left;
        else if (value == QLatin1String("center"))
            item.align = LayoutItem::Align::Center;
        else if (value == QLatin1String("right"))
            item.align = LayoutItem::Align::Right;
        else
            st.fail(QStringLiteral("align is left, center or right, not \"%1\"").arg(value));
    } else if (key == QLatin1String("format") &&
               (item.kind == Kind::Field || item.kind == Kind::Total)) {
        needValue();
        if (value == QLatin1String("auto"))
            item.format = LayoutItem::Format::Auto;
        else if (value == QLatin1String("text"))
            item.format = LayoutItem::Format::Text;
        else if (value == QLatin1String("date"))
            item.format = LayoutItem::Format::Date;
        else if (value == QLatin1String("money"))
            item.format = LayoutItem::Format::Money;
        else if (value == QLatin1String("words"))
            item.format = LayoutItem::Format::Words;
        else
            st.fail(QStringLiteral("format is auto, text, date, money or words, not \"%1\"")
                        .arg(value));
    } else if (key == QLatin1String("pattern") &&
               (item.kind == Kind::Field || item.kind == Kind::Total)) {
        needValue();
        // A pattern also forces the date format, overriding an earlier format=. A format= that
        // comes after it replaces the format but keeps the pattern.
        item.pattern = value;
        item.format = LayoutItem::Format::Date;
    } else if (key == QLatin1String("set") && item.kind == Kind::Field) {
        needValue();
        item.columnSet = value;
    } else if (key == QLatin1String("func") && item.kind == Kind::Total) {
        needValue();
        // Aggregates by keyword; a value not in this table fails before it is looked up.
        static const QHash<QString, LayoutItem::Aggregate> funcs = {
            {QStringLiteral("sum"), LayoutItem::Aggregate::Sum},
            {QStringLiteral("count"), LayoutItem::Aggregate::Count},
            {QStringLiteral("avg"), LayoutItem::Aggregate::Avg},
            {QStringLiteral("min"), LayoutItem::Aggregate::Min},
            {QStringLiteral("max"), LayoutItem::Aggregate::Max},
        };
        if (!funcs.contains(value))
            st.fail(QStringLiteral("func is sum, count, avg, min or max, not \"%1\"").arg(value));
        item.aggregate = funcs.value(value);
    } else if (key == QLatin1String("key") && item.kind == Kind::Image) {
        needValue();
        item.key = value;
    } else if (key == QLatin1String("prefix") && item.kind != Kind::Image &&
               item.kind != Kind::Rule && item.kind != Kind::Space &&
               item.kind != Kind::SubReport && item.kind != Kind::Barcode &&
               item.kind != Kind::Chart) {
        needValue();
        // Only labels, fields and totals take a prefix, since these are the kinds that print text.
        item.prefix = value;
    } else if (key == QLatin1String("picture") && item.kind == Kind::Image) {
        needValue();
        item.picture = value;
    } else if (key == QLatin1String("type") && item.kind == Kind::Chart) {
        needValue();
        // type= means a chart type here and a barcode symbology in the branch below; the item's
        // kind decides which branch applies.
        if (value == QLatin1String("bar"))
            item.chartType = LayoutItem::ChartType::Bar;
        else if (value == QLatin1String("line"))
            item.chartType = LayoutItem::ChartType::Line;
        else if (value == QLatin1String("pie"))
            item.chartType = LayoutItem::ChartType::Pie;
        else
            st.fail(QStringLiteral("type is bar, line or pie, not \"%1\"").arg(value));
    } else if (key == QLatin1String("labels") && item.kind == Kind::Chart) {
        needValue();
        item.labels = value;
    } else if (key == QLatin1String("type") && item.kind == Kind::Barcode) {
        needValue();
        if (value == QLatin1String("code128"))
            item.symbology = LayoutItem::Symbology::Code128;
        else if (value == QLatin1String("qr"))
            item.symbology = LayoutItem::Symbology::Qr;
        else
            st.fail(QStringLiteral("type is code128 or qr, not \"%1\"").arg(value));
    } else if (key == QLatin1String("column") &&
               (item.kind == Kind::Field || item.kind == Kind::Image ||
                item.kind == Kind::Barcode)) {
        needValue();
        item.column = value;
    } else if (key == QLatin1String("of") &&
               (item.kind == Kind::Total || item.kind == Kind::Chart)) {
        needValue();
        // Totals and charts name the column they add up or plot with of=, which fills the same
        // column member that column= fills for fields, images and barcodes.
        item.column = value;
    } else {
        st.fail(QStringLiteral("unknown attribute \"%1\"").arg(key));
    }
}

// Says whether an item kind may stand in a section. A section number at or above SectionCount
// stands for a level header, level footer or sub-report section. Fields and barcodes need rows:
// group header, detail, group footer or any of those extra sections. Charts are also allowed in
// the header. Totals go in level footers, the group footer and the footer. Sub-reports go only in
// detail, and images anywhere but a sub-report. Other kinds go anywhere.
bool allowedIn(LayoutItem::Kind kind, int section, bool levelFooter, bool sub)
{
    using S = ReportLayout::Section;
    const bool extra = section >= ReportLayout::SectionCount;
    switch (kind) {
    case LayoutItem::Kind::Field:
    case LayoutItem::Kind::Barcode:
        return extra || section == int(S::GroupHeader) || section == int(S::Detail) ||
               section == int(S::GroupFooter);
    case LayoutItem::Kind::Chart:
        if (section == int(ReportLayout::Section::Header))
            return true;
        [[fallthrough]];
    case LayoutItem::Kind::Total:
        return (extra && levelFooter) || section == int(S::GroupFooter) ||
               section == int(S::Footer);
    case LayoutItem::Kind::SubReport:
        return section == int(S::Detail);
    case LayoutItem::Kind::Image:
        return !sub;
    default:
        return true;
    }
}

// Splits at the first '='. Without one the value is empty, so "by" and "by=" both give an empty
// value and callers check for that.
QPair<QString, QString> splitAttribute(const QString &text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? qMakePair(text, QString()) : qMakePair(text.left(eq), text.mid(eq + 1));
}

} // namespace

struct LayoutParser
{
    explicit LayoutParser(ReportLayout &l) : layout(l) {}

    ReportLayout &layout;
    // sections being filled: fixed ones by number, group levels and sub-reports by name
    int current = -1;
    // Fixed sections already opened, so that each appears only once.
    QSet<int> seenSections;
    // Item names across every section, sub-reports and shared parts included, since each name must
    // be unique.
    QSet<QString> names;
    QList<QList<LayoutItem>> levelHeaders;
    QList<QList<LayoutItem>> levelFooters;
    // Whether each level's footer line has been seen, so that a second footer for the same level
    // fails.
    QList<bool> levelFooterSeen;
    QList<QList<LayoutItem>> subs;
    enum class Target { Fixed, LevelHeader, LevelFooter, Sub } target = Target::Fixed;
    // Index into levelHeaders, levelFooters or subs, depending on the target.
    int targetIndex = 0;
    // Shared parts currently being read, innermost last, so that an include cycle can be found.
    QStringList includeStack;

    // The list new items go to, chosen by the last section line.
    QList<LayoutItem> &currentItems()
    {
        switch (target) {
        case Target::LevelHeader:
            return levelHeaders[targetIndex];
        case Target::LevelFooter:
            return levelFooters[targetIndex];
        case Target::Sub:
            return subs[targetIndex];
        default:
            return layout.m_sections[size_t(current)];
        }
    }

    void pageLine(const QList<Token> &tokens, const ParseState &st)
    {
        // Attributes may repeat, and the last one wins. size without a value gives an empty paper
        // name and fails.
        for (int i = 1; i < tokens.size(); ++i) {
            const auto [key, value] = splitAttribute(tokens.at(i).text);
            if (key == QLatin1String("size")) {
                static const QStringList papers = {QStringLiteral("A4"), QStringLiteral("A5"),
                                                   QStringLiteral("Letter"),
                                                   QStringLiteral("Legal")};
                if (!papers.contains(value))
                    st.fail(QStringLiteral("page size is A4, A5, Letter or Legal, not \"%1\"")
                                .arg(value));
                layout.m_page.paper = value;
            } else if (key == QLatin1String("orientation")) {
                if (value == QLatin1String("portrait"))
                    layout.m_page.orientation = PageSetup::Orientation::Portrait;
                else if (value == QLatin1String("landscape"))
                    layout.m_page.orientation = PageSetup::Orientation::Landscape;
                else
                    st.fail(QStringLiteral("orientation is portrait or landscape, not \"%1\"")
                                .arg(value));
            } else if (key == QLatin1String("margins")) {
                // Margins must be above 0 and at most 50.
                layout.m_page.margins = number(key, value, 50, st);
            } else {
                st.fail(QStringLiteral("page takes size=, orientation= and margins=, not \"%1\"")
                            .arg(tokens.at(i).text));
            }
        }
    }

    void sectionLine(const QList<Token> &tokens, const ParseState &st)
    {
        using S = ReportLayout::Section;
        if (tokens.size() < 2 || !sectionNames().contains(tokens.at(1).text)) {
            // A sub-report section is exactly "section sub NAME". Names are case-sensitive and
            // must be unique; later items go to its list until the next section line.
            if (tokens.size() == 3 && tokens.at(1).text == QLatin1String("sub")) {
                const QString name = tokens.at(2).text;
                if (layout.m_subNames.contains(name))
                    st.fail(QStringLiteral("section sub %1 appears twice").arg(name));
                layout.m_subNames << name;
                subs << QList<LayoutItem>();
                target = Target::Sub;
                targetIndex = int(subs.size()) - 1;
                return;
            }
            st.fail(QStringLiteral("section is one of header, pageheader, groupheader, detail, "
                                   "groupfooter, footer, pagefooter, or sub NAME"));
        }
        const S s = sectionNames().value(tokens.at(1).text);
        QString by;
        bool newPage = false;
        bool across = false;
        QStringList copies;
        for (int i = 2; i < tokens.size(); ++i) {
            const auto [key, value] = splitAttribute(tokens.at(i).text);
            // by= is allowed only on group headers and footers.
            const bool group = s == S::GroupHeader || s == S::GroupFooter;
            if (key == QLatin1String("by") && group && !value.isEmpty()) {
                by = value;
            } else if (key == QLatin1String("newpage") && value.isEmpty() &&
                       (s == S::GroupHeader || s == S::Detail)) {
                newPage = true;
            } else if (key == QLatin1String("across") && value.isEmpty() && s == S::Detail) {
                across = true;
            } else if (key == QLatin1String("copies") && s == S::Detail && !value.isEmpty()) {
                // A number from 1 to 10 names copies 1 to n, e.g. copies=3 gives 1,2,3. Anything
                // else is a comma list of copy names, e.g. copies=Original,Copy. A number such as
                // 12 is taken as a list with the single name 12.
                bool ok = false;
                const int n = value.toInt(&ok);
                if (ok && n >= 1 && n <= 10) {
                    for (int c = 1; c <= n; ++c)
                        copies << QString::number(c);
                } else {
                    copies = value.split(QLatin1Char(','));
                }
            } else {
                st.fail(QStringLiteral("unexpected \"%1\" in section %2")
                            .arg(tokens.at(i).text, tokens.at(1).text));
            }
        }
        if (!by.isEmpty()) {
            if (s == S::GroupHeader) {
                // Levels are matched case-insensitively, so by=Class and by=class are the same
                // level.
                for (const ReportLayout::Level &l : layout.m_levels) {
                    if (l.by.compare(by, Qt::CaseInsensitive) == 0)
                        st.fail(QStringLiteral("the group by %1 appears twice").arg(by));
                }
                // Each by= header opens a new level with empty header and footer lists, and items
                // then go to the new level's header.
                layout.m_levels << ReportLayout::Level{by, newPage};
                levelHeaders << QList<LayoutItem>();
                levelFooters << QList<LayoutItem>();
                levelFooterSeen << false;
                target = Target::LevelHeader;
                targetIndex = int(layout.m_levels.size()) - 1;
                return;
            }
            // A footer's by= must match an earlier header level; its items go to that level's
            // footer.
            for (int l = 0; l < layout.m_levels.size(); ++l) {
                if (layout.m_levels.at(l).by.compare(by, Qt::CaseInsensitive) == 0) {
                    if (levelFooterSeen.at(l))
                        st.fail(QStringLiteral("the group footer by %1 appears twice").arg(by));
                    levelFooterSeen[l] = true;
                    target = Target::LevelFooter;
                    targetIndex = l;
                    return;
                }
            }
            st.fail(QStringLiteral("the group footer by %1 comes before its group header").arg(by));
        }
        // newpage on a group header is only meaningful per level, so without by= it fails.
        if (newPage && s == S::GroupHeader)
            st.fail(QStringLiteral("newpage on a group needs by=COLUMN"));
        current = int(s);
        target = Target::Fixed;
        if (seenSections.contains(current))
            st.fail(QStringLiteral("section %1 appears twice").arg(tokens.at(1).text));
        seenSections.insert(current);
        // Detail settings: newpage, the copy names, and across, which needs at least two copies
        // given on this same line.
        if (s == S::Detail) {
            layout.m_detailNewPage = newPage;
            if (!copies.isEmpty())
                layout.m_copies = copies;
            if (across && copies.size() < 2)
                st.fail(QStringLiteral("across needs copies= of two or more"));
            layout.m_copiesAcross = across;
        }
    }

    void itemLine(const QList<Token> &tokens, const ParseState &st)
    {
        const QString head = tokens.first().text;
        const auto kind = kindNames().constFind(head);
        if (kind == kindNames().constEnd())
            st.fail(QStringLiteral("unknown item \"%1\"").arg(head));
        // An item line that comes before any section line fails.
        if (current < 0 && target == Target::Fixed)
            st.fail(QStringLiteral("an item comes after a section line"));
        LayoutItem item;
        item.kind = kind.value();
        item.sourceLine = st.line;
        int next = 1;
        // Rules and spaces have no name; every other kind needs one.
        const bool named =
            item.kind != LayoutItem::Kind::Rule && item.kind != LayoutItem::Kind::Space;
        if (named) {
            // The name must be the second token, unquoted and without '=', so "field x" is valid
            // but "field width=3" is not.
            if (tokens.size() < 2 || tokens.at(1).quoted ||
                tokens.at(1).text.contains(QLatin1Char('=')))
                st.fail(QStringLiteral("%1 needs a name").arg(head));
            item.name = tokens.at(1).text;
            if (names.contains(item.name))
                st.fail(QStringLiteral("the name %1 is used twice").arg(item.name));
            names.insert(item.name);
            next = 2;
        }
        // Every extra section passes SectionCount to allowedIn, with flags telling level footers
        // and sub-reports apart.
        const int section = target == Target::Fixed ? current : ReportLayout::SectionCount;
        if (!allowedIn(item.kind, section, target == Target::LevelFooter, target == Target::Sub))
            st.fail(QStringLiteral("%1 cannot stand in this section").arg(head));
        // The remaining tokens are attributes, plus at most one quoted text on a named item; a
        // second text or text on a rule or space fails.
        for (int i = next; i < tokens.size(); ++i) {
            const Token &t = tokens.at(i);
            if (t.quoted) {
                if (!named || !item.text.isEmpty())
                    st.fail(QStringLiteral("unexpected text \"%1\"").arg(t.text));
                item.text = t.text;
                continue;
            }
            const qsizetype eq = t.text.indexOf(QLatin1Char('='));
            if (eq < 0)
                applyAttribute(item, t.text, QString(), false, st);
            else
                applyAttribute(item, t.text.left(eq), t.text.mid(eq + 1), true, st);
        }
        // A total without of=COLUMN has nothing to add up, so it fails here rather than at build
        // time.
        if (item.kind == LayoutItem::Kind::Total && item.column.isEmpty())
            st.fail(QStringLiteral("a total names the column it adds up: of=COLUMN"));
        // Default heights in millimetres for kinds that draw at a fixed height: image 20, barcode
        // 12, chart 60, space 3.
        if (item.kind == LayoutItem::Kind::Image && item.height <= 0)
            item.height = 20;
        if (item.kind == LayoutItem::Kind::Barcode && item.column.isEmpty())
            st.fail(QStringLiteral("a barcode names the column it shows: column=NAME"));
        if (item.kind == LayoutItem::Kind::Barcode && item.height <= 0)
            item.height = 12;
        if (item.kind == LayoutItem::Kind::Chart &&
            (item.column.isEmpty() || item.labels.isEmpty()))
            st.fail(QStringLiteral("a chart names its values and their labels: of=COLUMN "
                                   "labels=COLUMN"));
        if (item.kind == LayoutItem::Kind::Chart && item.height <= 0)
            item.height = 60;
        if (item.kind == LayoutItem::Kind::Space && item.height <= 0)
            item.height = 3;
        // A width of 0 puts the sub-report on a line of its own in lines(), since its rows take
        // whole lines.
        if (item.kind == LayoutItem::Kind::SubReport)
            item.width = 0; // its rows take whole lines
        currentItems() << item;
    }

    // Reads a shared part from the resource :/layouts/NAME.inc into the same parser. Its items
    // join the current section, and a section line inside it stays in effect afterwards. Names are
    // limited to letters, digits and underscores. The stack catches cycles such as A including B
    // including A, and errors inside the part cite NAME.inc and its own lines.
    void include(const QList<Token> &tokens, const ParseState &st)
    {
        if (tokens.size() != 2 || tokens.at(1).quoted)
            st.fail(QStringLiteral("include names one shared part: include NAME"));
        const QString name = tokens.at(1).text;
        for (const QChar c : name) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                st.fail(QStringLiteral("there is no shared part \"%1\"").arg(name));
        }
        if (includeStack.contains(name))
            st.fail(QStringLiteral("%1 includes itself").arg(name));
        QFile f(QStringLiteral(":/layouts/%1.inc").arg(name));
        if (!f.open(QIODevice::ReadOnly))
            st.fail(QStringLiteral("there is no shared part \"%1\"").arg(name));
        includeStack << name;
        // top is false, so a shared part needs no report line of its own.
        feed(QString::fromUtf8(f.readAll()), name + QStringLiteral(".inc"), false);
        includeStack.removeLast();
    }

    // Parses one text. For the top text, the first non-empty line must be report NAME with an
    // optional quoted title and size=. A later report line goes to itemLine and fails as an
    // unknown item.
    void feed(const QString &text, const QString &origin, bool top)
    {
        ParseState st{origin, 0};
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &raw : lines) {
            ++st.line;
            const QList<Token> tokens = tokenize(raw, st);
            if (tokens.isEmpty())
                continue;
            const QString head = tokens.first().text;
            if (top && layout.m_name.isEmpty()) {
                if (head != QLatin1String("report") || tokens.size() < 2 || tokens.at(1).quoted)
                    st.fail(QStringLiteral("a layout starts with: report NAME \"Title\""));
                layout.m_name = tokens.at(1).text;
                for (int i = 2; i < tokens.size(); ++i) {
                    const Token &t = tokens.at(i);
                    if (t.quoted)
                        layout.m_title = t.text;
                    else if (t.text.startsWith(QLatin1String("size=")))
                        layout.m_baseSize = number(QStringLiteral("size"), t.text.mid(5), 72, st);
                    else
                        st.fail(QStringLiteral("unexpected \"%1\"").arg(t.text));
                }
                continue;
            }
            if (head == QLatin1String("include"))
                include(tokens, st);
            else if (head == QLatin1String("page"))
                pageLine(tokens, st);
            else if (head == QLatin1String("section"))
                sectionLine(tokens, st);
            else
                itemLine(tokens, st);
        }
        // A text holding only blank lines and comments fails as empty.
        if (top && layout.m_name.isEmpty())
            st.fail(QStringLiteral("the layout is empty"));
    }

    // Appends each level's header list and then its footer list, followed by the sub-report lists
    // in order of appearance. This order makes level l's header extra section 2l and its footer
    // 2l+1.
    void finish()
    {
        for (int l = 0; l < layout.m_levels.size(); ++l)
            layout.m_extra << levelHeaders.at(l) << levelFooters.at(l);
        for (const QList<LayoutItem> &sub : std::as_const(subs))
            layout.m_extra << sub;
    }
};

// Returns a compiled-in layout by name, parsing it on first use and taking later calls from the
// cache.
ReportLayout ReportLayout::load(const QString &name)
{
    // names come from the program, but keep anything path-like out of the resource lookup
    for (const QChar c : name) {
        // Letters, digits and underscores only, so the name cannot reach outside the layouts
        // resource folder.
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            throw ReportError(QStringLiteral("There is no report layout named \"%1\".").arg(name));
    }
    // layouts are compiled in and never change: a print run of a class reads its layout once,
    // not once a report (print jobs load them from their own threads)
    static QMutex mutex;
    static QHash<QString, ReportLayout> loaded;
    {
        // The lock is held only for the lookup and the insert. Two threads loading the same new
        // name may both parse it, and the later insert replaces the earlier entry with an equal
        // layout.
        const QMutexLocker lock(&mutex);
        const auto it = loaded.constFind(name);
        if (it != loaded.constEnd())
            return *it;
    }
    QFile f(QStringLiteral(":/layouts/%1.layout").arg(name));
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("There is no report layout named \"%1\".").arg(name));
    ReportLayout layout = parse(QString::fromUtf8(f.readAll()), name + QStringLiteral(".layout"));
    // The report NAME inside the file must match the file's name.
    if (layout.name() != name)
        throw ReportError(
            QStringLiteral("%1.layout names the report \"%2\".").arg(name, layout.name()));
    const QMutexLocker lock(&mutex);
    loaded.insert(name, layout);
    return layout;
}

// Parses a whole layout, then checks rules that need every section: a detail section, a group
// footer only with a group header, and grouping by a group query or by by= levels but not both.
ReportLayout ReportLayout::parse(const QString &text, const QString &origin)
{
    ReportLayout layout;
    LayoutParser parser(layout);
    parser.feed(text, origin, true);
    parser.finish();
    if (layout.items(Section::Detail).isEmpty())
        throw ReportError(QStringLiteral("%1: the layout has no detail section").arg(origin));
    const bool groupHeader = !layout.items(Section::GroupHeader).isEmpty();
    const bool groupFooter = !layout.items(Section::GroupFooter).isEmpty();
    if (groupFooter && !groupHeader)
        throw ReportError(QStringLiteral("%1: a group footer needs a group header").arg(origin));
    if (groupHeader && !layout.m_levels.isEmpty())
        throw ReportError(QStringLiteral("%1: a layout groups by a group query or by columns "
                                         "(by=), not both")
                              .arg(origin));
    // Sub-report names are checked only after parsing, because a sub section may come after the
    // detail section that uses it.
    for (const LayoutItem &item : layout.items(Section::Detail)) {
        if (item.kind == LayoutItem::Kind::SubReport && !layout.m_subNames.contains(item.name))
            throw ReportError(QStringLiteral("%1:%2: there is no section sub %3")
                                  .arg(origin)
                                  .arg(item.sourceLine)
                                  .arg(item.name));
    }
    return layout;
}

// Fixed sections by number; any higher number indexes m_extra, so the caller must pass a valid
// extra section.
const QList<LayoutItem> &ReportLayout::items(Section s) const
{
    const int i = int(s);
    if (i < SectionCount)
        return m_sections[size_t(i)];
    return m_extra.at(i - SectionCount);
}

QList<LayoutItem> &ReportLayout::items(Section s)
{
    const int i = int(s);
    if (i < SectionCount)
        return m_sections[size_t(i)];
    return m_extra[i - SectionCount];
}

// Sub-reports follow two extra sections per level. With 2 levels, the first sub-report is
// SectionCount + 4; an unknown name gives Section(-1).
ReportLayout::Section ReportLayout::subSection(const QString &name) const
{
    const qsizetype i = m_subNames.indexOf(name);
    return Section(i < 0 ? -1 : SectionCount + 2 * int(m_levels.size()) + int(i));
}

// Only a group header counts; a layout grouped by by= levels alone is not grouped here.
bool ReportLayout::isGrouped() const
{
    return !items(Section::GroupHeader).isEmpty();
}

// Packs items into lines by width. An item that would push the line past 100 starts a new line,
// and an item without a width stands alone. For widths 50, 30, 30, 0 the lines are [0,1], [2],
// [3]. The small tolerance keeps widths such as 33.3, 33.3 and 33.4 on one line despite rounding.
QList<QList<int>> ReportLayout::lines(Section s) const
{
    QList<QList<int>> out;
    double used = 100;
    const QList<LayoutItem> &list = items(s);
    for (int i = 0; i < list.size(); ++i) {
        const double w = list.at(i).width;
        if (w <= 0 || used + w > 100.0001) {
            out.append(QList<int>());
            used = 0;
        }
        out.last() << i;
        used = w <= 0 ? 100 : used + w;
    }
    return out;
}

// Indexes of the Field items among the detail items, in layout order.
QList<int> ReportLayout::detailFields() const
{
    QList<int> out;
    const QList<LayoutItem> &list = items(Section::Detail);
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).kind == LayoutItem::Kind::Field)
            out << i;
    }
    return out;
}

// Column headings apply only to a one-line detail section, and only when at least one of its
// fields has a quoted text.
bool ReportLayout::hasColumnHeadings() const
{
    if (lines(Section::Detail).size() != 1)
        return false;
    for (int i : detailFields()) {
        if (!items(Section::Detail).at(i).text.isEmpty())
            return true;
    }
    return false;
}

// Searches sections 0 to sectionCount()-1 in order and returns the first label with that name, or
// null. The pointer points into the layout's lists.
const LayoutItem *ReportLayout::findLabel(const QString &name) const
{
    for (int s = 0; s < sectionCount(); ++s) {
        for (const LayoutItem &item : items(Section(s))) {
            if (item.kind == LayoutItem::Kind::Label && item.name == name)
                return &item;
        }
    }
    return nullptr;
}

// Same search over items of any kind, returning a pointer through which the item can be changed.
LayoutItem *ReportLayout::findItem(const QString &name)
{
    for (int s = 0; s < sectionCount(); ++s) {
        for (LayoutItem &item : items(Section(s))) {
            if (item.name == name)
                return &item;
        }
    }
    return nullptr;
}
