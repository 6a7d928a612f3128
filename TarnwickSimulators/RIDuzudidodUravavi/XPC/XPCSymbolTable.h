#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/ServicePort.h"
#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QByteArray>

#include <optional>
#include <variant>

namespace riduzudidoduravavi {

// The process's table of the three private connection functions, looked up
// by name as the platform's are with dlopen and dlsym, so that a process
// without them is told so instead of crashing. Here a port is a connected
// socket to a guest service and the path it was reached at.
class XPCSymbolTable {
public:
    // Wraps a port (and two arguments passed as 0) in an endpoint.
    using EndpointCreator = XPCObject (*)(const coresim::ServicePort& port, int, int);
    // Makes a suspended connection from an endpoint.
    using ConnectionCreator = XPCObject (*)(const XPCObject& endpoint);
    // Lets a host connection talk to a guest; nothing to do over sockets.
    using SimToHostEnabler = void (*)(const XPCObject& connection);
    using Symbol = std::variant<std::monostate, EndpointCreator, ConnectionCreator, SimToHostEnabler>;

    static constexpr const char* endpointCreatorName = "xpc_endpoint_create_mach_port_4sim";
    static constexpr const char* connectionCreatorName = "xpc_connection_create_from_endpoint";
    static constexpr const char* simToHostEnablerName = "xpc_connection_enable_sim2host_4sim";

    // The global table; none when it cannot be opened.
    static std::optional<XPCSymbolTable> open();
    // An empty symbol when the name is not in the table.
    Symbol lookup(const QByteArray& name) const;

#ifdef TARNWICK_XPC_SYMBOL_HOOKS
    // Tests take a name out of the table, or make opening fail, and put it back.
    static void hideForTests(const QByteArray& name);
    static void failOpeningForTests(bool failing);
    static void restoreForTests();
#endif

private:
    XPCSymbolTable() = default;
};

} // namespace riduzudidoduravavi
