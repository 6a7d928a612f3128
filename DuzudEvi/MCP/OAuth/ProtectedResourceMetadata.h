#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

// What a protected resource publishes about its sign-in (RFC 9728), as
// discovery read it.
struct ProtectedResourceMetadata {
    // The resource identifier the document names.
    std::optional<QString> resource;
    // Issuer identifiers of the authorization servers, in the document's order.
    QStringList authorizationServers;
    std::optional<QStringList> scopesSupported;

    bool operator==(const ProtectedResourceMetadata&) const = default;
};

} // namespace duzudevi
