#include "Storage/ChatStateFiles.h"

#include "Configuration/Vidiv.h"
#include "Storage/FileSystemError.h"
#include "Storage/StateFile.h"

#include <filesystem>
#include <system_error>

namespace duzudevi::ChatStateFiles {

bool ensureFolder(const QString& path, const QString& action)
{
    const std::filesystem::path folder = path.toStdString();
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        return true;
    std::filesystem::create_directories(folder, error);
    if (!error)
        return true;
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Failed to create chat state directory"),
                         {{"action", action}, {"error", QString::fromStdString(error.message())}, {"path", path}});
    return false;
}

std::optional<QString> setAsideUnreadable(const QString& path)
{
    static const QString action = QStringLiteral("set_aside_unreadable_chat_state_file");
    try {
        const QString aside = StateFile::setAside(path);
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Unreadable chat state file set aside"),
                             {{"action", action}, {"path", path}, {"aside_path", aside}});
        return aside;
    } catch (const FileSystemError& error) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Unreadable chat state file could not be set aside"),
                             {{"action", action}, {"error", error.systemDescription()}, {"path", path}});
        return std::nullopt;
    }
}

} // namespace duzudevi::ChatStateFiles
