#pragma once

#include "Core/Ads/ChatAd.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// What an ad request tells the ad network.
struct ChatAdRequest {
    struct Message {
        // "user" or "assistant".
        QString role;
        QString text;

        bool operator==(const Message&) const = default;
    };

    // The reply and the prompt before it, the prompt first.
    QList<Message> messages;
    // The chat's id.
    QString sessionID;
    // The account's id, "anonymous" when nobody is signed in.
    QString userID;
    QString placement = QStringLiteral("below_response");
    QString placementID = QStringLiteral("chat");
    // Sent only while the person allows tracking.
    std::optional<QString> userIP;
    std::optional<QString> email;
    // "ua" and, when known, "id" (the analytics device id).
    QVariantMap deviceFields;
};

// The ad network's answer to one request.
struct ChatAdAnswer {
    QList<ChatAdResponse> ads;
    // 0 when no HTTP answer came.
    int status = 0;
    // The client's own measure of the request.
    qint64 durationMilliseconds = 0;
    std::optional<QString> error;
};

// The ad network's client. This build has no ad network, so the
// application never makes one; ad views use it to load and report ads.
class ChatAdClient {
public:
    virtual ~ChatAdClient() = default;

    // Never throws: a failure is an answer with an error.
    virtual QCoro::Task<ChatAdAnswer> request(ChatAdRequest request) = 0;
};

} // namespace vosk
