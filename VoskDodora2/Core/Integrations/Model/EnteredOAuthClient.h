#pragma once

#include "Core/Integrations/Model/CustomMCPAuthentication.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {
class KeychainManager;
}

namespace vosk {

// The client registration a person entered for a new integration's
// sign-in; nothing for every authentication but oauthClient.
struct EnteredOAuthClient {
    // Trimmed of white space and line breaks, passed on even when that leaves it empty.
    std::optional<QString> clientID;
    // None when the person entered no scope.
    std::optional<QStringList> scopes;
    // As entered, untrimmed; none when absent or empty.
    std::optional<QString> secret;

    static EnteredOAuthClient read(const CustomMCPAuthentication& authentication);

    // Keeps the secret under "client-secret." + id, readable after the first
    // unlock; the sign-in goes on whether or not that worked, so the answer
    // is not looked at.
    void keepSecret(const duzudevi::KeychainManager& keychain, const QString& id) const;
};

} // namespace vosk
