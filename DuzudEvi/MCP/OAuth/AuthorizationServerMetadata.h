#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace duzudevi {

// An authorization server's metadata (RFC 8414), as discovery read it. The
// endpoints are https addresses.
struct AuthorizationServerMetadata {
    QString issuer;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    // Where dynamic client registration is offered.
    std::optional<QUrl> registrationEndpoint;
    std::optional<QUrl> revocationEndpoint;
    std::optional<QStringList> scopesSupported;
    std::optional<QStringList> codeChallengeMethodsSupported;
    std::optional<QStringList> tokenEndpointAuthMethodsSupported;
    // Both false when the server does not say.
    bool clientIDMetadataDocumentSupported = false;
    bool authorizationResponseIssParameterSupported = false;

    bool operator==(const AuthorizationServerMetadata&) const = default;
};

} // namespace duzudevi
