#pragma once

#include <optional>
#include <poll.h>
#include <sys/socket.h>

namespace standinguests {

// Waits for the listener's next peer; none once the wake descriptor turns
// readable, which is how a service is told to stop accepting.
inline std::optional<int> nextPeerUnlessWoken(int listener, int wake)
{
    while (true) {
        pollfd watched[2] = {{listener, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0)
            continue;
        if (watched[1].revents & POLLIN)
            return std::nullopt;
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0)
            return peer;
    }
}

} // namespace standinguests
