#pragma once

#include "Foundation/EnumStrings.h"
#include "Json/Json.h"

#include <QString>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// How this app is known to one authorization server. A dynamic registration
// is kept in the keychain (MCPOAuthKeychain.h); its JSON keys are the field
// names, absent optionals left out.
struct OAuthClientRegistration {
    // How the registration came about; the strings are also its stored form.
    enum class Method { entered, metadataDocument, dynamic };

    QString clientID;
    std::optional<QString> clientSecret;
    // As the registration settled it: "none", "client_secret_post", "client_secret_basic", ...
    QString tokenEndpointAuthMethod;
    // The redirect URI registered with it (OAuthRedirect::uri).
    QString redirectURI;
    // The authorization server it belongs to.
    QString issuer;
    Method method = Method::dynamic;

    bool operator==(const OAuthClientRegistration&) const = default;

    // Throws JsonDecodeError for a missing key, a mistyped value or an unknown method.
    static OAuthClientRegistration fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

template<>
struct EnumStrings<OAuthClientRegistration::Method> {
    static constexpr std::array values{
        std::pair{OAuthClientRegistration::Method::entered, std::string_view("entered")},
        std::pair{OAuthClientRegistration::Method::metadataDocument, std::string_view("metadataDocument")},
        std::pair{OAuthClientRegistration::Method::dynamic, std::string_view("dynamic")},
    };
};

} // namespace duzudevi
