#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>
#include <QtGlobal>

namespace shelltests {

// A listening socket of the test (a host process to the sandbox); it tells
// whether anybody connected.
class SocketListener {
public:
    static SocketListener loopbackTcp();
    // Any user may connect to it: only the sandbox may stand in the way.
    static SocketListener unixSocket(const QString& path);
    // Named in the abstract namespace of the app's network namespace.
    static SocketListener abstractUnixSocket(const QByteArray& name);

    quint16 port() const { return m_port; }
    bool wasConnected() const;

private:
    explicit SocketListener(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    void listenNow();

    duzudevi::FileDescriptor m_descriptor;
    quint16 m_port = 0;
};

} // namespace shelltests
