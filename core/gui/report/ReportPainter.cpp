#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
constexpr double kPadMm = 0.6;  // above and below a line of text
constexpr double kGapMm = 2.4;  // between boxes on a line
constexpr double kRuleMm = 1.5; // height of a rule line

int alignFlags(LayoutItem::Align a)
{
    switch (a) {
    case LayoutItem::Align::Center:
        return Qt::AlignHCenter;
    case LayoutItem::Align::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

ReportPainter::ReportPainter(const ReportDocument &doc) : m_doc(doc)
{
}

QImage ReportPainter::imageFor(Section s, int item) const
{
    if (!m_doc.isVisible(s, item))
        return {};
    const QByteArray bytes = m_doc.image(s, item);
    auto it = m_images.constFind(bytes);
    if (it == m_images.constEnd())
        it = m_images.insert(bytes, QImage::fromData(bytes));
    return *it;
}

QList<ReportPainter::Band> ReportPainter::bands(Section s, int group, int row) const
{
    QList<Band> out;
    const int n = int(m_doc.layout().lines(s).size());
    for (int i = 0; i < n; ++i)
        out << Band{s, i, group, row};
    return out;
}

QList<int> ReportPainter::lineItems(const Band &band) const
{
    if (band.line < 0)
        return m_doc.layout().lines(Section::Detail).value(0);
    return m_doc.layout().lines(band.section).at(band.line);
}

QFont ReportPainter::fontFor(const LayoutItem &item, bool heading) const
{
    QFont f;
    f.setPointSizeF(item.size > 0 && !heading ? item.size : m_doc.layout().baseSize());
    f.setBold(item.bold || heading);
    f.setItalic(item.italic && !heading);
    return f;
}

QString ReportPainter::textFor(const Band &band, int item, int page, int pages) const
{
    if (band.line < 0) {
        const LayoutItem &it = m_doc.layout().items(Section::Detail).at(item);
        return it.kind == LayoutItem::Kind::Field ? it.text : QString();
    }
    if (!m_doc.isVisible(band.section, item))
        return QString();
    return ReportDocument::expandPage(m_doc.text(band.section, item, band.group, band.row), page,
                                      pages);
}

double ReportPainter::measure(QPainter &p, const Band &band, double width) const
{
    const Section s = band.line < 0 ? Section::Detail : band.section;
    double h = 0;
    for (int i : lineItems(band)) {
        const LayoutItem &item = m_doc.layout().items(s).at(i);
        switch (item.kind) {
        case LayoutItem::Kind::Rule:
            h = qMax(h, mm(kRuleMm));
            continue;
        case LayoutItem::Kind::Space:
            h = qMax(h, mm(item.height));
            continue;
        case LayoutItem::Kind::Image:
            if (!imageFor(s, i).isNull())
                h = qMax(h, mm(item.height));
            continue;
        default:
            break;
        }
        const QString text = textFor(band, i, 999, 999);
        if (text.isEmpty())
            continue;
        const double w = width * (item.width > 0 ? item.width : 100) / 100 - mm(kGapMm);
        const QFontMetricsF fm(fontFor(item, band.line < 0), p.device());
        const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(w, 1.0), 1e6),
                                         Qt::TextWordWrap | alignFlags(item.align), text);
        h = qMax(h, r.height() + 2 * mm(kPadMm));
    }
    return h;
}

void ReportPainter::draw(QPainter &p, const Band &band, double y, double width, int page,
                         int pages) const
{
    const Section s = band.line < 0 ? Section::Detail : band.section;
    double x = 0;
    for (int i : lineItems(band)) {
        const LayoutItem &item = m_doc.layout().items(s).at(i);
        const double w = width * (item.width > 0 ? item.width : 100) / 100;
        const QRectF box(x, y, w, band.height);
        x += w;
        switch (item.kind) {
        case LayoutItem::Kind::Rule: {
            const double mid = y + band.height / 2;
            p.drawLine(QPointF(box.left(), mid), QPointF(box.right(), mid));
            continue;
        }
        case LayoutItem::Kind::Space:
            continue;
        case LayoutItem::Kind::Image: {
            const QImage image = imageFor(s, i);
            if (image.isNull())
                continue;
            QSizeF size(image.size());
            size.scale(box.width(), mm(item.height), Qt::KeepAspectRatio);
            double left = box.left();
            if (item.align == LayoutItem::Align::Center)
                left += (box.width() - size.width()) / 2;
            else if (item.align == LayoutItem::Align::Right)
                left = box.right() - size.width();
            p.drawImage(QRectF(QPointF(left, y), size), image);
            continue;
        }
        default:
            break;
        }
        const QString text = textFor(band, i, page, pages);
        if (text.isEmpty())
            continue;
        p.setFont(fontFor(item, band.line < 0));
        const double gap = mm(kGapMm) / 2;
        p.drawText(box.adjusted(gap, mm(kPadMm), -gap, 0),
                   Qt::TextWordWrap | Qt::AlignTop | alignFlags(item.align), text);
    }
    if (band.line < 0)
        p.drawLine(QPointF(0, y + band.height), QPointF(width, y + band.height));
}

void ReportPainter::layOut(QPainter &p, double width, double height)
{
    auto measured = [&](QList<Band> list) {
        QList<Band> out;
        for (Band &b : list) {
            b.height = measure(p, b, width);
            if (b.height > 0)
                out << b;
        }
        return out;
    };

    m_pageFooter = measured(bands(Section::PageFooter));
    m_pageFooterHeight = 0;
    for (const Band &b : m_pageFooter)
        m_pageFooterHeight += b.height;
    const double bottom = height - m_pageFooterHeight;

    QList<Band> pageTop = measured(bands(Section::PageHeader));
    if (m_doc.layout().hasColumnHeadings())
        pageTop << measured({Band{Section::Detail, -1}});

    // the flow of bands after the report header, with the height each needs kept together
    struct Flow
    {
        Band band;
        double keep;
    };
    QList<Flow> flow;
    for (int g = 0; g < m_doc.groups().size(); ++g) {
        const QList<Band> head = measured(bands(Section::GroupHeader, g));
        QList<Band> rows;
        const int rowCount = int(m_doc.groups().at(g).rows.size());
        for (int r = 0; r < rowCount; ++r)
            rows << measured(bands(Section::Detail, g, r));
        double keep = rows.isEmpty() ? 0 : rows.first().height;
        for (const Band &b : head)
            keep += b.height;
        for (int i = 0; i < head.size(); ++i)
            flow << Flow{head.at(i), i == 0 ? keep : 0};
        for (const Band &b : rows)
            flow << Flow{b, 0};
        for (const Band &b : measured(bands(Section::GroupFooter, g)))
            flow << Flow{b, 0};
    }
    for (const Band &b : measured(bands(Section::Footer)))
        flow << Flow{b, 0};

    m_pages.clear();
    double y = 0;
    bool bodyStarted = false;
    auto place = [&](const Band &b) {
        m_pages.last() << Placed{b, y};
        y += b.height;
    };
    auto startPage = [&] {
        m_pages.append(QList<Placed>());
        y = 0;
        bodyStarted = false;
    };
    startPage();
    for (const Band &b : measured(bands(Section::Header)))
        place(b);
    for (const Band &b : pageTop)
        place(b);
    for (const Flow &f : flow) {
        const double need = qMax(f.keep, f.band.height);
        if (bodyStarted && y + need > bottom) {
            startPage();
            for (const Band &b : pageTop)
                place(b);
        }
        place(f.band);
        bodyStarted = true;
    }
}

int ReportPainter::paint(QPagedPaintDevice &device)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    m_dpi = device.logicalDpiY();
    const double width = device.width();
    const double height = device.height();
    layOut(p, width, height);
    const int pages = int(m_pages.size());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        for (const Placed &placed : m_pages.at(i))
            draw(p, placed.band, placed.y, width, i + 1, pages);
        double y = height - m_pageFooterHeight;
        for (const Band &b : m_pageFooter) {
            draw(p, b, y, width, i + 1, pages);
            y += b.height;
        }
    }
    p.end();
    return pages;
}
