#pragma once

#include "Foundation/Date.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// Where an ad stands: after one assistant reply of a chat.
struct ChatAdSlot {
    QString id;
    // The reply's index in the chat's history.
    qsizetype responseIndex = 0;
    duzudevi::Date replyDate;
    std::optional<QString> projectID;

    bool operator==(const ChatAdSlot&) const = default;
};

// What the ad network answered for a slot: the parts the app reads and
// reports. Addresses are kept as the network sent them.
struct ChatAdResponse {
    QString identifier;
    QString campaignID;
    QString brandName;
    QString title;
    QString text;
    QString callToAction;
    QString imageURL;
    QString destinationURL;
    QString clickURL;
    QString impressionURL;

    bool operator==(const ChatAdResponse&) const = default;
};

// One ad placed after a reply, and whether its impression was reported.
struct ChatAd {
    ChatAdSlot slot;
    ChatAdResponse response;
    bool impressionReported = false;

    bool operator==(const ChatAd&) const = default;

    // The properties that describe the ad in analytics events.
    QVariantMap analyticsProperties() const;
    // The same with the ad's title length and whether it has an image, a
    // call to action and a click address.
    QVariantMap impressionProperties() const;
    // The impression address when it reads as a web address.
    std::optional<QString> impressionAddress() const;

    QJsonObject toJson() const;
    static std::optional<ChatAd> fromJson(const QJsonObject& object);
};

} // namespace vosk
