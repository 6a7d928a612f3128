/*
 * Covers a view with a grabbed picture of itself and drives that cover's opacity from 1 to 0.
 * fadeOver has to be called before the content is replaced, since the grab takes what stands at
 * that moment. Each tick goes through setOpacity, which repaints the picture over the live view.
 */
#include "Views/Animation/SnapshotFade.h"

#include "Views/Animation/ReducedMotion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace vosk {

SnapshotFade::SnapshotFade(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

SnapshotFade* SnapshotFade::fadeOver(QWidget* view, const Transition::Animation& timing)
{
    if (ReducedMotion::shared().isOn() || !view->isVisible() || view->size().isEmpty())
        return nullptr;
    // The grab is taken before the cover becomes a child of the view, so the picture does not
    // contain the cover itself.
    auto* fade = new SnapshotFade(view->grab(), view);
    fade->setGeometry(view->rect());
    fade->show();
    fade->raise();
    QVariantAnimation* animation = timing(fade);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QVariantAnimation::valueChanged, fade,
            [fade](const QVariant& value) { fade->setOpacity(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, fade, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}

void SnapshotFade::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

int SnapshotFade::pictureWidth() const
{
    // Device pixels turned into widget units: 800 pixels grabbed at a ratio of 2 give 400.
    return int(m_picture.width() / m_picture.devicePixelRatio());
}

void SnapshotFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace vosk
