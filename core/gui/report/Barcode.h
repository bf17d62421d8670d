#pragma once

#include "core/report/ReportLayout.h"

#include <QImage>
#include <QString>

// The symbol of text as a black-on-white raster, one or more pixels per module and a quiet
// zone around it; null when text is empty or cannot be encoded in that symbology.
QImage BarcodeImage(const QString &text, LayoutItem::Symbology symbology);
