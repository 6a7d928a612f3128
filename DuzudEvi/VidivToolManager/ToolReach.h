#pragma once

#include "Storage/AgentScope.h"

#include <QString>

namespace duzudevi {

// Whether the file tools may act on what lies at a real path (links resolved),
// such as the place a file was actually opened at: anywhere for a chat that
// reaches every path, else within one of the chat's folders.
bool isWithinToolReach(const QString& realPath, const AgentScope& scope);

} // namespace duzudevi
