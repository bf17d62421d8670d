#include "ReportLayout.h"

#include "ReportError.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace {

struct Token
{
    QString text;
    bool quoted = false; // the whole token was one quoted string
};

struct ParseState
{
    QString origin;
    int line = 0;

    [[noreturn]] void fail(const QString &message) const
    {
        throw ReportError(QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(message));
    }
};

QList<Token> tokenize(const QString &line, const ParseState &st)
{
    QList<Token> out;
    Token cur;
    bool inToken = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuote) {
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

const QHash<QString, LayoutItem::Kind> &kindNames()
{
    static const QHash<QString, LayoutItem::Kind> names = {
        {QStringLiteral("label"), LayoutItem::Kind::Label},
        {QStringLiteral("field"), LayoutItem::Kind::Field},
        {QStringLiteral("total"), LayoutItem::Kind::Total},
        {QStringLiteral("image"), LayoutItem::Kind::Image},
        {QStringLiteral("rule"), LayoutItem::Kind::Rule},
        {QStringLiteral("space"), LayoutItem::Kind::Space},
    };
    return names;
}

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
        item.width = number(key, value, 100, st);
    } else if (key == QLatin1String("size")) {
        needValue();
        item.size = number(key, value, 72, st);
    } else if (key == QLatin1String("height")) {
        needValue();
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
        else
            st.fail(QStringLiteral("format is auto, text or date, not \"%1\"").arg(value));
    } else if (key == QLatin1String("prefix") && item.kind != Kind::Image &&
               item.kind != Kind::Rule && item.kind != Kind::Space) {
        needValue();
        item.prefix = value;
    } else if (key == QLatin1String("picture") && item.kind == Kind::Image) {
        needValue();
        item.picture = value;
    } else if (key == QLatin1String("column") && item.kind == Kind::Field) {
        needValue();
        item.column = value;
    } else if (key == QLatin1String("of") && item.kind == Kind::Total) {
        needValue();
        item.column = value;
    } else {
        st.fail(QStringLiteral("unknown attribute \"%1\"").arg(key));
    }
}

bool allowedIn(LayoutItem::Kind kind, ReportLayout::Section s)
{
    using S = ReportLayout::Section;
    switch (kind) {
    case LayoutItem::Kind::Field:
        return s == S::GroupHeader || s == S::Detail || s == S::GroupFooter;
    case LayoutItem::Kind::Total:
        return s == S::GroupFooter || s == S::Footer;
    default:
        return true;
    }
}

} // namespace

ReportLayout ReportLayout::load(const QString &name)
{
    // names come from the program, but keep anything path-like out of the resource lookup
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            throw ReportError(QStringLiteral("There is no report layout named \"%1\".").arg(name));
    }
    QFile f(QStringLiteral(":/layouts/%1.layout").arg(name));
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("There is no report layout named \"%1\".").arg(name));
    ReportLayout layout = parse(QString::fromUtf8(f.readAll()), name + QStringLiteral(".layout"));
    if (layout.name() != name)
        throw ReportError(
            QStringLiteral("%1.layout names the report \"%2\".").arg(name, layout.name()));
    return layout;
}

ReportLayout ReportLayout::parse(const QString &text, const QString &origin)
{
    ReportLayout layout;
    ParseState st{origin, 0};
    int current = -1;
    QSet<int> seenSections;
    QSet<QString> names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        ++st.line;
        const QList<Token> tokens = tokenize(raw, st);
        if (tokens.isEmpty())
            continue;
        const QString head = tokens.first().text;
        if (layout.m_name.isEmpty()) {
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
        if (head == QLatin1String("section")) {
            if (tokens.size() != 2 || !sectionNames().contains(tokens.at(1).text))
                st.fail(QStringLiteral("section is one of header, pageheader, groupheader, detail, "
                                       "groupfooter, footer, pagefooter"));
            current = int(sectionNames().value(tokens.at(1).text));
            if (seenSections.contains(current))
                st.fail(QStringLiteral("section %1 appears twice").arg(tokens.at(1).text));
            seenSections.insert(current);
            continue;
        }
        const auto kind = kindNames().constFind(head);
        if (kind == kindNames().constEnd())
            st.fail(QStringLiteral("unknown item \"%1\"").arg(head));
        if (current < 0)
            st.fail(QStringLiteral("an item comes after a section line"));
        LayoutItem item;
        item.kind = kind.value();
        item.sourceLine = st.line;
        int next = 1;
        const bool named =
            item.kind != LayoutItem::Kind::Rule && item.kind != LayoutItem::Kind::Space;
        if (named) {
            if (tokens.size() < 2 || tokens.at(1).quoted ||
                tokens.at(1).text.contains(QLatin1Char('=')))
                st.fail(QStringLiteral("%1 needs a name").arg(head));
            item.name = tokens.at(1).text;
            if (names.contains(item.name))
                st.fail(QStringLiteral("the name %1 is used twice").arg(item.name));
            names.insert(item.name);
            next = 2;
        }
        if (!allowedIn(item.kind, Section(current)))
            st.fail(QStringLiteral("%1 cannot stand in this section").arg(head));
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
        if (item.kind == LayoutItem::Kind::Total && item.column.isEmpty())
            st.fail(QStringLiteral("a total names the column it sums: of=COLUMN"));
        if (item.kind == LayoutItem::Kind::Image && item.height <= 0)
            item.height = 20;
        if (item.kind == LayoutItem::Kind::Space && item.height <= 0)
            item.height = 3;
        layout.m_sections[size_t(current)] << item;
    }
    if (layout.m_name.isEmpty())
        st.fail(QStringLiteral("the layout is empty"));
    if (layout.items(Section::Detail).isEmpty())
        throw ReportError(QStringLiteral("%1: the layout has no detail section").arg(origin));
    const bool groupHeader = !layout.items(Section::GroupHeader).isEmpty();
    const bool groupFooter = !layout.items(Section::GroupFooter).isEmpty();
    if (groupFooter && !groupHeader)
        throw ReportError(QStringLiteral("%1: a group footer needs a group header").arg(origin));
    return layout;
}

bool ReportLayout::isGrouped() const
{
    return !items(Section::GroupHeader).isEmpty();
}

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

const LayoutItem *ReportLayout::findLabel(const QString &name) const
{
    for (const QList<LayoutItem> &list : m_sections) {
        for (const LayoutItem &item : list) {
            if (item.kind == LayoutItem::Kind::Label && item.name == name)
                return &item;
        }
    }
    return nullptr;
}
