/*
 * Lays a report document out into pages of bands and paints them. The constructor reads every
 * section's lines once; layOut measures each band on the painter's device, orders the bands into a
 * flow of report header, group and level headers, detail and sub-report rows and footers, then
 * breaks that flow into pages while keeping blocks together. paintPage draws the bands placed on
 * one page and the page footer at its bottom, so it needs layOut to have run first, as both paint
 * overloads do. All fonts, images and measures go through one cache, either passed in or owned.
 */
#include "ReportPainter.h"

#include "Barcode.h"
#include "ReportChart.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
constexpr double kPadMm = 0.6;   // above and below a line of text
constexpr double kGapMm = 2.4;   // between boxes on a line
constexpr double kRuleMm = 1.5;  // height of a rule line
constexpr double kCopyGapMm = 5; // between copies side by side, to cut them apart

// Center and Right map to their Qt flags; every other alignment is left.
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

// With no cache passed the painter makes its own and points m_cache at it.
ReportPainter::ReportPainter(const ReportDocument &doc, ReportPaintCache *cache)
    : m_doc(doc), m_ownCache(cache ? nullptr : std::make_unique<ReportPaintCache>()),
      m_cache(cache ? cache : m_ownCache.get())
{
    // the lines of a section are asked for with every band measured and drawn
    const ReportLayout &layout = m_doc.layout();
    // m_lines is indexed by section number, and linesOf relies on every section from 0 to
    // sectionCount-1 being filled here.
    for (int s = 0; s < layout.sectionCount(); ++s)
        m_lines << layout.lines(Section(s));
}

const QList<QList<int>> &ReportPainter::linesOf(Section s) const
{
    return m_lines.at(int(s));
}

// The item's image bytes for this band's group and row, decoded through the cache so a picture
// repeated on many pages is decoded once.
QImage ReportPainter::imageFor(const Band &band, int item) const
{
    return m_cache->image(m_doc.image(band.section, item, band.group, band.row));
}

// One band per line of the section, all for the same group and row.
QList<ReportPainter::Band> ReportPainter::bands(Section s, int group, int row) const
{
    QList<Band> out;
    const int n = int(linesOf(s).size());
    for (int i = 0; i < n; ++i)
        out << Band{s, i, group, row};
    return out;
}

QList<ReportPainter::Band> ReportPainter::detailBands(int group, int row) const
{
    QList<Band> out;
    const ReportLayout &layout = m_doc.layout();
    const QList<QList<int>> &lines = linesOf(Section::Detail);
    // copies side by side share each line; one under the other, each has its own lines
    const int across = layout.copiesAcross() ? int(layout.copies().size()) : 1;
    // Example: across with two copies gives across 2 and blocks 1, one band per line drawn twice
    // side by side; not across with three copies gives across 1 and blocks 3, all lines repeated
    // per copy. With no copies listed, no detail bands come out.
    const int blocks = across > 1 ? 1 : int(layout.copies().size());
    for (int copy = 0; copy < blocks; ++copy) {
        for (int i = 0; i < lines.size(); ++i) {
            const QList<int> &line = lines.at(i);
            const LayoutItem &first = layout.items(Section::Detail).at(line.first());
            // A line led by a sub-report is replaced by the sub-report's own lines, repeated for
            // each child row with the child index in the band; the detail line itself yields no
            // band.
            if (first.kind != LayoutItem::Kind::SubReport) {
                out << Band{Section::Detail, i, group, row, 0, copy, -1, across};
                continue;
            }
            const Section sub = layout.subSection(first.name);
            const int subLines = int(linesOf(sub).size());
            for (int c = 0; c < m_doc.subRowCount(first.name, group, row); ++c) {
                for (int l = 0; l < subLines; ++l)
                    out << Band{sub, l, group, row, 0, copy, c, across};
            }
        }
    }
    return out;
}

QList<int> ReportPainter::lineItems(const Band &band) const
{
    // Line -1 is the column-heading band: it takes the first detail line's items, and value(0)
    // gives an empty list when the detail section has no lines.
    if (band.line < 0)
        return linesOf(Section::Detail).value(0);
    return linesOf(band.section).at(band.line);
}

QFont ReportPainter::fontFor(const LayoutItem &item, bool heading) const
{
    // Headings always use the base size, bold and upright; other items use their own size when one
    // is set, else the base size.
    const double size = item.size > 0 && !heading ? item.size : m_doc.layout().baseSize();
    return m_cache->font(size, item.bold || heading, item.italic && !heading);
}

QString ReportPainter::textFor(const Band &band, int item, int page, int pages) const
{
    // Headings print a field item's own text and nothing for other kinds.
    if (band.line < 0) {
        const LayoutItem &it = m_doc.layout().items(Section::Detail).at(item);
        return it.kind == LayoutItem::Kind::Field ? it.text : QString();
    }
    if (!m_doc.isVisible(band.section, item))
        return QString();
    // The item's text for this group, row and child goes through expandPage with the page numbers,
    // and in detail bands through expandCopy with the band's copy entry, which value() defaults
    // when the index is out of range.
    QString text = ReportDocument::expandPage(
        m_doc.text(band.section, item, band.group, band.row, band.child), page, pages);
    if (band.section == Section::Detail)
        text = ReportDocument::expandCopy(text, m_doc.layout().copies().value(band.copy));
    return text;
}

double ReportPainter::copyWidth(double width, int copies) const
{
    // Example: 190 mm shared by 2 copies leaves (190 - 5) / 2 = 92.5 mm each, the 5 mm gap sitting
    // between them.
    return (width - (copies - 1) * mm(kCopyGapMm)) / copies;
}

double ReportPainter::measure(const Band &band, double width)
{
    // A side-by-side band is as tall as its tallest copy, each copy measured at its share of the
    // width.
    if (band.across <= 1)
        return measureOne(band, width);
    double h = 0;
    for (int k = 0; k < band.across; ++k) {
        Band one = band;
        one.copy = k;
        h = qMax(h, measureOne(one, copyWidth(width, band.across)));
    }
    return h;
}

double ReportPainter::measureOne(const Band &band, double width)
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
        // Images, bar codes and charts claim their set height only when they have something to
        // show, so a line of nothing but empty items measures 0 and layOut drops it.
        case LayoutItem::Kind::Image:
            if (!imageFor(band, i).isNull())
                h = qMax(h, mm(item.height));
            continue;
        case LayoutItem::Kind::SubReport:
            continue;
        case LayoutItem::Kind::Barcode:
            if (!textFor(band, i, 1, 1).isEmpty())
                h = qMax(h, mm(item.height));
            continue;
        case LayoutItem::Kind::Chart:
            if (!m_doc.chartData(band.section, i, band.group, band.row).isEmpty())
                h = qMax(h, mm(item.height));
            continue;
        default:
            break;
        }
        // Page and page count are not known while measuring, so 999 is passed for both.
        const QString text = textFor(band, i, 999, 999);
        if (text.isEmpty())
            continue;
        // Item width is a percentage of the band, 100 when unset, less the gap between boxes: at
        // 800 pixels and 25% the text wraps in 200 pixels minus the gap; qMax keeps the width at
        // least 1.
        const double w = width * (item.width > 0 ? item.width : 100) / 100 - mm(kGapMm);
        const int flags = Qt::TextWordWrap | alignFlags(item.align);
        const double textHeight =
            m_cache->textHeight(fontFor(item, band.line < 0), qMax(w, 1.0), flags, text);
        // The top and bottom padding go around every line of text.
        h = qMax(h, textHeight + 2 * mm(kPadMm));
    }
    return h;
}

void ReportPainter::draw(QPainter &p, const Band &band, double y, double width, int page,
                         int pages) const
{
    // A single copy fills the whole width from the left edge.
    if (band.across <= 1) {
        drawOne(p, band, 0, y, width, page, pages);
        return;
    }
    const double share = copyWidth(width, band.across);
    for (int k = 0; k < band.across; ++k) {
        Band one = band;
        one.copy = k;
        // Copy k starts k shares and k gaps in: with 92.5 mm shares and a 5 mm gap the second copy
        // starts 97.5 mm in.
        drawOne(p, one, k * (share + mm(kCopyGapMm)), y, share, page, pages);
    }
}

void ReportPainter::drawOne(QPainter &p, const Band &band, double left, double y, double width,
                            int page, int pages) const
{
    const Section s = band.line < 0 ? Section::Detail : band.section;
    double x = left;
    for (int i : lineItems(band)) {
        const LayoutItem &item = m_doc.layout().items(s).at(i);
        // Boxes run left to right, each its percentage of the width; x advances even for items
        // that draw nothing, so empty items still hold their place.
        const double w = width * (item.width > 0 ? item.width : 100) / 100;
        const QRectF box(x, y, w, band.height);
        x += w;
        switch (item.kind) {
        case LayoutItem::Kind::Rule: {
            // A rule is a line across its box through the middle of the band.
            const double mid = y + band.height / 2;
            p.drawLine(QPointF(box.left(), mid), QPointF(box.right(), mid));
            continue;
        }
        case LayoutItem::Kind::Space:
            continue;
        case LayoutItem::Kind::SubReport:
            continue;
        case LayoutItem::Kind::Chart:
            PaintReportChart(p, box.adjusted(mm(kGapMm) / 2, 0, -mm(kGapMm) / 2, 0), item.chartType,
                             item.text, m_doc.chartData(band.section, i, band.group, band.row));
            continue;
        case LayoutItem::Kind::Barcode: {
            const QImage symbol = BarcodeImage(textFor(band, i, page, pages), item.symbology);
            if (symbol.isNull())
                continue;
            // a bar code at its natural width (a pixel of the symbol is a quarter millimetre)
            // unless the box is narrower; a QR code square
            QSizeF size(symbol.size());
            if (item.symbology == LayoutItem::Symbology::Qr)
                size.scale(box.width() - mm(kGapMm), mm(item.height), Qt::KeepAspectRatio);
            else
                size = QSizeF(qMin(box.width() - mm(kGapMm), mm(0.25 * symbol.width())),
                              mm(item.height));
            // Left alignment starts half a gap in; centring uses the whole box width and ignores
            // the gap.
            double left = box.left() + mm(kGapMm) / 2;
            if (item.align == LayoutItem::Align::Center)
                left = box.left() + (box.width() - size.width()) / 2;
            else if (item.align == LayoutItem::Align::Right)
                left = box.right() - mm(kGapMm) / 2 - size.width();
            // modules stay sharp: no smoothing when scaled
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(QRectF(QPointF(left, y), size), symbol);
            p.restore();
            continue;
        }
        case LayoutItem::Kind::Image: {
            const QImage image = imageFor(band, i);
            if (image.isNull())
                continue;
            QSizeF size(image.size());
            // The image keeps its aspect ratio inside the box width and the item height, so a wide
            // logo may stay shorter than the line.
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
        // The text box loses half a gap on each side and the top padding, the same width
        // measureOne wrapped at, so drawn text breaks where it was measured.
        p.drawText(box.adjusted(gap, mm(kPadMm), -gap, 0),
                   Qt::TextWordWrap | Qt::AlignTop | alignFlags(item.align), text);
    }
    // Column headings are underlined across the full width given.
    if (band.line < 0)
        p.drawLine(QPointF(left, y + band.height), QPointF(left + width, y + band.height));
}

int ReportPainter::layOut(QPainter &p)
{
    const QPaintDevice *device = p.device();
    m_cache->useDevice(device);
    // The page size and resolution are kept so paintPage can place the page footer and measures
    // follow this device.
    m_dpi = device->logicalDpiY();
    m_width = device->width();
    m_height = device->height();
    const double width = m_width;
    const double height = m_height;
    // Bands measuring 0 are dropped, so empty lines take no space anywhere.
    auto measured = [&](QList<Band> list) {
        QList<Band> out;
        for (Band &b : list) {
            b.height = measure(b, width);
            if (b.height > 0)
                out << b;
        }
        return out;
    };

    // The page footer is measured once; its total height is kept free at the bottom of every page,
    // and bottom is the lowest y that body bands may reach.
    m_pageFooter = measured(bands(Section::PageFooter));
    m_pageFooterHeight = 0;
    for (const Band &b : m_pageFooter)
        m_pageFooterHeight += b.height;
    const double bottom = height - m_pageFooterHeight;

    // Page header bands, plus the heading band when the layout has column headings, start every
    // page.
    QList<Band> pageTop = measured(bands(Section::PageHeader));
    if (m_doc.layout().hasColumnHeadings())
        pageTop << measured({Band{Section::Detail, -1}});

    // the flow of bands after the report header, with the height each needs kept together
    // and whether it must start a page
    struct Flow
    {
        Band band;
        double keep;
        bool newPage = false;
    };
    const ReportLayout &layout = m_doc.layout();
    const int levels = int(layout.levels().size());
    QList<Flow> flow;
    // a row's block (each copy of it) is kept on one page when it fits, with the group
    // headers before it
    auto copyHeight = [](const QList<Band> &rows, int from) {
        // Sums the bands from `from` on that share its copy: one copy's block of rows.
        double h = 0;
        for (int i = from; i < rows.size() && rows.at(i).copy == rows.at(from).copy; ++i)
            h += rows.at(i).height;
        return h;
    };
    // The first band of a block carries keep, the headers plus the first copy's rows; each later
    // copy carries its own height on its first row. Example: headers of 30 and 20 and a copy of 40
    // and 40 give keep 130 on the first header.
    auto addBlock = [&](const QList<Band> &head, const QList<Band> &rows, bool newPage) {
        double keep = rows.isEmpty() ? 0 : copyHeight(rows, 0);
        for (const Band &b : head)
            keep += b.height;
        for (int i = 0; i < head.size(); ++i)
            flow << Flow{head.at(i), i == 0 ? keep : 0, i == 0 && newPage};
        for (int i = 0; i < rows.size(); ++i) {
            const bool startsCopy = i == 0 || rows.at(i).copy != rows.at(i - 1).copy;
            const double copyKeep = i > 0 && startsCopy ? copyHeight(rows, i) : 0;
            flow << Flow{rows.at(i), head.isEmpty() && i == 0 ? keep : copyKeep,
                         i == 0 && head.isEmpty() && newPage};
        }
    };
    for (int g = 0; g < m_doc.groups().size(); ++g) {
        QList<Band> head = measured(bands(Section::GroupHeader, g));
        const int rowCount = int(m_doc.groups().at(g).rows.size());
        // A group with no rows still puts its header into the flow.
        if (rowCount == 0)
            addBlock(head, {}, false);
        for (int r = 0; r < rowCount; ++r) {
            // Each row starts a new page when the layout asks for it for all detail rows, or when
            // a level beginning at this row asks for it.
            bool newPage = layout.detailNewPage();
            for (int l = 0; l < levels; ++l) {
                if (m_doc.beginsLevel(l, r)) {
                    head << measured(bands(layout.levelHeader(l), g, r));
                    newPage = newPage || layout.levels().at(l).newPage;
                }
            }
            addBlock(head, measured(detailBands(g, r)), newPage);
            // head is emptied so the group header precedes only the group's first row.
            head.clear();
            // Levels ending at this row close innermost first, from the highest level down.
            for (int l = levels - 1; l >= 0; --l) {
                if (m_doc.endsLevel(l, r)) {
                    for (const Band &b : measured(bands(layout.levelFooter(l), g, r)))
                        flow << Flow{b, 0};
                }
            }
        }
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
    // The first page opens with the report header, placed above the page top.
    startPage();
    for (const Band &b : measured(bands(Section::Header)))
        place(b);
    for (const Band &b : pageTop)
        place(b);
    // topHeight is the room pageTop takes on every page after a break.
    double topHeight = 0;
    for (const Band &b : pageTop)
        topHeight += b.height;
    for (const Flow &f : flow) {
        // what cannot fit on any page is not worth a page break of its own
        const double need = qMax(qMin(f.keep, bottom - topHeight), f.band.height);
        // need is keep capped at the body room of a fresh page but never below the band itself:
        // with bottom 3000 and topHeight 200, a keep of 5000 becomes 2800, so a block taller than
        // a page starts one new page and then runs over. bodyStarted stops a break before the
        // first body band of a page, so no empty page appears and an oversized band is placed
        // anyway.
        if (bodyStarted && (f.newPage || y + need > bottom)) {
            startPage();
            for (const Band &b : pageTop)
                place(b);
        }
        place(f.band);
        bodyStarted = true;
    }
    return int(m_pages.size());
}

void ReportPainter::paintPage(QPainter &p, int page) const
{
    // Page numbers handed to draw count from 1.
    const int pages = int(m_pages.size());
    for (const Placed &placed : m_pages.at(page))
        draw(p, placed.band, placed.y, m_width, page + 1, pages);
    // The page footer is drawn from bottom upward room, ending at the page's bottom edge.
    double y = m_height - m_pageFooterHeight;
    for (const Band &b : m_pageFooter) {
        draw(p, b, y, m_width, page + 1, pages);
        y += b.height;
    }
}

int ReportPainter::paint(QPagedPaintDevice &device)
{
    QPainter p;
    // A device that cannot be painted on gives 0 pages.
    if (!p.begin(&device))
        return 0;
    const int pages = paint(p, device, false);
    p.end();
    return pages;
}

int ReportPainter::paint(QPainter &p, QPagedPaintDevice &device, bool afterOtherPages,
                         const PageDone &pageDone)
{
    const int pages = layOut(p);
    for (int i = 0; i < pages; ++i) {
        // afterOtherPages means pages are already on this device, so even the first page here
        // opens a new one.
        if (i > 0 || afterOtherPages)
            device.newPage();
        paintPage(p, i);
        // pageDone hears each page number from 1 and the total; false stops, and the pages painted
        // so far are returned.
        if (pageDone && !pageDone(i + 1, pages))
            return i + 1;
    }
    return pages;
}
