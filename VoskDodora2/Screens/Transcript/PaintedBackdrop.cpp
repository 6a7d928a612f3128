/*
 * Copies a rectangle of the window's backing store and paints it back later. A capture succeeds
 * only when the painter's pixels map one to one onto that store; otherwise the backdrop stays
 * empty. Before drawing, fits tells whether the copy still matches the part's place in the window
 * and the pixel ratio, but it cannot notice changed content, so that needs a call to forget.
 */
#include "Screens/Transcript/PaintedBackdrop.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace vosk {

namespace {

// A widget under a graphics effect is painted into the effect's own buffer,
// not where the window shows it.
bool paintsThroughAnEffect(const QWidget& widget)
{
    for (const QWidget* each = &widget; each; each = each->isWindow() ? nullptr : each->parentWidget()) {
        if (each->graphicsEffect())
            return true;
    }
    return false;
}

bool isWhole(double value)
{
    return value == std::floor(value);
}

} // namespace

bool PaintedBackdrop::capture(QPainter& painter, const QWidget& widget, QRect part)
{
    // Dropped first, so that a capture that fails leaves no older pixels behind.
    forget();
    QBackingStore* store = widget.backingStore();
    QPaintEngine* engine = painter.paintEngine();
    // The painter must target the store itself, and the store must be an image for the cast below
    // to be valid.
    if (!store || !engine || engine->paintDevice() != store->paintDevice()
        || store->paintDevice()->devType() != QInternal::Image || paintsThroughAnEffect(widget))
        return false;
    const QTransform device = painter.deviceTransform();
    // Rotation, shear and perspective are refused, since the part would not map to an upright
    // rectangle of pixels.
    if (device.type() > QTransform::TxScale)
        return false;
    const QRectF pixels = device.mapRect(QRectF(part));
    // At ratio 1.5 an edge at 2 lands on pixel 3, but one at 1 lands on 1.5 and is refused.
    if (!isWhole(pixels.left()) || !isWhole(pixels.top()) || !isWhole(pixels.width()) || !isWhole(pixels.height()))
        return false;
    const auto* image = static_cast<const QImage*>(store->paintDevice());
    const QRect wanted = pixels.toRect();
    // QImage::copy would fill whatever lies outside the image with blank pixels.
    if (!image->rect().contains(wanted))
        return false;
    m_pixels = image->copy(wanted);
    // Without the ratio the copy would be drawn at its device pixel size, too large on a scaled
    // screen.
    m_pixels.setDevicePixelRatio(image->devicePixelRatio());
    m_part = part;
    m_inWindow = widget.mapTo(widget.window(), part.topLeft());
    return true;
}

bool PaintedBackdrop::fits(const QWidget& widget, QRect part) const
{
    if (m_pixels.isNull() || part != m_part || widget.mapTo(widget.window(), part.topLeft()) != m_inWindow)
        return false;
    // A window's backing store has no paint device until it is first painted, nor after it was hidden.
    QBackingStore* store = widget.backingStore();
    const QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devicePixelRatio() == m_pixels.devicePixelRatio();
}

void PaintedBackdrop::draw(QPainter& painter) const
{
    if (m_pixels.isNull())
        return;
    painter.save();
    // Source mode overwrites the pixels, alpha included, where the default mode would blend
    // translucent ones with what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_part.topLeft(), m_pixels);
    painter.restore();
}

void PaintedBackdrop::forget()
{
    m_pixels = QImage();
}

} // namespace vosk
