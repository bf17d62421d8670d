/*
 * A QPicture that answers size and resolution queries with values copied from a paged device at
 * construction, so painting on it measures as that device would.
 */
#include "ReportPage.h"

#include <QPagedPaintDevice>

ReportPage::ReportPage(const QPagedPaintDevice &device)
    : m_width(device.width()), m_height(device.height()), m_widthMm(device.widthMM()),
      m_heightMm(device.heightMM()), m_dpiX(device.logicalDpiX()), m_dpiY(device.logicalDpiY())
{
}

int ReportPage::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        return m_widthMm;
    case PdmHeightMM:
        return m_heightMm;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_dpiY;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        // Metrics not copied from the device are answered by QPicture itself.
        return QPicture::metric(m);
    }
}
