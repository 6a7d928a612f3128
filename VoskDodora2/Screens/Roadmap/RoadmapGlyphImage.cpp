/*
 * Recolours a bitmap by its alpha and draws it in a fixed square. The colour is read from the
 * palette at each paint, so no tinted copy has to be kept up to date.
 */
#include "Screens/Roadmap/RoadmapGlyphImage.h"

#include <QPainter>

namespace vosk {

RoadmapGlyphImage::RoadmapGlyphImage(QImage glyph, int side, QWidget* parent)
    : QWidget(parent)
    , m_glyph(std::move(glyph))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QImage RoadmapGlyphImage::templated(const QImage& glyph, int side, const QColor& color)
{
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // Without a glyph the square stays transparent.
    if (glyph.isNull() || side <= 0)
        return result;
    // A 200 by 100 glyph in a side of 24 becomes 24 by 12, placed at (0, 6).
    const QSize fitted = glyph.size().scaled(side, side, Qt::KeepAspectRatio);
    const QRect target(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, glyph);
    // Keep the shape's alpha, replace its colours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The fill must come after the glyph, whose alpha decides where the colour lands.
    painter.fillRect(result.rect(), color);
    return result;
}

void RoadmapGlyphImage::setGlyph(QImage glyph)
{
    m_glyph = std::move(glyph);
    update();
}

void RoadmapGlyphImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, templated(m_glyph, width(), palette().color(QPalette::WindowText)));
}

} // namespace vosk
