#pragma once

#include <QtGlobal>

#include <chrono>

namespace vosk {

// How much the proxy takes from a connection, and how long it waits, before
// it gives up on it: what a hostile page or server sends is refused or
// relayed without the proxy's memory growing, and a name or server that never
// answers ties up only its own connection. A relay that streams has no
// deadline: server-sent events and long polls are legitimate.
struct WebProxyLimits {
    // A request's line and fields together; a response's head likewise.
    qsizetype headBytes = 256 * 1024;
    // From the connection's start to the end of its request's head.
    std::chrono::milliseconds headWait = std::chrono::seconds(30);
    std::chrono::milliseconds lookupWait = std::chrono::seconds(10);
    // For every address of the host together.
    std::chrono::milliseconds connectWait = std::chrono::seconds(20);
    // How long a host's answer serves while no page is held (while one is,
    // it serves until the last hold ends, and this long from its lookup).
    std::chrono::milliseconds unheldAnswerLife = std::chrono::seconds(60);
    // Bytes waiting to go out on one side before the proxy stops reading the other.
    qint64 bufferedBytes = 1024 * 1024;
};

} // namespace vosk
