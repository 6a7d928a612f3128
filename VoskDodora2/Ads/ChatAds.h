#pragma once

#include "Conversation/ConversationEntry.h"
#include "Foundation/Date.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The ads shown in chats, switched on and off by the backend. Main thread.
class ChatAds : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    static ChatAds& shared();
    // The application uses shared(); tests make their own.
    ChatAds();

    bool isEnabled() const { return m_isEnabled; }
    // The backend's ads switch; none counts as off. The first switch and
    // every change are published and reported, a repeat is not.
    void applyRemoteFlag(std::optional<bool> enabled);

    // The client's network address as the backend last reported it.
    const std::optional<QString>& clientIP() const { return m_clientIP; }
    void setClientIP(std::optional<QString> address);

    // After an assistant reply: notes the reply as the chat's latest and asks
    // for an ad below it. Gives the request's work, or none when the request
    // is skipped (reported with its reason); with no ad network built in,
    // every request is skipped.
    std::optional<QFuture<void>> requestAd(const QString& chatID, duzudevi::Date replyDate,
                                           const std::vector<duzudevi::ConversationEntry>& history);
    // The reply each chat's latest ad request was for, by chat id.
    const QHash<QString, duzudevi::Date>& latestReplies() const { return m_latestReplies; }
    // A new turn of the chat: an ad still on its way for an older reply is not kept.
    void forgetLatestReply(const QString& chatID);

    // The index of the answer entry with exactly that time, searched from the end.
    static std::optional<qsizetype> responseIndex(const std::vector<duzudevi::ConversationEntry>& history,
                                                  duzudevi::Date replyDate);

signals:
    void isEnabledChanged();

private:
    QHash<QString, duzudevi::Date> m_latestReplies;
    bool m_flagApplied = false;
    bool m_isEnabled = false;
    std::optional<QString> m_clientIP;
};

} // namespace vosk
