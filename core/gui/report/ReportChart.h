#pragma once

#include "core/report/ReportLayout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <utility>

class QPainter;

// Paints a chart of labelled values into target: bars, a line through the points or pie
// slices, with the labels on the axis or the slices. The chart is drawn as vector graphics
// and text, so a PDF keeps it sharp and searchable. Without a QApplication nothing is drawn.
void PaintReportChart(QPainter &painter, const QRectF &target, LayoutItem::ChartType type,
                      const QString &title, const QList<std::pair<QString, double>> &data);
