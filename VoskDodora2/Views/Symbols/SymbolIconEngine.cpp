/*
 * Draws a symbol from SVG files keyed by size and recoloured in one tint, or a dashed square when
 * it has no files. paint asks pixmap for the device's real pixels; pixmap settles tint and file,
 * then tries the application-wide pixmap cache before drawing. Without an explicit tint the colour
 * is read from the application's palette at each request, so a changed palette leads to a new
 * cache key and not to a stale picture.
 */
#include "Views/Symbols/SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>

namespace vosk {
namespace {

// A disabled icon with an explicit tint keeps its colour, fainter.
constexpr double disabledTintAlpha = 0.4;

void drawPlaceholder(QPainter& painter, const QRectF& area, const QColor& tint)
{
    const qreal side = std::min(area.width(), area.height());
    const qreal inset = std::max<qreal>(1, side / 8);
    const QRectF square = QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side))
                              .adjusted(inset, inset, -inset, -inset);
    QPen pen(tint, std::max<qreal>(1, side / 12), Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(square, side / 5, side / 5);
}

// The symbol's shape in the tint: the SVG's own colours only give its
// coverage.
void drawTintedSvg(QPainter& painter, const QRectF& area, const QString& file, const QColor& tint)
{
    QSvgRenderer renderer(file);
    QSizeF drawn = renderer.defaultSize();
    // Fits the drawing into the area without distortion: a 24 by 12 symbol in a 16 by 16 area
    // becomes 16 by 8 and starts 4 down.
    drawn.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    renderer.render(&painter, target);
    // SourceIn keeps the tint only where something is already painted, scaled by its alpha. It
    // therefore has to follow the render, on a surface that was transparent before.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(area, tint);
}

} // namespace

SymbolIconEngine::SymbolIconEngine(QMap<int, QString> files, std::optional<QColor> tint)
    : m_files(std::move(files))
    , m_tint(std::move(tint))
{
}

bool SymbolIconEngine::isPlaceholder() const
{
    return m_files.isEmpty();
}

QColor SymbolIconEngine::tintFor(QIcon::Mode mode) const
{
    if (m_tint) {
        QColor tint = *m_tint;
        // Multiplies the tint's own alpha: 0.5 becomes 0.2. The other modes leave an explicit tint
        // as it is.
        if (mode == QIcon::Disabled)
            tint.setAlphaF(tint.alphaF() * disabledTintAlpha);
        return tint;
    }
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

// Takes the smallest file at least as large as the longer side, or the largest one when none is.
// With files for 16 and 32, a size of 20 gives 32 and a size of 48 gives 32 too. There must be at
// least one file, so pixmap asks isPlaceholder first.
QString SymbolIconEngine::fileFor(const QSize& size) const
{
    const int wanted = std::max(size.width(), size.height());
    const auto fitting = m_files.lowerBound(wanted);
    return fitting != m_files.cend() ? fitting.value() : m_files.last();
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    if (size.isEmpty())
        return {};
    const QColor tint = tintFor(mode);
    const QString file = isPlaceholder() ? QString() : fileFor(size);
    // Names all that the picture depends on; the mode counts only through the tint, so modes of
    // equal colour share an entry.
    const QString cacheKey = QStringLiteral("vosk-symbol:%1:%2x%3:%4")
                                 .arg(file)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(tint.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the pixmap.
        QPainter painter(&image);
        const QRectF area(QPointF(0, 0), QSizeF(size));
        if (isPlaceholder())
            drawPlaceholder(painter, area, tint);
        else
            drawTintedSvg(painter, area, file, tint);
    }
    QPixmap drawn = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, drawn);
    return drawn;
}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // On a device of scale 2, a 16 by 16 rectangle asks for 32 by 32 pixels, which then cover the
    // same rectangle sharply.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap(rect.size() * scale, mode, state);
    // Pixmaps share their data until one is changed, so this detaches the local one and leaves the
    // cached entry at its own ratio.
    drawn.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, drawn);
}

QSize SymbolIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // Any size can be drawn from vector files, so the request is granted in full.
    return size;
}

QList<QSize> SymbolIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    // The keys are side lengths in rising order; a placeholder has none and returns an empty list.
    for (const int side : m_files.keys())
        sizes.append(QSize(side, side));
    return sizes;
}

QIconEngine* SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_files, m_tint);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("SymbolIconEngine");
}

bool SymbolIconEngine::isNull()
{
    // A placeholder counts as a real icon too, so QIcon does not treat a symbol without files as
    // missing.
    return false;
}

} // namespace vosk
