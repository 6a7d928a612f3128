#include "Core/DeviceData/Location/LocationProvider.h"

#include "Core/DeviceData/DeviceService.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <cmath>

namespace vosk {

namespace {

bool geoClueIsOnTheBus()
{
    const std::optional<DeviceService> geoClue = DeviceService::requiredBy(duzudevi::DeviceIntegrationKind::maps);
    return geoClue && DeviceService::isOnBus(*geoClue);
}

// A source that reports no accuracy gets a negative one, as "unknown".
double horizontalAccuracy(const QGeoPositionInfo& info)
{
    if (!info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        return -1;
    const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    return std::isfinite(accuracy) ? accuracy : -1;
}

std::optional<LocationRecord> recordOf(const QGeoPositionInfo& info)
{
    if (!info.isValid() || !info.coordinate().isValid())
        return std::nullopt;
    LocationRecord record;
    record.latitude = info.coordinate().latitude();
    record.longitude = info.coordinate().longitude();
    record.accuracy = horizontalAccuracy(info);
    record.timestamp = duzudevi::Date::fromDateTime(info.timestamp());
    return record;
}

} // namespace

LocationProvider& LocationProvider::shared()
{
    // Kept for the life of the process, past the application object's end.
    static LocationProvider* const provider = new LocationProvider(LocationSourceSettings::system());
    return *provider;
}

LocationProvider::LocationProvider(LocationSourceSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    if (m_settings.needsGeoClue && !geoClueIsOnTheBus()) {
        m_authorization = LocationAuthorization::serviceMissing;
        return;
    }
    m_source = QGeoPositionInfoSource::createSource(m_settings.sourceName, m_settings.parameters, this);
    if (!m_source) {
        m_authorization = LocationAuthorization::serviceMissing;
        return;
    }
    // About a hundred meters (Wi-Fi and cell towers) is enough; satellite
    // fixes cost power and time.
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        m_authorization = LocationAuthorization::allowed;
        const std::optional<LocationRecord> delivered = recordOf(info);
        finishAuthorizationWaiters();
        finishLocationWaiters(delivered ? delivered : lastKnown());
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        // The error itself is not passed on: the waiters get the last known
        // position, or none.
        if (error == QGeoPositionInfoSource::AccessError)
            m_authorization = LocationAuthorization::denied;
        finishAuthorizationWaiters();
        finishLocationWaiters(lastKnown());
    });
}

LocationProvider::~LocationProvider()
{
    finishAuthorizationWaiters();
    finishLocationWaiters(std::nullopt);
}

LocationAuthorization LocationProvider::authorization() const
{
    return m_authorization;
}

QCoro::Task<void> LocationProvider::requestWhenInUse()
{
    if (!m_source || m_authorization != LocationAuthorization::notDetermined)
        co_return;
    if (!m_pendingAnswer)
        m_pendingAnswer = std::make_shared<PendingAnswer>();
    // The waiter holds only the future, so that the provider's end settles it.
    QFuture<void> answer = m_pendingAnswer->future();
    // The service says whether the app may see the position when it is
    // first asked for one; there is no separate question.
    if (!m_pendingFix) {
        m_pendingFix = std::make_shared<PendingFix>();
        askForOneFix();
    }
    co_await answer;
}

QCoro::Task<std::optional<LocationRecord>> LocationProvider::location()
{
    if (!m_source)
        co_return std::nullopt;
    if (!m_settings.appIsActive || !m_settings.appIsActive())
        co_return lastKnown();
    const bool joinsOutstandingFix = m_pendingFix != nullptr;
    if (!joinsOutstandingFix)
        m_pendingFix = std::make_shared<PendingFix>();
    QFuture<std::optional<LocationRecord>> fix = m_pendingFix->future();
    if (!joinsOutstandingFix)
        askForOneFix();
    co_return co_await fix;
}

void LocationProvider::askForOneFix()
{
    ++m_fixRequestsSent;
    m_source->requestUpdate(static_cast<int>(m_settings.fixTimeLimit.count()));
}

void LocationProvider::finishLocationWaiters(std::optional<LocationRecord> fix)
{
    // Taken first: a caller resumed here who asks again starts a new request.
    std::shared_ptr<PendingFix> waiters = std::exchange(m_pendingFix, nullptr);
    if (waiters)
        waiters->settle(std::move(fix));
}

void LocationProvider::finishAuthorizationWaiters()
{
    std::shared_ptr<PendingAnswer> waiters = std::exchange(m_pendingAnswer, nullptr);
    if (waiters)
        waiters->settle();
}

std::optional<LocationRecord> LocationProvider::lastKnown() const
{
    return recordOf(m_source->lastKnownPosition());
}

} // namespace vosk
