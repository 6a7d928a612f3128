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
    // From the connection's start to the end of its request's head; for a
    // kept connection, from the end of its last answer to the next head's.
    std::chrono::milliseconds headWait = std::chrono::seconds(30);
    std::chrono::milliseconds lookupWait = std::chrono::seconds(10);
    // For every address of the host together.
    std::chrono::milliseconds connectWait = std::chrono::seconds(20);
    // How long a host's answer serves while no page is held (while one is,
    // it serves until the last hold ends, and this long from its lookup).
    std::chrono::milliseconds unheldAnswerLife = std::chrono::seconds(60);
    // Bytes waiting to go out on one side before the proxy stops reading the
    // other; a response's interim heads wait for it as its body does.
    qint64 bufferedBytes = 1024 * 1024;
    // Interim (1xx) answers before a request's final one. A server sends one
    // 100 Continue, an Early Hints or two, now and then a Processing: 16
    // leaves room for all of them, while each still restarts the wait for
    // the final answer. Past it the request fails, and as interim answers
    // went out already, its client's connection is closed.
    int interimAnswers = 16;

    // Every client of the listener, the engine's network service among
    // them, comes from this computer's loopback address, and a connection
    // names its page's profile only in its request's head. These limits hold
    // for each pool of connections alone (ConnectionPools: each profile's
    // answers, its tunnels, and the connections whose first head has not
    // come yet), so one page at its limit holds back no other page's
    // connection, and what they close first is what behaves least like a
    // page (the engine sends each head whole at once). Connections at once
    // (each holds two of the process's descriptors): one more in a pool ends
    // the pool's oldest that has not finished sending its request's head (or
    // waits for its next); when every one of them has, the connection still
    // reading its first head is refused, and a request of a full pool is
    // answered 503.
    int connections = 256;
    // Connections still sending their request's head, and the bytes those
    // heads hold together (see RequestHeadBudget): a page's kept connections
    // waiting for its next request, in its pool's budget; those still
    // sending their first, in the budget of the connections no head named.
    int unfinishedHeads = 128;
    qsizetype unfinishedHeadBytes = 4 * 1024 * 1024;

    // The engine opens at most 32 connections to its proxy for the pages of
    // one profile, and a page's requests that a server never answers, or
    // answers that trickle or fall silent, could hold them all. These limits
    // hold for each pool alone: while this many of one pool's are open (and
    // as many among all), a kept connection of that pool that waits for its
    // client's next request is closed first, at once; then the site whose
    // hosts hold the most of the pool's connections (see ConnectionSite)
    // gives up the wait on its server that has gone on at least crowdedWait
    // since its client last sent, those whose server sent nothing or only
    // trickles first, the longest first, then the slowest steady answers: a
    // request not yet answered gets a 504, a begun answer is cut, a tunnel is
    // closed; until fewer are open. No other pool's connection is given
    // up, so a page cannot aim the give-up at another's slow answer, nor its
    // quiet WebSockets at its own, whatever sites it uses. Inside a tunnel
    // the proxy sees only bytes: an https request's tunnel counts among the
    // tunnels, as a WebSocket's does; and since the engine's connections
    // serve a page's answers and its https tunnels alike, a page's two pools
    // crowd together too at this many, the one holding more giving up. With fewer open, a request waits as
    // long as its server takes (long polls), and a stream is never cut.
    int crowdedConnections = 28;
    std::chrono::milliseconds crowdedWait = std::chrono::seconds(5);
};

} // namespace vosk
