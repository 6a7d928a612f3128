/*
 * Repaints whenever the session announces a frame, and draws the current one over black. The
 * session is held by a QPointer, so one destroyed elsewhere reads as null and leaves a black view.
 */
#include "Screens/Camera/CameraSessionPreview.h"

#include "Core/Camera/CameraSession.h"
#include "Views/Media/AspectFill.h"

#include <QPainter>

namespace vosk {

CameraSessionPreview::CameraSessionPreview(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraSessionPreview::setSession(CameraSession* session)
{
    if (m_session == session)
        return;
    // Without this the former session's frames would go on repainting the view.
    disconnect(m_frames);
    m_session = session;
    if (session)
        m_frames = connect(session, &CameraSession::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

CameraSession* CameraSessionPreview::session() const
{
    return m_session;
}

void CameraSessionPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_session || !m_session->currentFrame().isValid())
        return;
    const QImage picture = m_session->currentFrame().toImage();
    // A valid frame can still fail to convert; the black fill then stands.
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture, AspectFill::sourceRect(picture.size(), size()));
}

} // namespace vosk
