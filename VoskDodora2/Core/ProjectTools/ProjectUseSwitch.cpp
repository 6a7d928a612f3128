/*
 * Keeps one yes-or-no setting per project as a small JSON file, where a missing file means off.
 * Reads and writes share one mutex, held only for the file work itself, while parsing and the
 * change notice happen outside it.
 */
#include "Core/ProjectTools/ProjectUseSwitch.h"

#include "Core/Application/AppNotifications.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileRemoval.h"
#include "Storage/MissingFolders.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Json/JsonText.h"

namespace vosk::ProjectUseSwitch {

namespace {

const QByteArray onBytes = QByteArrayLiteral(R"({"withoutAsking":true})");

// True only for an object whose required "withoutAsking" is the Boolean true.
bool decodesAsOn(const QByteArray& bytes)
{
    try {
        const duzudevi::Json file = duzudevi::JsonText::parse(bytes);
        // The checks run left to right, so at and get are reached only when they fit:
        // {"withoutAsking":1} and [] are off without an exception, and broken JSON is off through
        // the catch.
        return file.is_object() && file.contains("withoutAsking") && file.at("withoutAsking").is_boolean()
            && file.at("withoutAsking").get<bool>();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::mutex& lock()
{
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static std::mutex theLock;
    return theLock;
}

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

void write(bool on, const QString& path)
{
    if (!on) {
        duzudevi::removeFileIfPresent(path);
        return;
    }
    // The state folder may not exist before the first switch-on, and the write needs it.
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(path));
    if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(path, onBytes))
        throw duzudevi::UserFacingError(*error, QStringLiteral("use_without_asking_not_saved"));
}

void set(bool on, const QString& projectFolder)
{
    const QString path = filePath(projectFolder);
    {
        // The inner block frees the mutex before the notice is posted; the mutex is not
        // re-entrant, so a listener calling isOn under it would lock up.
        const std::scoped_lock held(lock());
        write(on, path);
    }
    AppNotifications::shared().postProjectUseSwitchDidChange(projectFolder);
}

bool isOn(const QString& projectFolder)
{
    duzudevi::StateFile::ReadResult file;
    try {
        const QString path = filePath(projectFolder);
        const std::scoped_lock held(lock());
        file = duzudevi::StateFile::read(path);
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has no switch.
        return false;
    }
    return file.status == duzudevi::StateFile::ReadStatus::read && decodesAsOn(file.bytes);
}

} // namespace vosk::ProjectUseSwitch
