#pragma once

#include "MCP/MCPAppsPage.h"
#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi::MCPApps {

// The page in the result of reading a tool's "ui://" address; none when the
// result holds no HTML page. Pure.
std::optional<Page> page(const JSONValue& readResult, const QString& address);

// The entries of one origin list that are plain http(s) or ws(s) origins,
// in order; anything that could add a directive or a source is dropped.
QStringList allowedOrigins(const std::optional<JSONValue>& list);

} // namespace duzudevi::MCPApps
