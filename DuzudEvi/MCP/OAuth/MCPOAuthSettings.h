#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace duzudevi {

// What the OAuth side of the MCP client takes from the build, with the
// production values as defaults. The client ID metadata document address
// comes from the build setting TARNWICK_MCP_OAUTH_CLIENT_METADATA_URL (empty:
// none). Tests replace the address, shorten the limit and move the ports.
struct MCPOAuthSettings {
    // The address text exactly as configured, untrimmed; absent when the
    // build set none. Whether it is usable is MCPOAuth::clientMetadataDocumentURL's call.
    std::optional<QString> clientMetadataDocumentAddress;
    // How long one discovery or registration request may take.
    std::chrono::milliseconds requestTimeout{60'000};
    // The fixed ports of a loopback redirect, in the order they are tried; a
    // client metadata document admits only these.
    QList<quint16> loopbackPorts{42813, 42814};

    bool operator==(const MCPOAuthSettings&) const = default;
};

namespace MCPOAuth {

// The metadata document address this build was configured with; none when empty.
std::optional<QString> buildClientMetadataDocumentAddress();

// A copy of the process-wide settings, read afresh at every call; safe from any thread.
MCPOAuthSettings settings();
void setSettings(const MCPOAuthSettings& settings);

} // namespace MCPOAuth
} // namespace duzudevi
