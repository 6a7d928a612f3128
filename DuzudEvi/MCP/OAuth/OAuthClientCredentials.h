#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

struct OAuthClientRegistration;
struct OAuthTokens;

// How the client authenticates at an authorization server's form endpoints:
// from the registration during a sign-in, from the kept tokens afterwards.
struct OAuthClientCredentials {
    QString clientID;
    std::optional<QString> clientSecret;
    QString tokenEndpointAuthMethod;

    bool operator==(const OAuthClientCredentials&) const = default;

    static OAuthClientCredentials of(const OAuthClientRegistration& registration);
    static OAuthClientCredentials of(const OAuthTokens& tokens);
};

} // namespace duzudevi
