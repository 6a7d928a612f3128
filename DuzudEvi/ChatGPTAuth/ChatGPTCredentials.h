#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace duzudevi {

// What one request to the ChatGPT backend needs. Made from the stored tokens
// by ChatGPTAuth::currentCredentials (ChatGPTTokenStore.h).
struct ChatGPTCredentials {
    QString accessToken;
    QString accountID;
    std::optional<QString> residency;
    bool isFedRAMP = false;

    // The headers every ChatGPT-backend request carries besides its own
    // "Authorization: Bearer <accessToken>", which the caller sets itself.
    QMap<QString, QString> requestHeaders() const;

    bool operator==(const ChatGPTCredentials&) const = default;
};

} // namespace duzudevi
