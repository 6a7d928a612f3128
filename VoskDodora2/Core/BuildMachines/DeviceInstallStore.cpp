/*
 * Finds the server project for an account, an identity and a repository in a JSON file that is
 * rewritten whole for each change. projectID, save and moveRepository hold the state file's lock
 * from before their read until they return, so no other holder's change can fall between a read
 * and the write that follows it. read and write do not take the lock themselves, which lets these
 * three call them while holding it.
 */
#include "Core/BuildMachines/DeviceInstallStore.h"

#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"
#include "Storage/StateFile.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

namespace vosk::DeviceInstallStore {

namespace {

State decodeState(const QByteArray& bytes)
{
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader root = duzudevi::JsonValueReader(json).asObject();
    const duzudevi::JsonValueReader repositories = root.required("repositories");
    // Called for its type check alone: a "repositories" that is not an object fails here, before
    // its items are walked.
    repositories.asObject();
    State state;
    for (const auto& [key, list] : repositories.json().items()) {
        const duzudevi::JsonValueReader entries(list, repositories.path() + u'.' + QString::fromStdString(key));
        state.repositories[QString::fromStdString(key)] = entries.as<std::vector<DeviceInstallEntry>>();
    }
    return state;
}

QByteArray encodeState(const State& state)
{
    // Starts as an object so that an empty state is written as {}, which decodeState accepts; null
    // would fail its object check.
    duzudevi::Json repositories = duzudevi::Json::object();
    for (const auto& [key, entries] : state.repositories)
        repositories[key.toStdString()] = duzudevi::encodeJson(entries);
    return duzudevi::JsonText::pretty(duzudevi::Json{{"repositories", std::move(repositories)}});
}

} // namespace

State read(const QString& projectFolder)
{
    const QString path = stateFile.path(projectFolder);
    const duzudevi::StateFile::ReadResult file = duzudevi::StateFile::read(path);
    // Only a missing file counts as empty. If a failed read did too, save would go on to replace
    // every stored entry with its single new one.
    switch (file.status) {
    case duzudevi::StateFile::ReadStatus::missing:
        return {};
    case duzudevi::StateFile::ReadStatus::failed:
        throw duzudevi::FileSystemError(QStringLiteral("read"), {path}, file.errorNumber);
    case duzudevi::StateFile::ReadStatus::read:
        break;
    }
    return decodeState(file.bytes);
}

void write(const State& state, const QString& projectFolder)
{
    const QString path = stateFile.path(projectFolder);
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(path));
    // The error comes back as text, not as an exception, and is thrown here so that save and
    // moveRepository cannot end as if the file had been written.
    if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(path, encodeState(state)))
        throw duzudevi::UserFacingError(*error, QStringLiteral("device_install_projects_not_saved"));
}

std::optional<QString> projectID(const QString& accountID, const QString& identity, const ScopedRepository& repository)
{
    const std::scoped_lock held(stateFile.lock());
    const State state = read(repository.owner);
    const auto entries = state.repositories.find(repository.ownerKey);
    if (entries == state.repositories.end())
        return std::nullopt;
    for (const DeviceInstallEntry& entry : entries->second) {
        if (entry.accountID == accountID && entry.identity == identity)
            return entry.projectID;
    }
    return std::nullopt;
}

void save(const QString& projectID, const QString& accountID, const QString& identity,
          const ScopedRepository& repository)
{
    const std::scoped_lock held(stateFile.lock());
    State state = read(repository.owner);
    std::vector<DeviceInstallEntry>& entries = state.repositories[repository.ownerKey];
    // Erasing before appending keeps one entry per account and identity and puts the saved one
    // last: with entries A and B, saving A again leaves B, A.
    std::erase_if(entries, [&](const DeviceInstallEntry& entry) {
        return entry.accountID == accountID && entry.identity == identity;
    });
    entries.push_back({accountID, identity, projectID});
    write(state, repository.owner);
}

void moveRepository(const QString& fromKey, const QString& toKey, const QString& projectFolder)
{
    const std::scoped_lock held(stateFile.lock());
    State state = read(projectFolder);
    const auto moved = state.repositories.find(fromKey);
    if (moved == state.repositories.end())
        return;
    // The list is taken out and the old key erased before the new key is filled, so moving a key
    // onto itself keeps its entries; erasing last would delete them.
    std::vector<DeviceInstallEntry> entries = std::move(moved->second);
    state.repositories.erase(moved);
    state.repositories[toKey] = std::move(entries);
    write(state, projectFolder);
}

} // namespace vosk::DeviceInstallStore
