#pragma once

#include <QString>

#include <map>

namespace duzudevi {

// Header fields of one MCP message, name to value; a later field of the
// same name replaces the earlier one.
using MCPHeaderFields = std::map<QString, QString>;

} // namespace duzudevi
