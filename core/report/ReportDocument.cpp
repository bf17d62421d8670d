#include "ReportDocument.h"

#include "ReportError.h"
#include "core/InfoRow.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

#include <cmath>

namespace {

const QStringList kHeaderLabels = {QStringLiteral("LbSC"), QStringLiteral("LbAdr"),
                                   QStringLiteral("LbPh")};

QString infoValue(Database &db, InfoRow row)
{
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString();
}

struct Result
{
    QStringList columns;
    QList<QVariantList> rows;
};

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
    const QList<LayoutItem> &items = layout.items(s);
    bound = QList<int>(items.size(), -1);
    int ordinal = 0;
    for (int i = 0; i < items.size(); ++i) {
        const LayoutItem &item = items.at(i);
        if (item.kind == LayoutItem::Kind::Total) {
            bound[i] = findColumn(detailColumns, item.column);
            if (bound[i] < 0)
                throw ReportError(QStringLiteral("%1: the total %2 sums the column %3, which the "
                                                 "detail query does not give.")
                                      .arg(layout.name(), item.name, item.column));
            continue;
        }
        if (item.kind != LayoutItem::Kind::Field)
            continue;
        if (!item.column.isEmpty()) {
            bound[i] = findColumn(columns, item.column);
            if (bound[i] < 0)
                throw ReportError(QStringLiteral("%1: the text box %2 shows the column %3, which "
                                                 "the %4 does not give.")
                                      .arg(layout.name(), item.name, item.column, queryName));
            continue;
        }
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

QString keyText(const QVariant &v)
{
    // engines differ in the integer type they return; the text of a key is the same
    return v.isNull() ? QString() : v.toString();
}

} // namespace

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

void SetReportHeader(ReportRequest &request)
{
    request.logo = true;
    request.header = true;
    request.upperCaseName = true;
}

ReportDocument ReportDocument::build(Database &db, const ReportRequest &request)
{
    ReportDocument doc;
    doc.m_layout = ReportLayout::load(request.layout);
    const ReportLayout &layout = doc.m_layout;
    doc.m_orientation = request.orientation;
    doc.m_printedOn = request.printedOn.isValid() ? request.printedOn : QDate::currentDate();

    if (layout.isGrouped() && request.groupSql.isEmpty())
        throw ReportError(
            QStringLiteral("%1 prints groups but no group query was given.").arg(layout.name()));
    if (!layout.isGrouped() && !request.groupSql.isEmpty())
        throw ReportError(
            QStringLiteral("%1 has no group sections for the group query.").arg(layout.name()));

    for (auto it = request.labels.constBegin(); it != request.labels.constEnd(); ++it) {
        if (!layout.findLabel(it.key()))
            throw ReportError(QStringLiteral("%1 has no label %2.").arg(layout.name(), it.key()));
        doc.m_labelTexts.insert(it.key(), it.value().toString());
    }

    const ReportHeader header = ReadReportHeader(db, request.upperCaseName);
    if (request.header) {
        doc.m_labelTexts.insert(kHeaderLabels.at(0), header.name);
        doc.m_labelTexts.insert(kHeaderLabels.at(1), header.address);
        doc.m_labelTexts.insert(kHeaderLabels.at(2), header.phone);
    } else {
        for (const QString &name : kHeaderLabels)
            doc.m_hidden.insert(name);
    }
    if (request.logo)
        doc.m_logo = header.logo;
    for (auto it = request.pictures.constBegin(); it != request.pictures.constEnd(); ++it) {
        bool used = false;
        for (int s = 0; s < ReportLayout::SectionCount && !used; ++s) {
            for (const LayoutItem &item : layout.items(Section(s)))
                used = used || (item.kind == LayoutItem::Kind::Image && item.picture == it.key());
        }
        if (!used)
            throw ReportError(QStringLiteral("%1 has no picture %2.").arg(layout.name(), it.key()));
    }
    doc.m_pictures = request.pictures;

    const Result detail = run(db, request.sql, request.binds);
    bindFields(layout, Section::Detail, detail.columns, detail.columns,
               doc.m_columns[size_t(Section::Detail)], QStringLiteral("query"));
    bindFields(layout, Section::Footer, {}, detail.columns, doc.m_columns[size_t(Section::Footer)],
               QStringLiteral("query"));

    if (!layout.isGrouped()) {
        doc.m_groups = {ReportGroup{{}, detail.rows}};
        return doc;
    }

    const Result parent = run(db, request.groupSql, request.groupBinds);
    for (Section s : {Section::GroupHeader, Section::GroupFooter})
        bindFields(layout, s, parent.columns, detail.columns, doc.m_columns[size_t(s)],
                   QStringLiteral("group query"));
    const int parentKey = findColumn(parent.columns, request.groupKey);
    const int childKey = findColumn(detail.columns, request.detailKey);
    if (parentKey < 0 || request.groupKey.isEmpty())
        throw ReportError(QStringLiteral("%1: the group query has no key column \"%2\".")
                              .arg(layout.name(), request.groupKey));
    if (childKey < 0 || request.detailKey.isEmpty())
        throw ReportError(QStringLiteral("%1: the detail query has no key column \"%2\".")
                              .arg(layout.name(), request.detailKey));
    QHash<QString, QList<QVariantList>> byKey;
    for (const QVariantList &row : detail.rows)
        byKey[keyText(row.at(childKey))] << row;
    for (const QVariantList &row : parent.rows)
        doc.m_groups << ReportGroup{row, byKey.value(keyText(row.at(parentKey)))};
    return doc;
}

QString ReportDocument::title() const
{
    return m_layout.title().isEmpty() ? m_layout.name() : m_layout.title();
}

int ReportDocument::rowCount() const
{
    int n = 0;
    for (const ReportGroup &g : m_groups)
        n += int(g.rows.size());
    return n;
}

bool ReportDocument::isVisible(Section s, int item) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    if (it.kind == LayoutItem::Kind::Image)
        return !image(s, item).isEmpty();
    return !m_hidden.contains(it.name);
}

QByteArray ReportDocument::image(Section s, int item) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    if (it.kind != LayoutItem::Kind::Image)
        return {};
    return it.picture.isEmpty() ? m_logo : m_pictures.value(it.picture);
}

QVariant ReportDocument::sum(int column, int group) const
{
    qint64 whole = 0;
    double real = 0;
    bool fractional = false;
    auto add = [&](const ReportGroup &g) {
        for (const QVariantList &row : g.rows) {
            const QVariant &v = row.at(column);
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (v.isNull() || !ok)
                continue;
            real += d;
            if (d == std::floor(d))
                whole += std::llround(d);
            else
                fractional = true;
        }
    };
    if (group >= 0)
        add(m_groups.at(group));
    else
        for (const ReportGroup &g : m_groups)
            add(g);
    return fractional ? QVariant(real) : QVariant(whole);
}

QString ReportDocument::text(Section s, int item, int group, int row) const
{
    const QString v = value(s, item, group, row);
    return v.isEmpty() ? v : m_layout.items(s).at(item).prefix + v;
}

QString ReportDocument::value(Section s, int item, int group, int row) const
{
    const LayoutItem &it = m_layout.items(s).at(item);
    QString value;
    switch (it.kind) {
    case LayoutItem::Kind::Label:
        value = m_labelTexts.value(it.name, it.text);
        value.replace(QLatin1String("{title}"), title());
        value.replace(QLatin1String("{date}"), formatValue(m_printedOn, LayoutItem::Format::Date));
        break;
    case LayoutItem::Kind::Field: {
        const int col = m_columns[size_t(s)].at(item);
        if (col < 0 || group < 0 || group >= m_groups.size())
            break;
        const ReportGroup &g = m_groups.at(group);
        if (s == Section::Detail) {
            if (row >= 0 && row < g.rows.size())
                value = formatValue(g.rows.at(row).at(col), it.format);
        } else if (col < g.values.size()) {
            value = formatValue(g.values.at(col), it.format);
        }
        break;
    }
    case LayoutItem::Kind::Total: {
        const int col = m_columns[size_t(s)].at(item);
        if (col >= 0)
            value = formatValue(sum(col, s == Section::GroupFooter ? group : -1), it.format);
        break;
    }
    default:
        break;
    }
    return value;
}

QString ReportDocument::expandPage(const QString &text, int page, int pages)
{
    QString out = text;
    out.replace(QLatin1String("{page}"), QString::number(page));
    out.replace(QLatin1String("{pages}"), QString::number(pages));
    return out;
}

QString ReportDocument::formatValue(const QVariant &value, LayoutItem::Format format)
{
    if (value.isNull())
        return QString();
    const QLocale c = QLocale::c();
    const QString dateFormat = QStringLiteral("dd-MMM-yyyy");
    switch (value.typeId()) {
    case QMetaType::QDate:
        return format == LayoutItem::Format::Text ? value.toDate().toString(Qt::ISODate)
                                                  : c.toString(value.toDate(), dateFormat);
    case QMetaType::QDateTime:
        return format == LayoutItem::Format::Date
                   ? c.toString(value.toDateTime().date(), dateFormat)
                   : c.toString(value.toDateTime(), dateFormat + QStringLiteral(" hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        if (format == LayoutItem::Format::Text)
            return value.toString();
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
    if (format == LayoutItem::Format::Date) {
        // SQLite keeps dates as ISO text
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return c.toString(d, dateFormat);
    }
    return text;
}
