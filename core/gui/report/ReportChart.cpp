/*
 * Draws one chart per call: the values become a pie, bar or line series on a QChart in a local
 * graphics scene, which is laid out at the target's size in points and then rendered through the
 * painter into the target.
 */
#include "ReportChart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

void PaintReportChart(QPainter &painter, const QRectF &target, LayoutItem::ChartType type,
                      const QString &title, const QList<std::pair<QString, double>> &data)
{
    // a chart is a graphics widget: without the widget side of the program it cannot be laid out
    if (data.isEmpty() || target.isEmpty() ||
        !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // the scene owns the chart, the chart its series and axes
    QGraphicsScene scene;
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setTitle(title);
    // top is the largest value but never below 0, so an all-negative set gives a top of 0 and the
    // value axis falls back to 0..1.
    double top = 0;
    QStringList labels;
    for (const auto &[label, value] : data) {
        labels << label;
        top = qMax(top, value);
    }
    // Pie charts use no axes; every other type gets a category x axis of the labels and a value y
    // axis, both attached to its series.
    if (type == LayoutItem::ChartType::Pie) {
        auto *series = new QPieSeries;
        for (const auto &[label, value] : data) {
            QPieSlice *slice = series->append(label, value);
            slice->setLabelVisible(true);
        }
        chart->addSeries(series);
        chart->legend()->hide();
    } else {
        auto *xAxis = new QBarCategoryAxis;
        xAxis->append(labels);
        auto *yAxis = new QValueAxis;
        // Ten percent headroom over the largest value: a top of 50 gives an axis of 0 to 55 before
        // applyNiceNumbers rounds it to tidy ticks.
        yAxis->setRange(0, top > 0 ? top * 1.1 : 1);
        yAxis->setLabelFormat(QStringLiteral("%.0f"));
        yAxis->applyNiceNumbers();
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        QAbstractSeries *series = nullptr;
        if (type == LayoutItem::ChartType::Bar) {
            auto *set = new QBarSet(title);
            for (const auto &point : data)
                *set << point.second;
            auto *bars = new QBarSeries;
            bars->append(set);
            series = bars;
        } else {
            auto *line = new QLineSeries;
            // Each point's x is its index in data, the same order in which the labels went onto
            // the category axis.
            for (int i = 0; i < data.size(); ++i)
                line->append(i, data.at(i).second);
            series = line;
        }
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        chart->legend()->hide();
    }
    scene.addItem(chart);
    // laid out at the printed size in points, so that fonts keep their size on the page
    const double scale = painter.device()->logicalDpiY() / 72.0;
    // Example: at 300 dpi the scale is 300/72, about 4.17, so a target 1250 pixels wide gives a
    // chart about 300 points wide that render() stretches back over the target.
    const QSizeF size(target.width() / scale, target.height() / scale);
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}
