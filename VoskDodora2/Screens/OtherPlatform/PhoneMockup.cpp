/*
 * Draws a phone from two nested rectangles and lays a looping recording over the inner one. The
 * painter and the resize handler take their geometry from the same two static functions, so video
 * and drawn screen stay aligned at any size. Without a recording, the painted pale screen and its
 * island are what remains visible.
 */
#include "Screens/OtherPlatform/PhoneMockup.h"

#include "Core/Application/AppResources.h"
#include "Views/Media/LoopingVideoView.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

PhoneMockup::PhoneMockup(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Tarnwick on an iPhone"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (const std::optional<QString> recording = recordingPath()) {
        m_recording = new LoopingVideoView(
            QUrl::fromLocalFile(*recording), stillTime, QString::fromLatin1(screenMaskName), this);
    }
}

std::optional<QString> PhoneMockup::recordingPath()
{
    const QString path = AppResources::path(QStringLiteral("Videos/iphone_app_demo.webm"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QRectF PhoneMockup::frameIn(const QSizeF& space)
{
    // The tighter side decides: in a 300 by 400 space the width would allow a height of about 608,
    // so 400 wins, the frame is about 197 wide and some 51 is left on each side.
    const double height = std::min(space.height(), space.width() / aspectRatio);
    const QSizeF size(height * aspectRatio, height);
    return {QPointF((space.width() - size.width()) / 2, (space.height() - size.height()) / 2), size};
}

QRectF PhoneMockup::screenOn(const QRectF& frame)
{
    const QSizeF size(frame.width() * screenWidthShare, frame.height() * screenHeightShare);
    return {frame.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

void PhoneMockup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the video, so it has to be placed again on each resize.
    if (m_recording)
        m_recording->setGeometry(screenOn(frameIn(size())).toRect());
}

QSize PhoneMockup::sizeHint() const
{
    return {int(440 * aspectRatio), 440};
}

void PhoneMockup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameIn(size());
    // A widget without width or height gives an empty frame, with nothing to draw.
    if (frame.isEmpty())
        return;
    const double frameRadius = frame.width() * 0.16;
    painter.setPen(QPen(QColor(0x4a, 0x4a, 0x4f), 1.5));
    painter.setBrush(QColor(0x1c, 0x1c, 0x1e));
    painter.drawRoundedRect(frame, frameRadius, frameRadius);

    const QRectF screen = screenOn(frame);
    // Derived from the frame's radius so the two curves keep their ratio at every size: a 200-wide
    // frame has corners of 32 and its screen 27.2.
    const double screenRadius = frameRadius * 0.85;
    QLinearGradient light(screen.topLeft(), screen.bottomLeft());
    light.setColorAt(0, QColor(0xf4, 0xf1, 0xec));
    light.setColorAt(1, QColor(0xe4, 0xe0, 0xd8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawRoundedRect(screen, screenRadius, screenRadius);

    // The island at the top of the screen.
    const QSizeF island(screen.width() * 0.3, screen.width() * 0.085);
    const QRectF islandRect(
        QPointF(screen.center().x() - island.width() / 2, screen.top() + island.height() * 0.6), island);
    painter.setBrush(QColor(0x1c, 0x1c, 0x1e));
    painter.drawRoundedRect(islandRect, island.height() / 2, island.height() / 2);
}

} // namespace vosk
