#pragma once

#include "Core/Ads/ChatAd.h"
#include "Core/Ads/ChatAdClient.h"
#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"

#include <QFuture>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class ProjectModel;
template<class Outcome>
class FirstOutcome;
} // namespace duzudevi

namespace vosk {

// The ads shown in chats, switched on and off by the backend. Main thread.
class ChatAds : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    // The folder that holds each chat's folder; by default the configured chats folder.
    using ChatsFolder = std::function<QString()>;

    static ChatAds& shared();
    // The application uses shared(); tests make their own.
    explicit ChatAds(ChatsFolder chatsFolder = {});
    ~ChatAds() override;

    // Installs the interception that opens the ad network's landing pages
    // in the app.
    using LandingPageInstaller = std::function<void()>;

    // Once per launch, after analytics started (later calls do nothing):
    // installs the landing-page interception, whatever else is configured,
    // and reports whether an ad network's client is. This build carries no
    // ad network's client and so no key for one: it reports
    // "ad_sdk_not_configured", and every ad request is skipped.
    void configure(const LandingPageInstaller& installLandingPages);
    bool didConfigure() const { return m_didConfigure; }

    bool isEnabled() const { return m_isEnabled; }
    // The backend's ads switch; none counts as off. The first switch and
    // every change are published and reported, a repeat is not.
    void applyRemoteFlag(std::optional<bool> enabled);

    // The client's network address as the backend last reported it.
    const std::optional<QString>& clientIP() const { return m_clientIP; }
    void setClientIP(std::optional<QString> address);

    // After an assistant reply: notes the reply as the chat's latest and asks
    // the ad network for an ad below it, up to three times while the reply
    // stays the chat's latest and ads stay on. Gives the request's work, or
    // none when the request is skipped (reported with its reason): with no
    // ad network built in, every request is skipped.
    std::optional<QFuture<void>> requestAd(const QString& chatID, duzudevi::Date replyDate,
                                           const std::vector<duzudevi::ConversationEntry>& history);
    // The reply each chat's latest ad request was for, by chat id.
    const QHash<QString, duzudevi::Date>& latestReplies() const { return m_latestReplies; }
    // A new turn of the chat: an ad still on its way for an older reply is not kept.
    void forgetLatestReply(const QString& chatID);

    // The ad network's client, made when the ads package is configured at
    // launch; none in this build, which has no ad network.
    const std::shared_ptr<ChatAdClient>& adClient() const { return m_adClient; }
    void setAdClient(std::shared_ptr<ChatAdClient> client);

    // The chat's ad placed after the reply of that time (within a
    // thousandth of a second), the latest placed first; none without one.
    std::optional<ChatAd> ad(const QString& chatID, duzudevi::Date replyDate);
    // Keeps the ad after its reply in place of any earlier ad for that reply,
    // in memory and in the chat's "ads.json".
    void placeAd(const QString& chatID, ChatAd ad);
    // Marks the chat's ad of that slot as reported; true only the first time
    // for an ad (the mark is stored), false for an unknown ad.
    bool markImpression(const QString& slotID, const QString& chatID);

    // The index of the answer entry with exactly that time, searched from the end.
    static std::optional<qsizetype> responseIndex(const std::vector<duzudevi::ConversationEntry>& history,
                                                  duzudevi::Date replyDate);
    // The reply at the index and, first, the nearest prompt before it.
    static QList<ChatAdRequest::Message> contextMessages(const std::vector<duzudevi::ConversationEntry>& history,
                                                         qsizetype responseIndex);
    // "chat-ad-", the index, "-" and the reply's seconds since 1970 in the
    // shortest text that reads back the same, always with a fraction.
    static QString slotID(qsizetype responseIndex, duzudevi::Date replyDate);
    // What the ad network is told of this app and computer; made once.
    static const QString& userAgent();

    // Asks the person for permission to track them across apps, when that is
    // due. This desktop has no such permission and no advertising id, so
    // there is never anything to ask; the moments that would ask still call it.
    void requestTrackingIfNeeded() { }

signals:
    void isEnabledChanged();
    // An ad was placed, or the ad network's client changed.
    void adsChanged();

private:
    // One request on its way: its slot, what it asks and what it reports.
    struct PendingRequest {
        QString chatID;
        ChatAdSlot slot;
        std::shared_ptr<duzudevi::ProjectModel> project;
        ChatAdRequest request;
        QVariantMap properties;
    };

    static QCoro::Task<> runRequest(QPointer<ChatAds> self, std::shared_ptr<ChatAdClient> client, PendingRequest pending,
                                    std::shared_ptr<duzudevi::FirstOutcome<void>> done);
    bool isStillLatest(const QString& chatID, duzudevi::Date replyDate) const;
    void reportOutcome(const PendingRequest& pending, const ChatAdAnswer& answer, int attempts, qint64 latency);

    // The chat's ads in the order they were placed, read from its file once.
    QList<ChatAd>& loadAds(const QString& chatID);
    void saveAds(const QString& chatID);
    std::optional<QString> adsFile(const QString& chatID) const;

    ChatsFolder m_chatsFolder;
    std::shared_ptr<ChatAdClient> m_adClient;
    QHash<QString, QList<ChatAd>> m_adsByChat;
    QHash<QString, duzudevi::Date> m_latestReplies;
    bool m_didConfigure = false;
    bool m_flagApplied = false;
    bool m_isEnabled = false;
    std::optional<QString> m_clientIP;
};

} // namespace vosk
