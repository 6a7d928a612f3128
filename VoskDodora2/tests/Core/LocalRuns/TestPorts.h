#pragma once

#include "Core/LocalRuns/PortProbes.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

#include <utility>

namespace vosk::testing {

// Listens on a port below the range the system hands out by itself, whose
// next port is free too: a test that needs "the next free port" to stay free
// is not raced by the connections of other tests running beside it.
inline quint16 listenBelowTheSystemsRange(QTcpServer& listener)
{
    const quint16 start = quint16(20000 + QRandomGenerator::global()->bounded(10000));
    for (quint16 port = start; port < 31000; ++port) {
        if (listener.listen(QHostAddress::LocalHost, port) && !PortProbes::isListening(quint16(port + 1)))
            return port;
        listener.close();
    }
    ADD_FAILURE() << "no free pair of ports below the system's range";
    return 0;
}

// Two different ports nothing listens on now, for a server a test starts
// later. They are below the system's range too: a port it hands out is free
// again once its listener closes, and the outgoing connection or listener of
// any test beside this one can take it before the server binds it.
inline std::pair<quint16, quint16> unusedPorts()
{
    QTcpServer first;
    QTcpServer second;
    const quint16 one = listenBelowTheSystemsRange(first);
    return {one, listenBelowTheSystemsRange(second)};
}

} // namespace vosk::testing
