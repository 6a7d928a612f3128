#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi::MCPOAuth {

// The URL's origin as text: the scheme and host in lower case, and ":" with
// the port when the URL names one, except 443 of https. None for a URL
// without a scheme or a host.
std::optional<QString> origin(const QUrl& url);

} // namespace duzudevi::MCPOAuth
