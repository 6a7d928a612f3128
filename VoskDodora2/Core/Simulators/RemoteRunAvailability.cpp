/*
 * Caches whether remote runs are on offer, reads it anew at each auth notification and signals
 * only when the answer differs. Both the read and the update assert the object's own thread.
 */
#include "Core/Simulators/RemoteRunAvailability.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"

#include <QThread>

namespace vosk {

RemoteRunAvailability& RemoteRunAvailability::shared()
{
    // Never deleted, so no destructor runs during static teardown, when the application object may
    // be gone.
    static RemoteRunAvailability* made = new RemoteRunAvailability;
    return *made;
}

namespace {

RemoteRunOffer currentOffer()
{
    // The build is asked first: without a backend the answer is notInThisBuild, even with someone
    // signed in.
    if (!VoskAPI::isConfigured())
        return RemoteRunOffer::notInThisBuild;
    return VoskAuth::currentAccountID() ? RemoteRunOffer::available : RemoteRunOffer::needsSignIn;
}

} // namespace

RemoteRunAvailability::RemoteRunAvailability(QObject* parent)
    : QObject(parent)
    , m_offer(currentOffer())
{
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &RemoteRunAvailability::reread);
}

RemoteRunOffer RemoteRunAvailability::offer() const
{
    Q_ASSERT(QThread::currentThread() == thread());
    return m_offer;
}

void RemoteRunAvailability::reread()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const RemoteRunOffer offer = currentOffer();
    if (offer == m_offer)
        return;
    m_offer = offer;
    emit availabilityChanged();
}

} // namespace vosk
