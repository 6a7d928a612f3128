/*
 * Paints a widget through a blur, a darkening and an opacity. setLook stores the three values and
 * requests a repaint; draw then fetches the widget's pixels, has darkenedAndBlurred process them
 * and paints the result. That result is kept with its inputs, so a repaint with the same pixels
 * and look skips the blur.
 */
#include "Screens/NoltFlavorPicker/DishBottleEffect.h"

#include "Views/Animation/Motion.h"

#include <QPainter>

#include <cmath>

namespace vosk {

DishBottleEffect::DishBottleEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void DishBottleEffect::setLook(double blur, double darkening, double opacity)
{
    // Small changes are not worth a new drawing of the bottle.
    const double roundedBlur = std::round(blur * 2) / 2;
    // Differences are measured from the stored values, so a slow drift adds up until it passes.
    // Blur moves in half points: 3.3 is stored as 3.5.
    if (roundedBlur == m_blur && std::abs(darkening - m_darkening) < 0.005 && std::abs(opacity - m_opacity) < 0.005)
        return;
    const bool grows = roundedBlur != m_blur;
    m_blur = roundedBlur;
    m_darkening = darkening;
    m_opacity = opacity;
    // The bounding rectangle depends on the blur alone and has to follow it, or the soft edge
    // would be cut off.
    if (grows)
        updateBoundingRect();
    update();
}

QRectF DishBottleEffect::boundingRectFor(const QRectF& rect) const
{
    const double reach = 2 * m_blur;
    return rect.adjusted(-reach, -reach, reach, reach);
}

void DishBottleEffect::draw(QPainter* painter)
{
    if (m_opacity <= 0)
        return;
    if (m_blur <= 0 && m_darkening <= 0) {
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        drawSource(painter);
        painter->restore();
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect target(offset, image.size());
    const QImage& shown = darkenedAndBlurred(image);
    painter->save();
    // Pixmap and offset are already in device coordinates; the painter's transform would move them
    // a second time.
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->drawImage(target, shown);
    painter->restore();
}

const QImage& DishBottleEffect::darkenedAndBlurred(const QImage& source)
{
    const double devicePixelRatio = source.devicePixelRatio();
    // Opacity is not compared because draw applies it afterwards, so a fading bottle reuses its
    // blur.
    if (source == m_kept.source && devicePixelRatio == m_kept.devicePixelRatio && m_blur == m_kept.blur && m_darkening == m_kept.darkening)
        return m_kept.look;
    QImage image = source;
    if (m_darkening > 0) {
        QPainter darken(&image);
        // SourceAtop keeps the alpha, so the transparent surroundings stay clear.
        darken.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        darken.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, float(m_darkening)));
    }
    const int radius = int(std::lround(m_blur * devicePixelRatio));
    // Blur 7 at ratio 2 gives radius 14, done as 7 at half size; draw stretches the image back.
    // Radius 1 would halve to 0, hence the branch below.
    if (radius >= 2) {
        // Blurred at half size: a blurred bottle has no detail to lose.
        image = Motion::boxBlurred(image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), radius / 2);
    } else if (radius > 0) {
        image = Motion::boxBlurred(image, radius);
    }
    m_kept = {source, devicePixelRatio, m_blur, m_darkening, image};
    return m_kept.look;
}

} // namespace vosk
