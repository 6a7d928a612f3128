#pragma once

#include "RIDuzudidodUravavi/XPC/XPCConnection.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace riduzudidoduravavi {

// A named service's side: a listening SOCK_SEQPACKET socket at a path, which
// hands every peer that connects over as a suspended connection (the
// receiver sets its handler and resumes it). A peer of an accepted
// connection cannot be reached again, so its end invalidates the connection.
class XPCListener {
public:
    using Accepted = std::function<void(std::shared_ptr<XPCConnection>)>;

    XPCListener(QString path, Accepted accepted);
    // Stops accepting; the socket file stays unless removed.
    ~XPCListener();

    XPCListener(const XPCListener&) = delete;
    XPCListener& operator=(const XPCListener&) = delete;

    bool isListening() const { return m_socket >= 0; }
    const QString& path() const { return m_path; }
    // Stops accepting and takes the name away, so peers are invalidated, not interrupted.
    void removeName();

private:
    void acceptLoop();

    const QString m_path;
    const Accepted m_accepted;
    int m_socket;
    int m_wake;
    std::thread m_thread;
};

} // namespace riduzudidoduravavi
