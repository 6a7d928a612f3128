#pragma once

#include "Foundation/FileDescriptor.h"

namespace duzudevi {

// The kernel's notices that this computer's interface addresses or routes
// changed, heard on a socket of its own. The kernel queues a notice before
// the change it reports returns to whoever made it.
class AddressChangeNotices {
public:
    // Not open where the socket cannot be made: then every change must be
    // assumed.
    AddressChangeNotices();

    bool isOpen() const { return m_socket.isValid(); }
    // The socket, readable while notices wait: for an event loop's notifier.
    int descriptor() const { return m_socket.get(); }
    // Takes the notices that came since the last call, without waiting:
    // whether any came (or so many that the kernel dropped some), always
    // when the socket is not open.
    bool take();

private:
    FileDescriptor m_socket;
};

} // namespace duzudevi
