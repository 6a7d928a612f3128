/*
 * Answers name lookups with pointers to three local functions, held in a variant whose alternative
 * tells the caller which signature it got. A caller opens the table first, then looks up each name
 * and must check for the empty alternative. Both steps consult one process-wide Hooks record under
 * its mutex, which can make opening fail or a name seem absent.
 */
#include "RIDuzudidodUravavi/XPC/XPCSymbolTable.h"

#include "RIDuzudidodUravavi/XPC/XPCConnection.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"

#include <mutex>
#include <set>

namespace riduzudidoduravavi {

namespace {

XPCObject createEndpointFromPort(const coresim::ServicePort& port, int, int)
{
    // A negative descriptor means there is no connected port, so the caller gets a handle that
    // holds nothing.
    if (port.descriptor < 0)
        return XPCObject();
    return XPCObject::endpoint(std::make_shared<XPCEndpointTarget>(port.descriptor, port.path));
}

XPCObject createConnectionFromEndpoint(const XPCObject& endpoint)
{
    // Existence comes first because type() throws on a handle that holds nothing.
    if (!endpoint.exists() || endpoint.type() != XPCType::endpoint)
        return XPCObject();
    return XPCObject::connection(XPCConnection::create(endpoint.endpointTarget()));
}

void enableSimToHost(const XPCObject&)
{
}

// Only the functions compiled under TARNWICK_XPC_SYMBOL_HOOKS change this; without them nothing is
// hidden and opening succeeds.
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
        // The inner block drops the lock before the comparisons, which touch only constants.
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
