/*
 * Keeps the ads switch, the client's address and the latest reply of each chat, and reports switch
 * changes and skipped ad requests to analytics. A request records its reply first, then looks up
 * its place in the history for the report, and gives no future back. No lock guards the members.
 */
#include "Ads/ChatAds.h"

#include "Analytics/ProductAnalyticsManager.h"
#include "ChatLookup/ChatLookup.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>

namespace vosk {

namespace {

// No ad network is built into this desktop application, so it is never
// configured, and there is no tracking permission to ask for afterwards.
constexpr bool adNetworkConfigured = false;

} // namespace

ChatAds::ChatAds()
{
    // The first call of shared() may come from another thread, so the object moves to the
    // application's thread. Without an application it stays where it was made.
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
    // The first switch has to pass even when it is off, which equals the initial m_isEnabled. With
    // none, then false, the first call is published and the second returns here.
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

std::optional<QFuture<void>> ChatAds::requestAd(const QString& chatID, duzudevi::Date replyDate,
                                                const std::vector<duzudevi::ConversationEntry>& history)
{
    m_latestReplies.insert(chatID, replyDate);
    // Without an ad network every request is skipped, and said so.
    QVariantMap properties{{QStringLiteral("reason"), QStringLiteral("sdk_not_configured")}};
    if (const std::optional<qsizetype> index = responseIndex(history, replyDate))
        properties.insert(QStringLiteral("response_index"), *index);
    if (const auto project = ChatLookup::project(chatID))
        ProductAnalyticsManager::captureProject(AnalyticsEvent::adSkipped, *project, std::move(properties));
    else
        ProductAnalyticsManager::capture(AnalyticsEvent::adSkipped, properties);
    return std::nullopt;
}

void ChatAds::forgetLatestReply(const QString& chatID)
{
    m_latestReplies.remove(chatID);
}

std::optional<qsizetype> ChatAds::responseIndex(const std::vector<duzudevi::ConversationEntry>& history,
                                                duzudevi::Date replyDate)
{
    // The index is signed so that the loop can end below zero: an empty history starts at -1 and
    // gives none, three entries start at 2.
    for (auto index = qsizetype(history.size()) - 1; index >= 0; --index) {
        const duzudevi::ConversationEntry& entry = history[size_t(index)];
        if (entry.type() == duzudevi::ConversationEntry::EntryType::agentResponse && entry.timestamp() == replyDate)
            return index;
    }
    return std::nullopt;
}

} // namespace vosk
