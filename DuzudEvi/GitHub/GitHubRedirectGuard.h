#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"

#include <QCoroTask>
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

// Sends a request that carries the token and follows its redirects as
// follow() decides, all within the request's total time (more than ten
// redirects fail). Every status comes back as the response; no answer
// throws HttpError or CancelledError, as HttpClient does.
QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancellation = {});

} // namespace duzudevi::GitHubRedirectGuard
