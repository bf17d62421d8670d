/*
 * Keeps painting resources for reuse: decoded images keyed by their bytes with least-recently-used
 * eviction, fonts and font metrics keyed by a packed size and style number, and measured text
 * heights keyed by font, width, flags and text. Metrics and heights belong to the device last
 * given to useDevice, which clears both when the device or its resolution changes; images and
 * fonts survive a device change.
 */
#include "ReportPaintCache.h"

#include <QPaintDevice>

namespace {
// Pictures kept decoded: the few shared by every page and the latest ones.
constexpr int kPictures = 16;
// Texts whose measured height is kept; past this the store starts afresh, so a run of
// thousands of names does not grow it.
constexpr int kTexts = 4096;
} // namespace

QImage ReportPaintCache::image(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    auto it = m_images.find(bytes);
    // On a miss with the store full, the entry with the smallest use stamp, the one returned
    // longest ago, is dropped by a linear scan over at most 16 entries.
    if (it == m_images.end()) {
        if (m_images.size() >= kPictures) {
            auto oldest = m_images.begin();
            for (auto i = m_images.begin(); i != m_images.end(); ++i) {
                if (i->used < oldest->used)
                    oldest = i;
            }
            m_images.erase(oldest);
        }
        // A failed decode is kept as a null image, so the same bytes are not decoded again.
        it = m_images.insert(bytes, Picture{QImage::fromData(bytes)});
    }
    // Every hit and every insert takes a fresh stamp from the counter.
    it->used = ++m_uses;
    return it->image;
}

qint64 ReportPaintCache::fontKey(const QFont &font)
{
    // Hundredths of a point times 4 leave the two low bits for bold and italic: 10.5 pt bold gives
    // 1050*4+2 = 4202. Fonts that differ only in other attributes share a key.
    return qint64(qRound(font.pointSizeF() * 100)) * 4 + (font.bold() ? 2 : 0) +
           (font.italic() ? 1 : 0);
}

QFont ReportPaintCache::font(double pointSize, bool bold, bool italic)
{
    // The same packing as fontKey, built from the arguments so the lookup needs no QFont.
    const qint64 key = qint64(qRound(pointSize * 100)) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
    auto it = m_fonts.constFind(key);
    if (it == m_fonts.constEnd()) {
        QFont f;
        f.setPointSizeF(pointSize);
        f.setBold(bold);
        f.setItalic(italic);
        it = m_fonts.insert(key, f);
    }
    return *it;
}

void ReportPaintCache::useDevice(const QPaintDevice *device)
{
    // what text measures depend on; the page size does not matter
    const QString key = device ? QStringLiteral("%1/%2/%3/%4/%5")
                                     .arg(device->devType())
                                     .arg(device->logicalDpiX())
                                     .arg(device->logicalDpiY())
                                     .arg(device->physicalDpiX())
                                     .arg(device->physicalDpiY())
                               : QString();
    // Same device pointer and same resolutions: what was measured still holds.
    if (device == m_device && key == m_deviceKey)
        return;
    m_metrics.clear();
    m_textHeights.clear();
    m_device = device;
    m_deviceKey = key;
}

const QFontMetricsF &ReportPaintCache::metrics(const QFont &font)
{
    const qint64 key = fontKey(font);
    auto it = m_metrics.constFind(key);
    // Metrics are built on m_device, so they follow that device's resolution.
    if (it == m_metrics.constEnd())
        it = m_metrics.insert(key, QFontMetricsF(font, m_device));
    return *it;
}

double ReportPaintCache::textHeight(const QFont &font, double width, int flags, const QString &text)
{
    // The width is keyed to three decimals, so widths closer than a thousandth share one height.
    const QString key = QString::number(fontKey(font)) + QLatin1Char('/') +
                        QString::number(width, 'f', 3) + QLatin1Char('/') + QString::number(flags) +
                        QLatin1Char('/') + text;
    auto known = m_textHeights.constFind(key);
    if (known == m_textHeights.constEnd()) {
        // At the limit the whole store is dropped rather than evicting, which bounds it without
        // tracking use.
        if (m_textHeights.size() >= kTexts)
            m_textHeights.clear();
        // The box is 1e6 tall so the height comes only from wrapping at width, not from the box
        // cutting text off.
        known = m_textHeights.insert(
            key, metrics(font).boundingRect(QRectF(0, 0, width, 1e6), flags, text).height());
    }
    return *known;
}
