#pragma once

#include "ReportPaintCache.h"

#include "core/report/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Lays a report out on pages and paints it: the report header on the first page, the page
// header and column headings on every page, groups and rows, the report footer after the
// last row, and the page footer ("Page n of m") at the bottom of every page.
class ReportPainter
{
public:
    // cache: shared by the painters of a print run; without one the painter keeps its own.
    explicit ReportPainter(const ReportDocument &doc, ReportPaintCache *cache = nullptr);

    // Paints every page on a printer or PDF writer whose page layout is already set.
    // Returns the number of pages, 0 when the device cannot be painted on.
    int paint(QPagedPaintDevice &device);
    // Called after each page painted with the pages painted so far; false stops the
    // painting there (Cancel).
    using PageDone = std::function<bool(int painted, int pages)>;
    // The same with a painter already active on the device, after the pages of other
    // reports when afterOtherPages (a print run of several reports into one file). Returns
    // the pages painted.
    int paint(QPainter &p, QPagedPaintDevice &device, bool afterOtherPages,
              const PageDone &pageDone = {});

    // Page by page, for a preview that shows pages as they come: layOut() with a painter
    // active on a device of the page's size and resolution returns the page count; then
    // paintPage() paints page `page` (from 0) with a painter on a device of the same
    // metrics.
    int layOut(QPainter &p);
    void paintPage(QPainter &p, int page) const;

    // Pages of the last layOut() or paint().
    int pageCount() const { return int(m_pages.size()); }

private:
    using Section = ReportLayout::Section;

    // One printed line of a section, for one group and row.
    struct Band
    {
        Section section;
        int line; // index into the section's lines; -1: the column headings
        int group = 0;
        int row = -1;
        double height = 0;
        int copy = 0;   // which copy of a detail block
        int child = -1; // the sub-report's row, in a sub-report's section
        int across = 1; // copies side by side: the line of copies 0 .. across-1
    };
    struct Placed
    {
        Band band;
        double y;
    };

    // The width of each of copies side by side on a line of width.
    double copyWidth(double width, int copies) const;
    double measure(const Band &band, double width);
    double measureOne(const Band &band, double width);
    void draw(QPainter &p, const Band &band, double y, double width, int page, int pages) const;
    void drawOne(QPainter &p, const Band &band, double left, double y, double width, int page,
                 int pages) const;
    const QList<QList<int>> &linesOf(Section s) const;
    QList<Band> bands(Section s, int group = 0, int row = -1) const;
    // A detail row's lines, every copy, with its sub-reports' rows in place.
    QList<Band> detailBands(int group, int row) const;
    QList<int> lineItems(const Band &band) const;
    QFont fontFor(const LayoutItem &item, bool heading) const;
    QString textFor(const Band &band, int item, int page, int pages) const;
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    const ReportDocument &m_doc;
    // An image item's picture, decoded once; null when it shows nothing.
    QImage imageFor(const Band &band, int item) const;

    // decoded pictures, fonts and measured texts: the copies of a receipt and its repeated
    // labels and amounts are measured once
    std::unique_ptr<ReportPaintCache> m_ownCache;
    ReportPaintCache *m_cache;
    QList<QList<QList<int>>> m_lines; // the printed lines of every section
    double m_dpi = 96;
    double m_width = 0;
    double m_height = 0;
    QList<QList<Placed>> m_pages;
    QList<Band> m_pageFooter;
    double m_pageFooterHeight = 0;
};
