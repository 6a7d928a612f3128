/*
 * Stores a project's roadmap setting as a small JSON file in its state folder, where no file means
 * the roadmap is on. setOff and isOff both find the file through filePath and hold one
 * process-wide mutex while they touch it. Writers learn of a failure through an exception, while
 * readers get false instead.
 */
#include "Core/Probes/RoadmapSwitch.h"

#include "Core/Application/AppNotifications.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/FileRemoval.h"
#include "Storage/MissingFolders.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"

#include <mutex>

namespace vosk::RoadmapSwitch {

namespace {

// The static is built on first use, and the language makes that first use thread-safe.
std::mutex& switchLock()
{
    static std::mutex lock;
    return lock;
}

void writeOff(const QString& path)
{
    duzudevi::Json content = duzudevi::Json::object();
    content["off"] = true;
    // The folder is made first because a project may not have a state folder yet.
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(path));
    if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(path, duzudevi::JsonText::pretty(content)))
        throw duzudevi::UserFacingError(QStringLiteral("The roadmap switch couldn't be saved: ") + *error,
                                        QStringLiteral("roadmap_switch_not_saved"));
}

} // namespace

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

void setOff(const QString& projectFolder, bool off)
{
    const QString path = filePath(projectFolder);
    {
        const std::scoped_lock guard(switchLock());
        if (off)
            writeOff(path);
        else
            duzudevi::removeFileIfPresent(path);
    }
    // Posted after the guard's block has ended, so the lock is not held during the call; an
    // exception above skips it.
    AppNotifications::shared().postRoadmapSwitchDidChange(projectFolder);
}

bool isOff(const QString& projectFolder)
{
    QString path;
    try {
        path = filePath(projectFolder);
    } catch (const std::exception&) {
        return false;
    }
    const std::scoped_lock guard(switchLock());
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return false;
    try {
        // The stored value counts, not just the file: {"off": false} reads as on.
        return duzudevi::JsonValueReader(duzudevi::JsonText::parse(read.bytes)).asObject().get<bool>("off");
    } catch (const duzudevi::JsonDecodeError&) {
        return false;
    }
}

} // namespace vosk::RoadmapSwitch
