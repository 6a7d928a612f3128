#include "Core/Simulators/RemoteRunAvailability.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"

#include <QThread>

namespace vosk {

RemoteRunAvailability& RemoteRunAvailability::shared()
{
    static RemoteRunAvailability* made = new RemoteRunAvailability;
    return *made;
}

RemoteRunAvailability::RemoteRunAvailability(QObject* parent)
    : QObject(parent)
    , m_isAvailable(VoskAPI::isConfigured() && VoskAuth::currentAccountID().has_value())
{
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &RemoteRunAvailability::reread);
}

bool RemoteRunAvailability::isAvailable() const
{
    Q_ASSERT(QThread::currentThread() == thread());
    return m_isAvailable;
}

void RemoteRunAvailability::reread()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const bool available = VoskAPI::isConfigured() && VoskAuth::currentAccountID().has_value();
    if (available == m_isAvailable)
        return;
    m_isAvailable = available;
    emit availabilityChanged();
}

} // namespace vosk
