#include "Core/LocalRuns/PortProbes.h"

#include "Foundation/FileDescriptor.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace vosk::PortProbes {

namespace {

bool connects(int family, quint16 port)
{
    const duzudevi::FileDescriptor socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isValid())
        return false;
    if (family == AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

bool isListening(quint16 port)
{
    return connects(AF_INET, port) || connects(AF_INET6, port);
}

quint16 lastSearchedPort(quint16 port)
{
    return quint16(std::min<int>(port, 65535 - searchSpan) + searchSpan);
}

std::optional<quint16> freePort(quint16 port)
{
    const int last = lastSearchedPort(port);
    for (int candidate = port; candidate <= last; ++candidate) {
        if (!isListening(quint16(candidate)))
            return quint16(candidate);
    }
    return std::nullopt;
}

} // namespace vosk::PortProbes
