/*
 * Keeps the ads placed in each chat, in memory and in the chat's ads.json, along with the switch
 * and client that ad views depend on. Lookups and changes go through loadAds, which reads a chat's
 * file on first use and then answers from m_adsByChat; placeAd and markImpression change that list
 * and write it back with saveAds. Nothing here locks, so the object relies on being used from one
 * thread.
 */
#include "Core/Ads/ChatAds.h"

#include "Core/Ads/ChatAdClient.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Projects/ProjectModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/StateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>

namespace vosk {

namespace {

Q_LOGGING_CATEGORY(chatAdsLog, "tarnwick.ads")

// Ads stand after a reply whose time matches within a thousandth of a second.
bool sameReply(duzudevi::Date a, duzudevi::Date b)
{
    // The difference counts in both directions: times 0.0004 s apart are one reply, 0.002 s apart
    // are two.
    return std::abs(a.secondsSince(b)) < 0.001;
}

} // namespace

ChatAds::ChatAds(ChatsFolder chatsFolder) : m_chatsFolder(std::move(chatsFolder))
{
    // Kept as a function and asked for each path, so the default follows whichever store is
    // current at that moment.
    if (!m_chatsFolder)
        m_chatsFolder = [] { return duzudevi::ChatStateStore::current()->directoryURL(); };
    // An instance first made on a worker thread still gets its events on the application's thread.
    // Without an application it stays on the thread that made it.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

ChatAds::~ChatAds() = default;

ChatAds& ChatAds::shared()
{
    static ChatAds ads;
    return ads;
}

void ChatAds::configure(const LandingPageInstaller& installLandingPages)
{
    if (m_didConfigure)
        return;
    // Set before the installer runs, so a call that comes back here from inside it returns at
    // once.
    m_didConfigure = true;
    if (installLandingPages)
        installLandingPages();
    // The key's name is what the dashboards know the missing setting by.
    ProductAnalyticsManager::capture(AnalyticsEvent::adSdkNotConfigured,
                                     {{QStringLiteral("has_publisher_id"), false},
                                      {QStringLiteral("has_ad_unit_id"), true},
                                      {QStringLiteral("publisher_id_key"), QStringLiteral("ORVANE_API_KEY")}});
}

void ChatAds::applyRemoteFlag(std::optional<bool> enabled)
{
    const bool isOn = enabled.value_or(false);
    // m_isEnabled starts out false, so without m_flagApplied a first "off" would look like a
    // repeat and go unreported. After a first call with none, a call with false is a repeat, since
    // both mean off.
    if (m_flagApplied && m_isEnabled == isOn)
        return;
    m_flagApplied = true;
    m_isEnabled = isOn;
    // Emitted after both fields are set, so a listener that reads isEnabled gets the new value.
    emit isEnabledChanged();
    ProductAnalyticsManager::capture(AnalyticsEvent::adFeatureFlagApplied,
                                     {{QStringLiteral("ads_enabled"), isOn},
                                      {QStringLiteral("flag_present"), enabled.has_value()},
                                      {QStringLiteral("sdk_configured"), m_adClient != nullptr}});
}

void ChatAds::setClientIP(std::optional<QString> address)
{
    m_clientIP = std::move(address);
}

void ChatAds::setAdClient(std::shared_ptr<ChatAdClient> client)
{
    if (m_adClient == client)
        return;
    m_adClient = std::move(client);
    emit adsChanged();
}

std::optional<ChatAd> ChatAds::ad(const QString& chatID, duzudevi::Date replyDate)
{
    const QList<ChatAd>& ads = loadAds(chatID);
    // Searched from the end, so the ad placed last wins if a stored file holds two for one reply.
    for (auto ad = ads.crbegin(); ad != ads.crend(); ++ad)
        if (sameReply(ad->slot.replyDate, replyDate))
            return *ad;
    return std::nullopt;
}

void ChatAds::placeAd(const QString& chatID, ChatAd ad)
{
    QList<ChatAd>& ads = loadAds(chatID);
    // The lambda reads the new ad's time, so this has to run before the ad is moved into the list.
    ads.removeIf([&ad](const ChatAd& placed) { return sameReply(placed.slot.replyDate, ad.slot.replyDate); });
    ads.append(std::move(ad));
    saveAds(chatID);
    emit adsChanged();
}

bool ChatAds::markImpression(const QString& slotID, const QString& chatID)
{
    QList<ChatAd>& ads = loadAds(chatID);
    const auto ad = std::find_if(ads.begin(), ads.end(), [&](const ChatAd& placed) { return placed.slot.id == slotID; });
    if (ad == ads.end() || ad->impressionReported)
        return false;
    // Changes the kept list in place, so a second call for this slot returns false even if the
    // file could not be written.
    ad->impressionReported = true;
    saveAds(chatID);
    return true;
}

std::optional<QString> ChatAds::adsFile(const QString& chatID) const
{
    return duzudevi::ChatStateStore::chatFileIn(m_chatsFolder(), chatID, QStringLiteral("ads.json"));
}

QList<ChatAd>& ChatAds::loadAds(const QString& chatID)
{
    // Once loaded, a chat is answered from memory, even when it had no ads; later changes to the
    // file by others are not seen. The reference points into the hash, and loading another chat
    // may move its entries, so use it before the next loadAds.
    if (const auto kept = m_adsByChat.find(chatID); kept != m_adsByChat.end())
        return *kept;
    QList<ChatAd> ads;
    if (const std::optional<QString> path = adsFile(chatID)) {
        QFile file(*path);
        // A missing, unreadable or undecodable file reads as no ads.
        if (file.open(QIODevice::ReadOnly)) {
            // Text that is not a JSON array yields an empty one. An entry that ChatAd::fromJson
            // rejects is skipped alone, and the next save drops it from the file.
            for (const QJsonValue& stored : QJsonDocument::fromJson(file.readAll()).array())
                if (std::optional<ChatAd> ad = ChatAd::fromJson(stored.toObject()))
                    ads.append(std::move(*ad));
        }
    }
    return *m_adsByChat.insert(chatID, std::move(ads));
}

void ChatAds::saveAds(const QString& chatID)
{
    const std::optional<QString> path = adsFile(chatID);
    // A chat whose folder is gone keeps its ads in memory only.
    if (!path || !QFileInfo(*path).dir().exists())
        return;
    // The whole list is written each time, in placing order, which ad() relies on after a reload.
    QJsonArray stored;
    for (const ChatAd& ad : m_adsByChat.value(chatID))
        stored.append(ad.toJson());
    const std::optional<QString> failure
        = duzudevi::StateFile::writeAtomically(*path, QJsonDocument(stored).toJson(QJsonDocument::Compact));
    // A failed write is only logged; the ads stay in memory, and the next save of this chat writes
    // them all again.
    if (failure)
        qCWarning(chatAdsLog) << "A chat's ads could not be saved" << "action=chatAds" << "chat_id=" << chatID
                              << "error=" << *failure;
}

void ChatAds::forgetLatestReply(const QString& chatID)
{
    m_latestReplies.remove(chatID);
}

std::optional<qsizetype> ChatAds::responseIndex(const std::vector<duzudevi::ConversationEntry>& history,
                                                duzudevi::Date replyDate)
{
    // The index is signed so that an empty history starts at -1 and skips the loop; an unsigned
    // one would wrap around.
    for (auto index = qsizetype(history.size()) - 1; index >= 0; --index) {
        const duzudevi::ConversationEntry& entry = history[size_t(index)];
        // Times must be equal here, without the tolerance of sameReply.
        if (entry.type() == duzudevi::ConversationEntry::EntryType::agentResponse && entry.timestamp() == replyDate)
            return index;
    }
    return std::nullopt;
}

} // namespace vosk
