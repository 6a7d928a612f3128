#pragma once

#include "Core/WebProxy/ProxyRequest.h"
#include "Core/WebProxy/ProxyShares.h"

#include <compare>

namespace vosk {

// The part of the proxy's limits a connection draws on: its share's (its
// page's profile's, see ProxyShares), and within the share, HTTP answers
// apart from tunnels. The engine sends every WebSocket through a tunnel, as
// it does https, so a page's quiet sockets hold back none of its HTTP answers.
struct ConnectionPool {
    enum class Kind { answers, tunnels };

    ProxyShares::ShareId share = ProxyShares::anonymous;
    Kind kind = Kind::answers;

    auto operator<=>(const ConnectionPool&) const = default;
};

inline ConnectionPool poolOf(ProxyShares::ShareId share, const ProxyRequest& request)
{
    return {share, request.kind == ProxyRequest::Kind::tunnel ? ConnectionPool::Kind::tunnels : ConnectionPool::Kind::answers};
}

} // namespace vosk
