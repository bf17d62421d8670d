#pragma once

#include <QPicture>

class QPagedPaintDevice;

// A recorded page of a preview: painting on it measures text as the printer would (its
// size and resolution are the printer's page), so the preview breaks lines and pages where
// the printed copy does; played back scaled, it shows the page at any zoom.
class ReportPage : public QPicture
{
public:
    // A page of the paint area of device, as laid out for it.
    explicit ReportPage(const QPagedPaintDevice &device);

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int m_width;
    int m_height;
    int m_widthMm;
    int m_heightMm;
    int m_dpiX;
    int m_dpiY;
};
