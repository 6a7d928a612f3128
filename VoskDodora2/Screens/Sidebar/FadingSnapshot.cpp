/*
 * Lays a still picture of a widget over it and fades the picture out, then removes itself. start()
 * takes the picture, builds the overlay and drives m_opacity from 1 to 0 with an animation; each
 * step requests a repaint, and paintEvent draws the picture at that opacity.
 */
#include "Screens/Sidebar/FadingSnapshot.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vosk {

FadingSnapshot::FadingSnapshot(QWidget* over, QPixmap snapshot)
    : QWidget(over)
    , m_snapshot(std::move(snapshot))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size is taken once; the overlay does not follow a later resize of the widget.
    setGeometry(over->rect());
}

FadingSnapshot* FadingSnapshot::start(QWidget* over, int milliseconds)
{
    // The grab runs before the overlay exists, so the picture cannot contain it. Call start()
    // before changing the widget, or the new look is what gets captured.
    auto* snapshot = new FadingSnapshot(over, over->grab());
    // As a child of the overlay, the animation dies with it if the widget below is destroyed
    // mid-fade.
    auto* fade = new QVariantAnimation(snapshot);
    fade->setDuration(milliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, snapshot, [snapshot](const QVariant& value) {
        snapshot->m_opacity = value.toDouble();
        snapshot->update();
    });
    connect(fade, &QAbstractAnimation::finished, snapshot, [snapshot] {
        snapshot->hide();
        // The animation that is emitting here is the overlay's child, so deletion waits for the
        // event loop. Callers must not keep the returned pointer past the fade.
        snapshot->deleteLater();
    });
    // A child added to a widget that is already visible stays hidden until it is shown.
    snapshot->show();
    snapshot->raise();
    fade->start();
    return snapshot;
}

void FadingSnapshot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_snapshot);
}

} // namespace vosk
