#pragma once

#include "Foundation/HttpRequest.h"
#include "MCP/MCPHTTPEvents.h"
#include "MCP/MCPRedirects.h"
#include "MCP/MCPTimeouts.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace duzudevi {

class HttpClient;

// One running MCP HTTP exchange, handed to the caller at once. Read
// `events` in order: the first is always the response head (an exchange
// that fails before it throws without any event), then the body chunks,
// then the end or a failure: MCPError timedOut (a limit ran out), network
// (the connection failed), invalidResponse "The answer was too large." (a
// body past maximumBodyBytes), or CancelledError. A 4xx or 5xx answer is
// no failure here: the caller judges the status.
//
// `cancel` and `holdIdleLimit` may be called from any thread; they keep the
// exchange alive for as long as this value lives, and the exchange ends
// (with CancelledError) once every copy is gone.
struct MCPHTTPRequest {
    // No body of one answer is read past this.
    static constexpr qint64 maximumBodyBytes = 32 * 1024 * 1024;

    MCPHTTPEvents events;
    std::function<void()> cancel;
    // True takes a hold on the idle limit, false releases one; holds nest,
    // never go below none, and each call restarts the idle time.
    std::function<void(bool hold)> holdIdleLimit;

    // Starts the request on the client, on the client's thread (which must
    // be the caller's). With MCPRedirects::https, a hop to another origin
    // drops Authorization, Proxy-Authorization, Cookie and the named
    // credential headers.
    static MCPHTTPRequest start(HttpRequest request, HttpClient& client, MCPTimeouts timeouts,
                                MCPRedirects redirects, std::vector<QByteArray> credentialHeaders = {});
};

} // namespace duzudevi
