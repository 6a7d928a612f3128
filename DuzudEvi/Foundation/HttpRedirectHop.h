#pragma once

#include "Foundation/HttpRequest.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

// The next request of an exchange that follows its redirects itself
// (HttpRequest::redirectRule).
namespace duzudevi::HttpRedirectHop {

// Whether the status is a redirect that names where to go.
bool isRedirect(int status);

// The request to send for a redirect answer of the current hop, or none
// when the rule refuses the target. 307 and 308 keep the method and body;
// 303, and 301 or 302 after a POST, turn into a GET without a body, as
// browsers do. A hop to another origin (scheme, host or port) goes without
// Authorization, Proxy-Authorization, Cookie and the rule's credential
// headers.
std::optional<HttpRequest> next(const HttpRequest& current, const QUrl& firstUrl, int status,
                                const QByteArray& location);

} // namespace duzudevi::HttpRedirectHop
