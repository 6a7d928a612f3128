/*
 * Builds the two kinds of event, each filling only the fields of its kind, so the others keep
 * their defaults.
 */
#include "MCP/MCPHTTPEvent.h"

namespace duzudevi {

MCPHTTPEvent MCPHTTPEvent::response(int status, std::map<QString, QString> headers)
{
    MCPHTTPEvent event;
    event.kind = Kind::response;
    event.status = status;
    event.headers = std::move(headers);
    return event;
}

MCPHTTPEvent MCPHTTPEvent::chunk(QByteArray data)
{
    MCPHTTPEvent event;
    event.kind = Kind::data;
    event.data = std::move(data);
    return event;
}

} // namespace duzudevi
