#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

class QPaintDevice;

// What painting reports can share: pictures decoded once (the logo and signatures of every
// page of a print run keep one decoded image, which a PDF also stores once), fonts and their
// metrics, and the heights of texts measured on the device. One report's painter has its own;
// a print run of many reports hands one to each painter in turn. It stays small: only a few
// pictures and a bounded number of measured texts are kept.
class ReportPaintCache
{
public:
    // The picture of bytes, decoded; null when the bytes are no picture.
    QImage image(const QByteArray &bytes);

    QFont font(double pointSize, bool bold, bool italic);
    // The device everything is measured on; measures of another device (or another
    // resolution) are dropped.
    void useDevice(const QPaintDevice *device);
    const QFontMetricsF &metrics(const QFont &font);
    // The height text takes in a box of width with flags, in font.
    double textHeight(const QFont &font, double width, int flags, const QString &text);

private:
    static qint64 fontKey(const QFont &font);

    struct Picture
    {
        QImage image;
        quint64 used = 0;
    };
    QHash<QByteArray, Picture> m_images;
    quint64 m_uses = 0;
    QHash<qint64, QFont> m_fonts;
    QHash<qint64, QFontMetricsF> m_metrics;
    QHash<QString, double> m_textHeights;
    const QPaintDevice *m_device = nullptr;
    QString m_deviceKey;
};
