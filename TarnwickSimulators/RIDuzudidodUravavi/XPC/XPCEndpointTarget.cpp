/*
 * Holds the first socket to a service and, if there is one, the path for reaching it again. A
 * connection takes the descriptor once and later asks for the name or a new socket; a descriptor
 * nobody took is closed with the object.
 */
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <sys/stat.h>
#include <unistd.h>

namespace riduzudidoduravavi {

XPCEndpointTarget::XPCEndpointTarget(int descriptor, QString servicePath)
    : m_descriptor(descriptor)
    , m_servicePath(std::move(servicePath))
{
}

XPCEndpointTarget::~XPCEndpointTarget()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int XPCEndpointTarget::takeDescriptor()
{
    std::scoped_lock lock(m_mutex);
    return std::exchange(m_descriptor, -1);
}

bool XPCEndpointTarget::isStillNamed() const
{
    // An empty path marks an accepted peer, which has no name to return to.
    if (m_servicePath.isEmpty())
        return false;
    struct stat status {};
    // Anything other than a socket at the path counts as the name being gone.
    return ::stat(m_servicePath.toLocal8Bit().constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

int XPCEndpointTarget::reconnect() const
{
    return m_servicePath.isEmpty() ? -1 : SeqPacketSocket::connectTo(m_servicePath);
}

} // namespace riduzudidoduravavi
