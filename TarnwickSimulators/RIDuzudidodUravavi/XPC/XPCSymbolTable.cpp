#include "RIDuzudidodUravavi/XPC/XPCSymbolTable.h"

#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"

#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace riduzudidoduravavi {

namespace {

// The path a connected socket's listener is bound to, so a peer that goes
// away can be reached again under its name; empty when it has none.
QString boundPathOfPeer(int socket)
{
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sun_family != AF_UNIX
        || length <= socklen_t(offsetof(sockaddr_un, sun_path)) || address.sun_path[0] == '\0')
        return QString();
    return QString::fromLocal8Bit(address.sun_path);
}

XPCObject createEndpointFromPort(int port, int, int)
{
    if (port < 0)
        return XPCObject();
    return XPCObject::endpoint(std::make_shared<XPCEndpointTarget>(port, boundPathOfPeer(port)));
}

XPCObject createConnectionFromEndpoint(const XPCObject& endpoint)
{
    if (!endpoint.exists() || endpoint.type() != XPCType::endpoint)
        return XPCObject();
    return XPCObject::connection(XPCConnection::create(endpoint.endpointTarget()));
}

void enableSimToHost(const XPCObject&)
{
}

struct Hooks {
    std::mutex mutex;
    std::set<QByteArray> hidden;
    bool openingFails = false;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

std::optional<XPCSymbolTable> XPCSymbolTable::open()
{
    std::scoped_lock lock(hooks().mutex);
    if (hooks().openingFails)
        return std::nullopt;
    return XPCSymbolTable();
}

XPCSymbolTable::Symbol XPCSymbolTable::lookup(const QByteArray& name) const
{
    {
        std::scoped_lock lock(hooks().mutex);
        if (hooks().hidden.count(name))
            return std::monostate();
    }
    if (name == endpointCreatorName)
        return EndpointCreator(&createEndpointFromPort);
    if (name == connectionCreatorName)
        return ConnectionCreator(&createConnectionFromEndpoint);
    if (name == simToHostEnablerName)
        return SimToHostEnabler(&enableSimToHost);
    return std::monostate();
}

#ifdef TARNWICK_XPC_SYMBOL_HOOKS
void XPCSymbolTable::hideForTests(const QByteArray& name)
{
    std::scoped_lock lock(hooks().mutex);
    hooks().hidden.insert(name);
}

void XPCSymbolTable::failOpeningForTests(bool failing)
{
    std::scoped_lock lock(hooks().mutex);
    hooks().openingFails = failing;
}

void XPCSymbolTable::restoreForTests()
{
    std::scoped_lock lock(hooks().mutex);
    hooks().hidden.clear();
    hooks().openingFails = false;
}
#endif

} // namespace riduzudidoduravavi
