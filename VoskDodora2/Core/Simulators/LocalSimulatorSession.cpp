/*
 * Keeps the screen state of one attached simulator and emits screenChanged after each write,
 * without comparing it to the old value. A new surface or a new rotation and size also clear the
 * rotation failure; an ended reason leaves it.
 */
#include "Core/Simulators/LocalSimulatorSession.h"

namespace vosk {

LocalSimulatorSession::LocalSimulatorSession(QString device, QObject* parent)
    : QObject(parent)
    , m_device(std::move(device))
{
}

void LocalSimulatorSession::setSurface(std::optional<QImage> surface)
{
    m_surface = std::move(surface);
    m_rotationFailure.reset();
    emit screenChanged();
}

std::optional<QImage> LocalSimulatorSession::wholeFrame(QSize atMost) const
{
    // A surface that fits both ways is returned as it is. A 400x800 surface asked for at most
    // 300x1000 becomes 300x800, so the proportions may change.
    if (!m_surface || atMost.isEmpty() || (atMost.width() >= m_surface->width() && atMost.height() >= m_surface->height()))
        return m_surface;
    return m_surface->scaled(atMost.boundedTo(m_surface->size()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void LocalSimulatorSession::applyScreen(const QString& rotation, QSizeF pointSize)
{
    m_rotation = rotation;
    m_pointSize = pointSize;
    m_rotationFailure.reset();
    emit screenChanged();
}

void LocalSimulatorSession::setEndedReason(std::optional<QString> reason)
{
    m_endedReason = std::move(reason);
    emit screenChanged();
}

} // namespace vosk

namespace vosk {

void LocalSimulatorSession::setRotationFailure(QString failure)
{
    m_rotationFailure = std::move(failure);
    emit screenChanged();
}

} // namespace vosk
