#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPicture>
#include <QRectF>

// The pages of a preview one under the other, as they come: a page added while the rest is
// still being laid out shows at once. Zoom by steps, to the width, or a whole page.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The paper and the paint area on it, in the pages' own pixels at dpi.
    void setPaper(const QRectF &paper, const QRectF &paintArea, double dpi);
    void addPage(const QPicture &page);
    int pageCount() const { return int(m_pages.size()); }
    // The page at the middle of the view, from 0; -1 without pages.
    int currentPage() const;
    double zoom() const { return m_zoom; }

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Fit { None, Width, Page };
    double scale() const; // view pixels per page pixel
    double pageHeight() const;
    double pageWidth() const;
    void setZoom(double zoom);
    void layOutView();

    QList<QPicture> m_pages;
    QRectF m_paper{0, 0, 210, 297};
    QRectF m_paintArea{0, 0, 210, 297};
    double m_dpi = 25.4;
    double m_zoom = 1;
    Fit m_fit = Fit::Width;
};
