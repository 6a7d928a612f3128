#pragma once

#include <QtGlobal>

#include <optional>

// Whether something on this computer takes TCP connections on a port, by
// connecting to it on 127.0.0.1 and then on ::1. Blocking: off the GUI thread.
namespace vosk::PortProbes {

// How many ports after the declared one a run may take instead.
constexpr int searchSpan = 100;

bool isListening(quint16 port);
// The last port the search from `port` tries: never above 65535.
quint16 lastSearchedPort(quint16 port);
// The first port from `port` to lastSearchedPort(port) nothing listens on.
std::optional<quint16> freePort(quint16 port);

} // namespace vosk::PortProbes
