#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace duzudevi {

// Where the authorization server sends the browser back to: a loopback
// listener on this computer, or the app's own "tarnwick:" scheme (handed over
// through D-Bus activation).
class OAuthRedirect {
public:
    static inline const QString customSchemeURI = QStringLiteral("tarnwick://mcp-oauth");

    static OAuthRedirect loopback(quint16 port);
    static OAuthRedirect customScheme();

    // The redirect a registered URI names: customSchemeURI exactly, or
    // "http://localhost:<port>/callback" with a port below 65536; none for
    // anything else.
    static std::optional<OAuthRedirect> fromUri(const QString& uri);

    bool isCustomScheme() const { return !m_port.has_value(); }
    // The listener's port; none for the custom scheme.
    std::optional<quint16> port() const { return m_port; }

    // "http://localhost:<port>/callback" (port in decimal) or customSchemeURI.
    QString uri() const;

    bool operator==(const OAuthRedirect&) const = default;

private:
    explicit OAuthRedirect(std::optional<quint16> port) : m_port(port) { }

    std::optional<quint16> m_port;
};

} // namespace duzudevi
