/*
 * A scroll area that stacks recorded pages vertically, each scaled from its own resolution to the
 * screen's by the zoom. Every change to paper, pages, zoom or fit mode ends in layOutView, which
 * recomputes the zoom when a fit mode is active, resets the scroll ranges and schedules a repaint.
 * paintEvent then plays back only the pages that meet the dirty rectangle.
 */
#include "ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr int kGap = 12; // view pixels around and between pages
}

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

void ReportPageView::setPaper(const QRectF &paper, const QRectF &paintArea, double dpi)
{
    m_paper = paper;
    m_paintArea = paintArea;
    // A non-positive dpi would make scale() divide by zero, so it becomes 72.
    m_dpi = dpi > 0 ? dpi : 72;
    layOutView();
}

void ReportPageView::addPage(const QPicture &page)
{
    m_pages << page;
    layOutView();
}

double ReportPageView::scale() const
{
    // At zoom 1 a page shows at its real size: with 96 screen dpi and 300 page dpi, one page pixel
    // is 0.32 view pixels.
    return m_zoom * logicalDpiX() / m_dpi;
}

double ReportPageView::pageWidth() const
{
    return m_paper.width() * scale();
}

double ReportPageView::pageHeight() const
{
    return m_paper.height() * scale();
}

int ReportPageView::currentPage() const
{
    if (m_pages.isEmpty())
        return -1;
    // The page under the viewport's middle: with pages 1000 pixels tall, a step of 1012 with the
    // gap, and a middle at 2500, this gives int(2500/1012) = 2, which qBound keeps within the
    // pages there are.
    const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    const int page = int(middle / (pageHeight() + kGap));
    return qBound(0, page, int(m_pages.size()) - 1);
}

void ReportPageView::setZoom(double zoom)
{
    // Zoom stays between 0.1 and 8 whatever is asked.
    m_zoom = qBound(0.1, zoom, 8.0);
    layOutView();
}

void ReportPageView::zoomIn()
{
    // A manual zoom leaves fit mode, so a later resize keeps the chosen zoom instead of refitting.
    m_fit = Fit::None;
    setZoom(m_zoom * 1.25);
}

void ReportPageView::zoomOut()
{
    m_fit = Fit::None;
    setZoom(m_zoom / 1.25);
}

void ReportPageView::fitToWidth()
{
    m_fit = Fit::Width;
    layOutView();
}

void ReportPageView::fitInView()
{
    m_fit = Fit::Page;
    layOutView();
}

void ReportPageView::layOutView()
{
    const double perZoom = double(logicalDpiX()) / m_dpi; // scale at zoom 1
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // In a fit mode the zoom is recomputed from the room left inside the outer gaps on every
    // layout, resizes included; the paper-width test keeps the width division from being by zero.
    if (m_fit == Fit::Width && m_paper.width() > 0)
        m_zoom = qMax(0.1, room.width() / (m_paper.width() * perZoom));
    else if (m_fit == Fit::Page && m_paper.width() > 0)
        m_zoom = qMax(0.1, qMin(room.width() / (m_paper.width() * perZoom),
                                room.height() / (m_paper.height() * perZoom)));
    // With no pages yet the content is still sized for one, so scroll ranges are set before the
    // first page arrives.
    const int pages = qMax(1, int(m_pages.size()));
    const int contentHeight = int(std::ceil(pages * (pageHeight() + kGap) + kGap));
    const int contentWidth = int(std::ceil(pageWidth() + 2 * kGap));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
    viewport()->update();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOutView();
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const double s = scale();
    const double step = pageHeight() + kGap;
    const double width = pageWidth();
    double left = kGap - horizontalScrollBar()->value();
    // A page narrower than the viewport is centred and the horizontal scroll value is ignored.
    if (width + 2 * kGap < viewport()->width())
        left = (viewport()->width() - width) / 2;
    const double top = kGap - verticalScrollBar()->value();
    const QRect dirty = event->rect();
    // only the pages in sight are played back
    const int first = qMax(0, int((dirty.top() - top) / step));
    // first is the page whose slot reaches the dirty rectangle's top; the loop stops at the first
    // page starting below its bottom.
    for (int i = first; i < m_pages.size(); ++i) {
        const QRectF page(left, top + i * step, width, pageHeight());
        if (page.top() > dirty.bottom())
            break;
        p.fillRect(page, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(page);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipRect(page);
        p.translate(page.topLeft());
        p.scale(s, s);
        // The scale is already applied, so this offset is in page pixels: the picture's origin
        // lands at the paint area's place on the paper.
        p.translate(m_paintArea.topLeft() - m_paper.topLeft());
        p.drawPicture(0, 0, m_pages.at(i));
        p.restore();
    }
}
