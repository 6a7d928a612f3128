/*
 * Draws a bottle as clipped liquid under a stroked outline, with every measure derived from its
 * height. The widget keeps two levels: the one asked for, and the one drawn, which an animation
 * moves towards the first. The static paint() holds the drawing itself, so other painters can use
 * it without a widget.
 */
#include "Screens/NoltBottle/NoltBottleMeter.h"

#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/ReducedMotion.h"
#include "Screens/NoltBottle/NoltBottleShape.h"
#include "Screens/NoltBottle/NoltFillShape.h"

#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <cmath>

namespace vosk {

NoltBottleMeter::NoltBottleMeter(double level, const QColor& glass, const QColor& nolt, double height, QWidget* parent)
    : QWidget(parent)
    , m_level(level)
    , m_shownLevel(level)
    , m_glass(glass)
    , m_nolt(nolt)
    , m_height(height)
{
    const QSizeF size = bottleSize(height);
    // Rounded up so that a fraction of a pixel is not cut off: a height of 40 gives 21.67 by 40,
    // hence a widget of 22 by 40.
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSizeF NoltBottleMeter::bottleSize(double height)
{
    return {height * widthPerHeight, height};
}

double NoltBottleMeter::lineWidth(double height)
{
    return height * 5.5 / 196;
}

double NoltBottleMeter::liquidInset(double height)
{
    // Half of the stroke lies inside the outline, and 0.6 more leaves a thin gap between it and
    // the liquid. At a height of 196 that is 2.75 + 0.6 = 3.35.
    return lineWidth(height) / 2 + 0.6;
}

void NoltBottleMeter::paint(QPainter& painter, const QRectF& frame, double level, const QColor& glass,
                            const QColor& nolt, double height)
{
    QRectF bottle(QPointF(0, 0), bottleSize(height));
    bottle.moveCenter(frame.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath liquid = NoltFillShape::path(bottle, level);
    if (!liquid.isEmpty()) {
        // The inner save and restore confine the clip to the liquid; otherwise it would cut the
        // outline's stroke too.
        painter.save();
        painter.setClipPath(NoltBottleShape::insetPath(bottle, liquidInset(height)));
        painter.fillPath(liquid, nolt);
        painter.restore();
    }
    painter.strokePath(NoltBottleShape::path(bottle), QPen(glass, lineWidth(height), Qt::SolidLine, Qt::RoundCap,
                                                           Qt::RoundJoin));
    painter.restore();
}

void NoltBottleMeter::setLevel(double level)
{
    // Compared with the target, not the drawn level, so repeating a request does not restart a
    // running glide. NaN never equals itself and needs its own test.
    if (level == m_level || (std::isnan(level) && std::isnan(m_level)))
        return;
    m_level = level;
    // The old glide must go first, or it would keep writing m_shownLevel. The QPointer is null
    // once a glide has finished and deleted itself, and deleting null does nothing.
    delete m_glide.data();
    // NaN at either end cannot be interpolated, so the level jumps, as it does while the widget is
    // hidden.
    if (ReducedMotion::shared().isOn() || !isVisible() || std::isnan(level) || std::isnan(m_shownLevel)) {
        m_shownLevel = level;
        update();
        return;
    }
    // Each step rebuilds the wave at its level: the surface moves, it does not cross-fade.
    auto* glide = new QVariantAnimation(this);
    glide->setDuration(int(levelSeconds * 1000));
    glide->setEasingCurve(easeInOutCurve());
    // Starting from the drawn level keeps an interrupted glide smooth: stopped at 0.5 on its way
    // to 0.8, it turns from 0.5.
    glide->setStartValue(m_shownLevel);
    glide->setEndValue(level);
    connect(glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownLevel = value.toDouble();
        update();
    });
    m_glide = glide;
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoltBottleMeter::setColors(const QColor& glass, const QColor& nolt)
{
    if (glass == m_glass && nolt == m_nolt)
        return;
    m_glass = glass;
    m_nolt = nolt;
    update();
}

QSize NoltBottleMeter::sizeHint() const
{
    return size();
}

void NoltBottleMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_shownLevel, m_glass, m_nolt, m_height);
}

} // namespace vosk
