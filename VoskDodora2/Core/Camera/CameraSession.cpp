/*
 * Stores the newest frame before emitting frameChanged, so a listener reads the new picture.
 */
#include "Core/Camera/CameraSession.h"

namespace vosk {

CameraSession::CameraSession(QObject* parent)
    : QObject(parent)
{
}

void CameraSession::setCurrentFrame(const QVideoFrame& frame)
{
    m_frame = frame;
    emit frameChanged();
}

} // namespace vosk
