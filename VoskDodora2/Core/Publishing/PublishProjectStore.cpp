/*
 * Stores and looks up publishing values in one JSON file per project, as nested maps from
 * repository key to account id to value. Single-value calls go through stored() or store(), which
 * take the one lock and then call read() or update(); those two expect the lock to be held already
 * and would deadlock if they took it. Writing rewrites the whole file from the state just loaded,
 * so values that an edit does not touch are carried over. The reverse question, which local
 * projects use a server project, is answered by scanning every state folder under the metadata
 * root.
 */
#include "Core/Publishing/PublishProjectStore.h"

#include "Configuration/Vidiv.h"
#include "Core/Publishing/PlainStringOrder.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/MissingFolders.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFileGuard.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QDir>

#include <algorithm>

namespace vosk::PublishProjectStore {

namespace {

template <class Value> using ByRepository = std::map<QString, std::map<QString, Value>>;

// Reads an object of objects; a missing or null member is an empty map.
template <class Value> ByRepository<Value> decodeMember(const duzudevi::JsonObjectReader& root, std::string_view name)
{
    ByRepository<Value> decoded;
    const std::optional<duzudevi::JsonValueReader> member = root.optional(name);
    if (!member)
        return decoded;
    // The returned reader is dropped: the members' names are data, not fixed names, so they are
    // walked as raw JSON below.
    member->asObject();
    for (const auto& [key, accounts] : member->json().items()) {
        // The path grows by one name per level, so that each nested reader knows its place in the
        // file.
        const duzudevi::JsonValueReader inner(accounts, member->path() + u'.' + QString::fromStdString(key));
        inner.asObject();
        // Fetched before the inner loop so that a repository with an empty object keeps its empty
        // map when the file is written again.
        std::map<QString, Value>& values = decoded[QString::fromStdString(key)];
        for (const auto& [account, value] : accounts.items())
            values[QString::fromStdString(account)]
                = duzudevi::JsonValueReader(value, inner.path() + u'.' + QString::fromStdString(account)).as<Value>();
    }
    return decoded;
}

template <class Value> duzudevi::Json encodeMember(const ByRepository<Value>& member)
{
    // Starts as an object so that an empty map is still written as an object; the same holds for
    // each inner map.
    duzudevi::Json encoded = duzudevi::Json::object();
    for (const auto& [key, values] : member) {
        duzudevi::Json inner = duzudevi::Json::object();
        for (const auto& [account, value] : values)
            inner[account.toStdString()] = duzudevi::encodeJson(value);
        encoded[key.toStdString()] = std::move(inner);
    }
    return encoded;
}

State decodeState(const QByteArray& bytes)
{
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader root = duzudevi::JsonValueReader(json).asObject();
    // The order is that of State's members. The first two have the same type, so swapping them
    // would compile and mix ids with links. A file without one of the names gives an empty map for
    // it.
    return {decodeMember<QString>(root, "repositories"), decodeMember<QString>(root, "links"),
        decodeMember<PublishPreview>(root, "previews")};
}

QByteArray encodeState(const State& state)
{
    return duzudevi::JsonText::pretty(duzudevi::Json{{"repositories", encodeMember(state.repositories)},
        {"links", encodeMember(state.links)}, {"previews", encodeMember(state.previews)}});
}

// Any failure to read or decode gives the empty state.
State readFile(const QString& path)
{
    duzudevi::StateFileGuard file(path);
    return file.load<State>(decodeState).value.value_or(State());
}

template <class Value>
std::optional<Value> lookup(const ByRepository<Value>& member, const QString& repositoryKey, const QString& accountID)
{
    // Uses find at both levels, so that a lookup adds no entries to the map.
    const auto accounts = member.find(repositoryKey);
    if (accounts == member.end())
        return std::nullopt;
    const auto value = accounts->second.find(accountID);
    if (value == accounts->second.end())
        return std::nullopt;
    return value->second;
}

// Reads the repository's project file under the lock and looks the value up.
template <class Value>
std::optional<Value> stored(const ScopedRepository& repository, const QString& accountID,
    ByRepository<Value> State::*member)
{
    // Held until the value has been copied out of the temporary state; callers must not hold the
    // lock themselves.
    const std::scoped_lock held(lock());
    return lookup(read(repository.owner).*member, repository.ownerKey, accountID);
}

template <class Value>
void store(const Value& value, const ScopedRepository& repository, const QString& accountID,
    ByRepository<Value> State::*member)
{
    const std::scoped_lock held(lock());
    // Indexing creates the repository's and the account's entries when they are missing and
    // overwrites the value otherwise.
    update(repository.owner, [&](State& state) { (state.*member)[repository.ownerKey][accountID] = value; });
}

// Removes the account's entry where the repository has an inner map; the
// map stays, even empty.
template <class Value>
void forget(ByRepository<Value>& member, const QString& repositoryKey, const QString& accountID)
{
    const auto accounts = member.find(repositoryKey);
    if (accounts != member.end())
        accounts->second.erase(accountID);
}

// The server projects the state stores for the account, each once.
QSet<QString> serverProjectsOf(const State& state, const QString& accountID)
{
    // A set, so that a local project with two repositories on the same server project is named
    // only once for it.
    QSet<QString> projects;
    for (const auto& [repositoryKey, accounts] : state.repositories) {
        if (const auto id = accounts.find(accountID); id != accounts.end())
            projects.insert(id->second);
    }
    return projects;
}

// A state folder's project name: with projects anywhere, the folder's
// location names it when there is one, and none when that location was
// removed; otherwise the state folder's own name.
std::optional<QString> localProjectName(const QString& stateFolderName)
{
    if (!duzudevi::Vidiv::projectsAnywhere())
        return stateFolderName;
    // With a location at "/work/shop" the name is "shop", whatever the state folder itself is
    // called.
    const std::optional<duzudevi::ProjectLocations::Location> location
        = duzudevi::ProjectLocations::shared()->location(stateFolderName);
    if (!location)
        return stateFolderName;
    if (!location->isActive())
        return std::nullopt;
    return duzudevi::Paths::lastComponent(duzudevi::Paths::standardized(location->path));
}

template <class Value> void moveKey(ByRepository<Value>& member, const QString& fromKey, const QString& toKey)
{
    const auto moved = member.find(fromKey);
    if (moved == member.end())
        return;
    // Taken out and erased before the target is written, so that moving a key onto itself leaves
    // the values as they were.
    std::map<QString, Value> values = std::move(moved->second);
    member.erase(moved);
    member[toKey] = std::move(values);
}

} // namespace

bool State::holds(const QString& repositoryKey) const
{
    // An inner map that has become empty still counts, so a repository can be held after
    // clearPublication removed its last value.
    return repositories.contains(repositoryKey) || links.contains(repositoryKey) || previews.contains(repositoryKey);
}

void State::moveRepository(const QString& fromKey, const QString& toKey)
{
    // Each member moves on its own. When the old key has links but no preview, the new key's links
    // are replaced while a preview already under the new key stays.
    moveKey(repositories, fromKey, toKey);
    moveKey(links, fromKey, toKey);
    moveKey(previews, fromKey, toKey);
}

std::mutex& lock()
{
    // Made on the first call, which the language keeps to one thread even when several arrive
    // together.
    static std::mutex theLock;
    return theLock;
}

QString filePath(const QString& projectFolder)
{
    // Throws UserFacingError for a folder name that cannot name a state folder; read() turns that
    // into an empty state, while update() lets it reach the caller.
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

State read(const QString& projectFolder)
{
    try {
        return readFile(filePath(projectFolder));
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has no file.
        return {};
    }
}

void update(const QString& projectFolder, const std::function<void(State&)>& edit)
{
    const QString path = filePath(projectFolder);
    // The same guard loads and replaces, so that the write can take account of how the load went.
    duzudevi::StateFileGuard file(path);
    // When nothing could be decoded, the edit is applied to an empty state.
    State state = file.load<State>(decodeState).value.value_or(State());
    edit(state);
    // Made only after the edit has run, so that an edit that throws leaves no new folder behind.
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(path));
    if (const std::optional<QString> error = file.replace(encodeState(state), QStringLiteral("publish_projects_save")))
        throw duzudevi::UserFacingError(*error, QStringLiteral("publish_projects_not_saved"));
}

std::optional<QString> projectID(const ScopedRepository& repository, const QString& accountID)
{
    return stored(repository, accountID, &State::repositories);
}

void setProjectID(const QString& id, const ScopedRepository& repository, const QString& accountID)
{
    store(id, repository, accountID, &State::repositories);
}

std::optional<QString> link(const ScopedRepository& repository, const QString& accountID)
{
    return stored(repository, accountID, &State::links);
}

std::optional<PublishPreview> preview(const ScopedRepository& repository, const QString& accountID)
{
    return stored(repository, accountID, &State::previews);
}

void setLink(const QString& link, const ScopedRepository& repository, const QString& accountID)
{
    store(link, repository, accountID, &State::links);
}

void setPreview(const PublishPreview& preview, const ScopedRepository& repository, const QString& accountID)
{
    store(preview, repository, accountID, &State::previews);
}

void clearPublication(const ScopedRepository& repository, const QString& accountID)
{
    const std::scoped_lock held(lock());
    // Both values go in one update, so the file is never left with the link gone and the preview
    // still there.
    update(repository.owner, [&](State& state) {
        forget(state.links, repository.ownerKey, accountID);
        forget(state.previews, repository.ownerKey, accountID);
    });
}

QList<SiteTakedown> projectIDs(const QString& projectFolder)
{
    // Copied out under the lock, so that the collecting and sorting below run without holding it.
    State state;
    {
        const std::scoped_lock held(lock());
        state = read(projectFolder);
    }
    QList<SiteTakedown> takedowns;
    for (const auto& [repositoryKey, accounts] : state.repositories) {
        for (const auto& [accountID, serverProjectID] : accounts)
            takedowns.append({accountID, serverProjectID});
    }
    // The loop gathers in order of repository key. If "." has (a2, p1) and "web" has (a1, p9),
    // they are gathered in that order and come out as (a1, p9), (a2, p1).
    std::sort(takedowns.begin(), takedowns.end());
    return takedowns;
}

std::map<QString, QStringList> localProjectsByServerProject(const QStringList& serverProjectIDs,
                                                            const QString& accountID)
{
    // Seeded with an empty list for each requested id. The keys then serve as the filter during
    // the scan, and every requested id is present in the result even when nothing matches or there
    // is no root.
    std::map<QString, QStringList> names;
    for (const QString& serverProjectID : serverProjectIDs)
        names[serverProjectID];
    const std::optional<QString> root = duzudevi::Vidiv::metaDirectory();
    if (!root)
        return names;
    // Listed before the lock is taken; hidden entries are left out.
    const QStringList entries = QDir(*root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);

    // Held across the whole scan, so that no store() or clearPublication() can change one file
    // between the reading of two others.
    const std::scoped_lock held(lock());
    for (const QString& entry : entries) {
        // An entry that is not a state folder has no file and is skipped.
        const State state = readFile(duzudevi::Paths::appending(duzudevi::Paths::appending(*root, entry), fileName));
        // Matches are gathered before the name is looked up, so folders that do not publish to a
        // requested project cost no location lookup.
        QStringList matched;
        for (const QString& serverProjectID : serverProjectsOf(state, accountID)) {
            if (names.contains(serverProjectID))
                matched.append(serverProjectID);
        }
        if (matched.isEmpty())
            continue;
        // Without a name the project was removed from its location, and its matches are dropped.
        const std::optional<QString> name = localProjectName(entry);
        if (!name)
            continue;
        for (const QString& serverProjectID : std::as_const(matched))
            names[serverProjectID].append(*name);
    }
    // The entries were listed unsorted, so the names are in no fixed order until here.
    for (auto& [serverProjectID, projectNames] : names)
        std::sort(projectNames.begin(), projectNames.end(), inPlainStringOrder);
    return names;
}

QStringList localProjects(const QString& serverProjectID, const QString& accountID)
{
    // The lookup cannot miss, because the requested id is seeded into the map before the scan.
    return localProjectsByServerProject({serverProjectID}, accountID).at(serverProjectID);
}

} // namespace vosk::PublishProjectStore
