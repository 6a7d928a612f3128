/*
 * Writes one structured log entry for a failed file tool; the tool name goes into the message and
 * two fields, so "read" gives "read tool failed" and action "tool_read".
 */
#include "ToolEngine/FileToolFailureLog.h"

#include "Configuration/Vidiv.h"

namespace duzudevi {

void logFileToolFailure(const QString& toolName, const QString& error, const QString& filePath)
{
    Vidiv::logger()->log(VidivLogLevel::info, toolName + QStringLiteral(" tool failed"),
                         {{QStringLiteral("action"), QStringLiteral("tool_") + toolName},
                          {QStringLiteral("tool"), toolName},
                          {QStringLiteral("error"), error},
                          {QStringLiteral("file_path"), filePath}});
}

} // namespace duzudevi
