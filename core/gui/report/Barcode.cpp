/*
 * Renders text as a barcode through zint: a symbol is created and set up for QR or Code 128,
 * encoded from UTF-8, and its RGB bitmap is copied pixel by pixel into a QImage. Any failure along
 * the way returns a null image.
 */
#include "Barcode.h"

#include <zint.h>

#include <memory>

QImage BarcodeImage(const QString &text, LayoutItem::Symbology symbology)
{
    if (text.isEmpty())
        return {};
    // The unique_ptr passes the symbol to ZBarcode_Delete on every return path, including the
    // early ones below.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                          &ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = symbology == LayoutItem::Symbology::Qr ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the layout prints the text itself where it wants it
    symbol->whitespace_width = 10;
    symbol->whitespace_height = symbology == LayoutItem::Symbology::Qr ? 4 : 0;
    if (symbology == LayoutItem::Symbology::Code128)
        symbol->height = 40;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()),
        0);
    // Codes at or above ZINT_ERROR are errors; lower ones are warnings and still leave a bitmap.
    if (rc >= ZINT_ERROR || !symbol->bitmap)
        return {};
    const int w = symbol->bitmap_width;
    const int h = symbol->bitmap_height;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The bitmap holds three bytes per pixel, so row y starts 3*y*w bytes in; the size_t casts
        // keep that product out of int range.
        const unsigned char *px = symbol->bitmap + 3 * size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, px += 3)
            line[x] = qRgb(px[0], px[1], px[2]);
    }
    return image;
}
