#pragma once

#include <QString>

#include <mutex>

namespace riduzudidoduravavi {

// What an endpoint stands for: a connected socket to a service and, when the
// service is named in a bootstrap folder, the path to reach it again. A
// service whose name is still there may come back (its connection is
// interrupted); one whose name is gone never does (it is invalidated).
class XPCEndpointTarget {
public:
    // Takes the descriptor over; an empty path means the peer cannot be reached again.
    XPCEndpointTarget(int descriptor, QString servicePath);
    ~XPCEndpointTarget();

    XPCEndpointTarget(const XPCEndpointTarget&) = delete;
    XPCEndpointTarget& operator=(const XPCEndpointTarget&) = delete;

    // The socket it was made with, once; -1 afterwards.
    int takeDescriptor();
    bool isStillNamed() const;
    // A new connected socket, or -1.
    int reconnect() const;

private:
    std::mutex m_mutex;
    int m_descriptor;
    const QString m_servicePath;
};

} // namespace riduzudidoduravavi
