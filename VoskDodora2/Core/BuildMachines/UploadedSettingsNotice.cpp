/*
 * Decides whether a build result must mention that settings files were uploaded, using a
 * process-wide set of chats already told.
 */
#include "Core/BuildMachines/UploadedSettingsNotice.h"

#include "Foundation/Paths.h"

#include <QSet>

#include <algorithm>

#include <mutex>

namespace vosk::UploadedSettingsNotice {

namespace {

const QString notice = QStringLiteral(
    "Tell the user: the build machine received this project's .env, .env.* and .xcconfig files, which may hold keys, "
    "so that the build has its settings.");

bool isSettingsFile(const ProjectSnapshotEntry& entry)
{
    // Only the last path component counts, and links do not: "app/.env.local" matches, ".envrc"
    // does not.
    const QString name = duzudevi::Paths::lastComponent(entry.path);
    return !entry.linkTarget && (name == u".env" || name.startsWith(u".env.") || name.endsWith(u".xcconfig"));
}

// The chats told so far, for the life of the app.
bool markTold(const QString& chatThreadID)
{
    static std::mutex lock;
    static QSet<QString> told;
    // One lock covers lookup and insert, so two builds of a chat cannot both be first.
    const std::scoped_lock guard(lock);
    if (told.contains(chatThreadID))
        return false;
    told.insert(chatThreadID);
    return true;
}

} // namespace

std::optional<QString> firstFor(const QString& chatThreadID, const ProjectSnapshot& snapshot)
{
    if (std::none_of(snapshot.entries.begin(), snapshot.entries.end(), isSettingsFile))
        return std::nullopt;
    // Marked only once a settings file was found, so earlier builds without any do not use up the
    // notice.
    if (!chatThreadID.isEmpty() && !markTold(chatThreadID))
        return std::nullopt;
    return notice;
}

} // namespace vosk::UploadedSettingsNotice
