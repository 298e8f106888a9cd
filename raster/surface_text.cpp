/*
 * Builds the caption font and prints text straight into a surface's pixels through a QPainter on
 * the wrapped image. printText draws only when the position is finite and within a million pixels
 * of the origin, yet it moves to the next line either way.
 */
#include "raster/surface_text.h"

#include "raster/surface_image.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace painter {
QFont captionFont(double points) {
    // The program refuses to start without the font (see runPainter); anything
    // else that paints must not fall back silently to another font either.
    if (const auto& problem = captionFontProblem()) qFatal("%s", qPrintable(*problem));
    QFont font(QString::fromLatin1(kCaptionFontFamily));
    // Points become pixels at 96 per inch: 12 points gives 16 pixels, and a size too small to
    // round to a pixel still gives one.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

void printText(Surface& surface, const QString& text) {
    // A size that is not finite prints at 12 points; any other is held to 1..400.
    const double points = std::isfinite(surface.fontSize) ? std::clamp(surface.fontSize, 1.0, 400.0) : 12.0;
    const QFont font = captionFont(points);
    const QFontMetrics metrics(font);
    if (std::isfinite(surface.currentX) && std::isfinite(surface.currentY) && std::fabs(surface.currentX) < 1e6f &&
        std::fabs(surface.currentY) < 1e6f) {
        QImage image = wrapSurfacePixels(surface);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        const Colour c = surface.foreColor;
        painter.setPen(QColor(redOf(c), greenOf(c), blueOf(c)));
        const int x = static_cast<int>(std::floor(surface.currentX + 0.5f));
        const int y = static_cast<int>(std::floor(surface.currentY + 0.5f));
        // drawText places the baseline, so adding the ascent puts the line's top at y.
        painter.drawText(x, y + metrics.ascent(), text);
    }
    surface.currentX = 0;
    // Advances by the font's line height even when nothing was drawn.
    surface.currentY += static_cast<float>(metrics.height());
}

}  // namespace painter
