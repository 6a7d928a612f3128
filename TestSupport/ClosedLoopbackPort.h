#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace testsupport {

// A loopback port that was free a moment ago and that nothing listens on now.
inline quint16 portWithNothingListening()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace testsupport
