#pragma once

#include <QString>

#include <exception>

namespace duzudevi {

// A failed integration action's technical detail for analytics and logs,
// made only of type and case names and numbers (never an error's message
// or payload text, which may hold what the person typed or what a server
// said): "MCPError.http(404)", "MCPError.rpc(-32602)",
// "RequestError.document(500)", "URLError(3)" for a network failure, type and
// case ("MCPError.timedOut") for the other errors of a known family, else the
// error's code.
QString integrationErrorDetail(const std::exception& error);

} // namespace duzudevi
