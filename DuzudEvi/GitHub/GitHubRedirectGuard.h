#pragma once

#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"

#include <QUrl>

#include <optional>

// How the GitHub client follows a redirect of a request that carries the
// token: never away from https, and never with the token off the API host.
namespace duzudevi::GitHubRedirectGuard {

// Whether the address is https on the API host (and port) of the base address.
bool isAPIAddress(const QUrl& url);

// Whether the answer is a redirect that names where to go.
bool isRedirect(const HttpResponse& answer);

// The request to send next for a redirect answer to `sent`; nothing to stop
// at the redirect (the redirect answer is then the response). The method
// turns into GET without a body where browsers do so (303, and 301 or 302
// after a POST); "Authorization" is removed off the API host.
std::optional<HttpRequest> follow(const HttpRequest& sent, const HttpResponse& redirect);

} // namespace duzudevi::GitHubRedirectGuard
