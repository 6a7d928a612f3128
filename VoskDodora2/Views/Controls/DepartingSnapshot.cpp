/*
 * Grabs a widget's picture, covers its place with it and lets one animated progress value drive
 * both the fade and the movement.
 */
#include "Views/Controls/DepartingSnapshot.h"

#include "Views/Animation/ReducedMotion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace vosk {

// The leaving widget must still be alive and in place here, since its parent, picture and geometry
// are all read from it.
DepartingSnapshot::DepartingSnapshot(QWidget* leaving, QPointF movement, const Transition::Animation& departure)
    : QWidget(leaving->parentWidget())
    , m_picture(leaving->grab())
    , m_movement(ReducedMotion::shared().isOn() ? QPointF() : movement)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(leaving->geometry());
    raise();
    show();
    QVariantAnimation* animation = departure(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF DepartingSnapshot::offset() const
{
    // Not clamped, unlike the opacity, so a spring's swing stays visible in the movement. Halfway
    // through a movement of (0, -20) the picture is at (0, -10).
    return m_movement * m_progress;
}

void DepartingSnapshot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A spring may swing a little past its end.
    painter.setOpacity(std::clamp(1 - m_progress, 0.0, 1.0));
    painter.drawPixmap(offset(), m_picture);
}

void DepartingSnapshot::setProgress(double progress)
{
    m_progress = progress;
    update();
}

} // namespace vosk
