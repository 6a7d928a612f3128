#pragma once

#include "MCP/OAuth/OAuthClientRegistration.h"

#include <QString>
#include <QUrl>

#include <variant>

namespace duzudevi {

// How a sign-in gets its client identity at one authorization server, in
// the order of preference.
struct MCPOAuthRegistrationChoice {
    // The client id the person entered.
    struct Entered {
        OAuthClientRegistration registration;
        bool operator==(const Entered&) const = default;
    };
    // The app's client metadata document, whose address is the client id.
    struct MetadataDocument {
        QString clientID;
        bool operator==(const MetadataDocument&) const = default;
    };
    // Dynamic client registration (RFC 7591) at this endpoint.
    struct Dynamic {
        QUrl endpoint;
        bool operator==(const Dynamic&) const = default;
    };
    // No way to register: the person must enter a client id or use a key.
    struct NeedsClientID {
        bool operator==(const NeedsClientID&) const = default;
    };

    std::variant<Entered, MetadataDocument, Dynamic, NeedsClientID> value;

    bool operator==(const MCPOAuthRegistrationChoice&) const = default;
};

} // namespace duzudevi
