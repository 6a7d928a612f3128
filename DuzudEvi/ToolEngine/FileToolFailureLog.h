#pragma once

#include <QString>

namespace duzudevi {

// Logs an unexpected failure of a file tool at level info: "<tool> tool
// failed" with the fields "action" ("tool_<tool>"), "tool", "error" and
// "file_path" (the path argument as the model sent it).
void logFileToolFailure(const QString& toolName, const QString& error, const QString& filePath);

} // namespace duzudevi
