/*
 * Reads and rewrites a project's JSON file of API key registrations, a map from repository key to
 * a list of entries. Reading and writing both start with readFile, which keeps the outcome of the
 * read beside the content. A write changes the map in memory, lets makeWayForWrite judge the old
 * file, and then replaces the file as a whole. The lock has to span all of these steps, or two
 * writers could each drop the other's change.
 */
#include "ApiKeys/ApiKeyStore.h"

#include "AppShell/AppNotifications.h"
#include "Approvals/UnreadableFile.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace vosk::ApiKeyStore {

namespace {

using Registrations = std::map<QString, std::vector<ApiKeyEntry>>;

const QString saveAction = QStringLiteral("api_keys_save");

// What a read found: the registrations, and whether a write may replace the file.
struct RegistrationsFile {
    duzudevi::StateFile::ReadResult read;
    // As readFile leaves it, false means that the map is empty, whether the file was missing,
    // could not be read or did not decode.
    bool decoded = false;
    Registrations repositories;
};

Registrations decodeRegistrations(const QByteArray& bytes)
{
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader root = duzudevi::JsonValueReader(json).asObject();
    const duzudevi::JsonValueReader repositories = root.required("repositories");
    // The result is dropped: the call is made for its check that the value is an object, before
    // items() walks it.
    repositories.asObject();
    Registrations decoded;
    for (const auto& [key, list] : repositories.json().items()) {
        const duzudevi::JsonValueReader listReader(list, repositories.path() + "." + QString::fromStdString(key));
        // The list is created before its entries are read, so a repository with an empty array
        // keeps its key through a rewrite.
        std::vector<ApiKeyEntry>& entries = decoded[QString::fromStdString(key)];
        for (const duzudevi::JsonValueReader& entry : listReader.asArray())
            entries.push_back(entry.as<ApiKeyEntry>());
    }
    return decoded;
}

QByteArray encodeRegistrations(const Registrations& repositories)
{
    // Starting from an explicit object writes an empty map as {} and not as null; the lists below
    // do the same with [].
    duzudevi::Json members = duzudevi::Json::object();
    for (const auto& [key, entries] : repositories) {
        duzudevi::Json list = duzudevi::Json::array();
        for (const ApiKeyEntry& entry : entries)
            list.push_back(entry.toJson());
        members[key.toStdString()] = std::move(list);
    }
    return duzudevi::JsonText::pretty(duzudevi::Json{{"repositories", std::move(members)}});
}

RegistrationsFile readFile(const QString& path)
{
    RegistrationsFile file{duzudevi::StateFile::read(path), false, {}};
    if (file.read.status != duzudevi::StateFile::ReadStatus::read)
        return file;
    try {
        // The map is assigned only after everything decoded. One bad entry therefore makes the
        // whole file count as undecoded, and no partial list gets out.
        file.repositories = decodeRegistrations(file.read.bytes);
        file.decoded = true;
    } catch (const duzudevi::JsonDecodeError&) {
        file.decoded = false;
    }
    return file;
}

void log(duzudevi::VidivLogLevel level, const QString& message, const QString& path)
{
    // Only the last path component is logged, which keeps the user's folder names out of the log.
    duzudevi::Vidiv::logger()->log(level, message,
        {{QStringLiteral("action"), saveAction}, {QStringLiteral("file"), duzudevi::Paths::lastComponent(path)}});
}

// A file that could not be read holds what nobody has seen, so it is kept and
// the write refused; one that was read but did not decode is set aside first.
void makeWayForWrite(const RegistrationsFile& file, const QString& path)
{
    if (file.read.status == duzudevi::StateFile::ReadStatus::failed)
        throw duzudevi::FileSystemError(QStringLiteral("read"), {path}, file.read.errorNumber);
    // A missing file has nothing to lose, and the content of a decoded one is already in the map
    // about to be written.
    if (file.read.status != duzudevi::StateFile::ReadStatus::read || file.decoded)
        return;
    // This has to happen before the write, which would otherwise replace the content that did not
    // decode.
    const std::optional<QString> setAside = setAsideUnreadableFile(path);
    if (!setAside) {
        log(duzudevi::VidivLogLevel::error, QStringLiteral("An unreadable API key file could not be set aside"), path);
        throw duzudevi::UserFacingError(QStringLiteral("The unreadable API key file could not be set aside."),
            QStringLiteral("api_keys_not_saved"));
    }
    log(duzudevi::VidivLogLevel::warning, QStringLiteral("An unreadable API key file was set aside"), *setAside);
}

void makeFolder(const QString& folder)
{
    std::error_code error;
    // The overload with an error code does not throw, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(folder.toStdString(), error);
    if (error)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, error.value());
}

void writeFile(const QString& path, const Registrations& repositories)
{
    if (const std::optional<QString> error
        = duzudevi::StateFile::writeAtomically(path, encodeRegistrations(repositories)))
        throw duzudevi::UserFacingError(*error, QStringLiteral("api_keys_not_saved"));
}

} // namespace

std::mutex& lock()
{
    // A local static is initialised once even when several threads arrive together. The one mutex
    // serves all projects.
    static std::mutex theLock;
    return theLock;
}

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

std::vector<ApiKeyEntry> registrations(const QString& projectFolder, const QString& repositoryKey)
{
    const std::scoped_lock held(lock());
    try {
        // A failed read or decode is not reported here; it shows as an empty map, in which the
        // lookup finds nothing.
        const RegistrationsFile file = readFile(filePath(projectFolder));
        const auto found = file.repositories.find(repositoryKey);
        return found == file.repositories.end() ? std::vector<ApiKeyEntry>() : found->second;
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has no registrations.
        return {};
    }
}

void registerEntry(const QString& projectFolder, const QString& repositoryKey, const ApiKeyEntry& entry)
{
    const QString path = filePath(projectFolder);
    RegistrationsFile file = readFile(path);
    std::vector<ApiKeyEntry>& entries = file.repositories[repositoryKey];
    const auto same = std::find_if(
        entries.begin(), entries.end(), [&entry](const ApiKeyEntry& stored) { return stored.key == entry.key; });
    // The stored id wins over the given one: stored id 1 with key K, updated by id 2 with key K
    // and a new title, ends as id 1 with the new title.
    if (same != entries.end())
        *same = {same->id, entry.key, entry.title, entry.description};
    else
        entries.push_back(entry);
    // The first registration of a project may come before its state folder exists, and the write
    // needs the folder.
    makeFolder(duzudevi::Paths::parent(path));
    makeWayForWrite(file, path);
    writeFile(path, file.repositories);
}

void moveRegistrations(const QString& fromKey, const QString& toKey, const QString& projectFolder)
{
    {
        const std::scoped_lock held(lock());
        const QString path = filePath(projectFolder);
        RegistrationsFile file = readFile(path);
        const auto moved = file.repositories.find(fromKey);
        if (moved == file.repositories.end())
            return;
        // The list is taken out before the erase, which invalidates the iterator. Erasing before
        // storing also keeps a move onto the same key harmless: the other order would delete the
        // list just stored.
        std::vector<ApiKeyEntry> entries = std::move(moved->second);
        file.repositories.erase(moved);
        file.repositories[toKey] = std::move(entries);
        // Finding the key means that the file was read and decoded, so its folder exists and
        // nothing is set aside here.
        makeWayForWrite(file, path);
        writeFile(path, file.repositories);
    }
    // The inner block has ended, so the lock is free again before anyone hears of the change.
    announceChange(projectFolder);
}

void announceChange(const QString& projectFolder)
{
    AppNotifications::shared().postApiKeyStoreDidChange(projectFolder);
}

} // namespace vosk::ApiKeyStore
