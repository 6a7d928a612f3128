/*
 * Creates a folder on demand and reports a failure through the log, so callers only have to test
 * the result.
 */
#include "Storage/ChatStateFiles.h"

#include "Configuration/Vidiv.h"

#include <filesystem>
#include <system_error>

namespace duzudevi::ChatStateFiles {

bool ensureFolder(const QString& path, const QString& action)
{
    const std::filesystem::path folder = path.toStdString();
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        return true;
    // The error code decides, not the result, which is also false when the folder appeared in the
    // meantime.
    std::filesystem::create_directories(folder, error);
    if (!error)
        return true;
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Failed to create chat state directory"),
                         {{"action", action}, {"error", QString::fromStdString(error.message())}, {"path", path}});
    return false;
}

} // namespace duzudevi::ChatStateFiles
