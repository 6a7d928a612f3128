#include "Ads/ChatAds.h"

#include "Analytics/ProductAnalyticsManager.h"

#include <QCoreApplication>

namespace vosk {

namespace {

// No ad network is built into this desktop application, so it is never
// configured, and there is no tracking permission to ask for afterwards.
constexpr bool adNetworkConfigured = false;

} // namespace

ChatAds::ChatAds()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

ChatAds& ChatAds::shared()
{
    static ChatAds ads;
    return ads;
}

void ChatAds::applyRemoteFlag(std::optional<bool> enabled)
{
    const bool isOn = enabled.value_or(false);
    if (m_flagApplied && m_isEnabled == isOn)
        return;
    m_flagApplied = true;
    m_isEnabled = isOn;
    emit isEnabledChanged();
    ProductAnalyticsManager::capture(AnalyticsEvent::adFeatureFlagApplied,
                                     {{QStringLiteral("ads_enabled"), isOn},
                                      {QStringLiteral("flag_present"), enabled.has_value()},
                                      {QStringLiteral("sdk_configured"), adNetworkConfigured}});
}

void ChatAds::setClientIP(std::optional<QString> address)
{
    m_clientIP = std::move(address);
}

} // namespace vosk
