/*
 * Keeps the list of project folders in memory and in a JSON file, and finds a record by its id or
 * by its folder. Public operations take m_lock, get the list through load(), and hand any changed
 * list whole to save(), which writes the file and replaces the memory copy. Two folders count as
 * the same when their locationKey() is equal, so a path through a symbolic link finds the record
 * of the real folder. Two caches rest on this: m_keysByPath remembers keys, and m_idsByKey maps
 * keys to ids and is dropped whenever the list changes. The private helpers expect the caller to
 * hold the lock already; std::mutex is not recursive, so they must not call a public operation.
 */
#include "Storage/ProjectLocations.h"

#include "Configuration/Vidiv.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonText.h"
#include "Foundation/Paths.h"
#include "Storage/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace duzudevi {

namespace {

// Keying a path touches the file system, so results are remembered; the memo
// is emptied once it holds more than this many paths.
constexpr qsizetype maxMemoizedKeys = 1000;

const QString loadAction = QStringLiteral("load_project_locations");
const QString saveAction = QStringLiteral("save_project_locations");
const QString readFailedMessage = QStringLiteral("The project list could not be read");
const QString saveFailedMessage = QStringLiteral("The project list could not be saved");

// Guards the pointer returned by sharedInstance(); hold it for as long as the reference is in use.
std::mutex sharedInstanceLock;
std::shared_ptr<ProjectLocations>& sharedInstance()
{
    static std::shared_ptr<ProjectLocations> instance;
    return instance;
}

std::vector<ProjectLocations::Location> decodeRegistry(const QByteArray& bytes)
{
    const Json document = JsonText::parse(bytes);
    return JsonValueReader(document).asObject().get<std::vector<ProjectLocations::Location>>("locations");
}

QByteArray encodeRegistry(const std::vector<ProjectLocations::Location>& locations)
{
    return JsonText::pretty(JsonObjectWriter().put("locations", locations).take());
}

// Copies the records without a removal date, in registry order.
std::vector<ProjectLocations::Location> activeOnly(const std::vector<ProjectLocations::Location>& locations)
{
    std::vector<ProjectLocations::Location> active;
    std::copy_if(locations.begin(), locations.end(), std::back_inserter(active),
                 [](const ProjectLocations::Location& location) { return location.isActive(); });
    return active;
}

// The iterator points into the caller's own vector, so a record can be edited in place before the
// list is saved.
std::vector<ProjectLocations::Location>::iterator findById(std::vector<ProjectLocations::Location>& locations,
                                                            const QString& id)
{
    return std::find_if(locations.begin(), locations.end(),
                        [&](const ProjectLocations::Location& location) { return location.id == id; });
}

} // namespace

ProjectLocations::Location ProjectLocations::Location::fromJson(const JsonObjectReader& reader)
{
    // The values follow the order in which Location declares its members. Since id and path are
    // both strings, swapping them would still compile. Records without "bookmark" or "removedAt"
    // are valid, and the latter makes a record active.
    return {reader.get<QString>("id"), reader.get<QString>("path"), reader.getOptional<QByteArray>("bookmark"),
            reader.get<Date>("addedAt"), reader.getOptional<Date>("removedAt")};
}

Json ProjectLocations::Location::toJson() const
{
    return JsonObjectWriter()
        .put("id", id)
        .put("path", path)
        .putIfPresent("bookmark", bookmark)
        .put("addedAt", addedAt)
        .putIfPresent("removedAt", removedAt)
        .take();
}

ProjectLocations::ProjectLocations(std::optional<QString> fileOverride, StateFile::OpenForReading open)
    : m_fileOverride(std::move(fileOverride))
    , m_open(open)
{
}

std::shared_ptr<ProjectLocations> ProjectLocations::shared()
{
    // Covers the check and the creation together; otherwise two threads could each make a registry
    // with its own lock and its own copy of the list.
    std::scoped_lock lock(sharedInstanceLock);
    std::shared_ptr<ProjectLocations>& instance = sharedInstance();
    if (!instance)
        instance = std::make_shared<ProjectLocations>();
    return instance;
}

void ProjectLocations::setSharedForTesting(std::shared_ptr<ProjectLocations> instance)
{
    // Callers that already hold the earlier instance keep it alive through their own pointer and
    // go on using it.
    std::scoped_lock lock(sharedInstanceLock);
    sharedInstance() = std::move(instance);
}

ProjectLocations::Location ProjectLocations::registerFolder(const QString& folderPath, const QString& id)
{
    // Made before taking the lock: it touches the disk and needs no registry state.
    const std::optional<QByteArray> bookmark = FolderBookmark::create(folderPath);

    std::scoped_lock lock(m_lock);
    const QString key = locationKey(folderPath);
    std::vector<Location> locations = load();
    // Removed records are searched too, which is how a folder that is added again gets its old id
    // back; the id passed in is then ignored.
    if (const std::optional<qsizetype> known = indexOfFolder(locations, key)) {
        Location& earlier = locations[size_t(*known)];
        earlier.removedAt.reset();
        // When no bookmark could be made now, the earlier one stays, as it may still lead to the
        // folder.
        if (bookmark)
            earlier.bookmark = bookmark;
        // Copied before the save: "earlier" refers into the vector that the next line moves away.
        const Location result = earlier;
        save(std::move(locations));
        return result;
    }
    // The record stores the standardized path, not the key, so symbolic links in it stay as the
    // user chose them.
    const Location added{id, Paths::standardized(folderPath), bookmark, Date::now(), std::nullopt};
    locations.push_back(added);
    save(std::move(locations));
    return added;
}

void ProjectLocations::markRemoved(const QString& id)
{
    std::scoped_lock lock(m_lock);
    std::vector<Location> locations = load();
    const auto match = findById(locations, id);
    // An unknown id changes nothing, and a record already marked keeps its first removal date.
    // Neither case writes the file.
    if (match == locations.end() || !match->isActive())
        return;
    match->removedAt = Date::now();
    save(std::move(locations));
}

std::optional<ProjectLocations::Location> ProjectLocations::location(const QString& id)
{
    std::scoped_lock lock(m_lock);
    std::vector<Location> locations = load();
    const auto match = findById(locations, id);
    if (match == locations.end())
        return std::nullopt;
    return *match;
}

std::optional<QString> ProjectLocations::id(const QString& folderPath)
{
    std::scoped_lock lock(m_lock);
    // With a map at hand the list is not loaded at all; otherwise the map is built from the whole
    // list, removed records included.
    const QHash<QString, QString> idsByKey = m_idsByKey ? *m_idsByKey : idsByKeyOf(load());
    // Kept only for a registry that was read: a map built while the file
    // could not be read must not outlive a later good read.
    if (m_cached)
        m_idsByKey = idsByKey;
    const auto match = idsByKey.constFind(locationKey(folderPath));
    if (match == idsByKey.constEnd())
        return std::nullopt;
    return *match;
}

std::vector<ProjectLocations::Location> ProjectLocations::activeLocations()
{
    std::scoped_lock lock(m_lock);
    return activeOnly(load());
}

std::vector<ProjectLocations::Location> ProjectLocations::refreshedActiveLocations()
{
    std::scoped_lock lock(m_lock);
    // Both caches depend on where symbolic links led when they were filled, so they are emptied
    // together to let the disk be looked at again. The list itself is not read anew if it is
    // already in memory.
    m_keysByPath.clear();
    m_idsByKey.reset();
    std::vector<Location> locations = load();
    bool changed = false;
    for (Location& location : locations) {
        if (!location.isActive() || !location.bookmark)
            continue;
        const std::optional<FolderBookmark::Resolution> resolution = FolderBookmark::resolve(*location.bookmark);
        if (!resolution)
            continue;
        const QString resolvedPath = Paths::standardized(resolution->path);
        // A path that does not exist never replaces the recorded one.
        if (resolvedPath != location.path && QFileInfo::exists(resolvedPath)) {
            location.path = resolvedPath;
            changed = true;
        }
        // Checked apart from the path, since a bookmark can need renewal although the folder is
        // still where it was. If no new one can be made, the old one is kept.
        if (resolution->stale) {
            if (std::optional<QByteArray> fresh = FolderBookmark::create(resolution->path)) {
                location.bookmark = std::move(fresh);
                changed = true;
            }
        }
    }
    // Passed as a copy, not moved, because the list is still needed for the result. Without a
    // change the file is left alone.
    if (changed)
        save(locations);
    return activeOnly(locations);
}

std::vector<ProjectLocations::Location> ProjectLocations::allLocations()
{
    std::scoped_lock lock(m_lock);
    return load();
}

bool ProjectLocations::keepsUnreadFile()
{
    std::scoped_lock lock(m_lock);
    // Called for its effect on m_file: unless a list is cached, it tries the file again, so the
    // answer reflects a read made now. With no file path known there may be no guard, and the
    // answer is false.
    load();
    return m_file && m_file->keepsUnreadFile();
}

qsizetype ProjectLocations::memoizedKeyCount()
{
    std::scoped_lock lock(m_lock);
    return m_keysByPath.size();
}

std::optional<QString> ProjectLocations::filePath() const
{
    // Worked out on each call rather than once, because the meta folder may be configured after
    // this object was made.
    if (m_fileOverride)
        return m_fileOverride;
    if (const std::optional<QString> metaDirectory = Vidiv::metaDirectory())
        return Paths::appending(*metaDirectory, fileName);
    return std::nullopt;
}

// Runs under m_lock.
StateFileGuard& ProjectLocations::fileGuard(const QString& path)
{
    // The same guard has to serve load() and the save() after it, since it carries what the last
    // read found. A new path starts with a new guard.
    if (!m_file || m_file->path() != path)
        m_file.emplace(path, m_open);
    return *m_file;
}

// Runs under m_lock.
std::vector<ProjectLocations::Location> ProjectLocations::load()
{
    if (m_cached)
        return *m_cached;
    // Not cached: a registry read before configuration must not stand in
    // for the real file once the meta folder is known.
    const std::optional<QString> file = filePath();
    if (!file)
        return {};

    using Finding = StateFileGuard::Finding;
    const auto read = fileGuard(*file).load<std::vector<Location>>(decodeRegistry);
    if (read.finding == Finding::readFailed) {
        // Not cached either: the list is still in the file and may be readable next time.
        Vidiv::logError(readFailedMessage, {{QStringLiteral("action"), loadAction},
                                     {QStringLiteral("path"), *file},
                                     {QStringLiteral("error"), read.error}});
        return {};
    }
    // Unlike a failed read, this goes on to the caching below, so the same content is not decoded
    // and logged again on each use.
    if (read.finding == Finding::undecodable) {
        Vidiv::logError(readFailedMessage, {{QStringLiteral("action"), loadAction},
                                     {QStringLiteral("path"), *file},
                                     {QStringLiteral("byte_count"), read.byteCount},
                                     {QStringLiteral("error"), read.error}});
    }
    // When there is no value, an empty list is cached as the registry.
    m_cached = read.value.value_or(std::vector<Location>());
    return *m_cached;
}

// Runs under m_lock.
void ProjectLocations::save(std::vector<Location> locations)
{
    const std::optional<QString> file = filePath();
    // Without a file path the change is dropped, in memory as well.
    if (!file)
        return;
    StateFileGuard& guard = fileGuard(*file);
    const QString folder = Paths::parent(*file);
    // mkpath also succeeds when the folder is already there. Both failures are only logged; as
    // each save writes the whole list, a later one that succeeds brings the file up to date.
    if (!QDir().mkpath(folder)) {
        Vidiv::logError(saveFailedMessage, {{QStringLiteral("action"), saveAction},
                                     {QStringLiteral("path"), *file},
                                     {QStringLiteral("error"), QStringLiteral("Could not create the folder \"%1\"").arg(folder)}});
    } else if (const std::optional<QString> error = guard.replace(encodeRegistry(locations), saveAction)) {
        Vidiv::logError(saveFailedMessage, {{QStringLiteral("action"), saveAction},
                                     {QStringLiteral("path"), *file},
                                     {QStringLiteral("error"), *error}});
    }
    // The memory copy is the registry from now on, even if the write failed;
    // not while the file could not be read, which still holds the registry.
    if (!guard.keepsUnreadFile()) {
        m_cached = std::move(locations);
        m_idsByKey.reset();
    }
}

// Runs under m_lock. The folder's path, standardized with symbolic links
// resolved. Letter case is kept: on a case-sensitive file system two
// folders that differ only in case are two projects.
QString ProjectLocations::locationKey(const QString& path)
{
    const auto known = m_keysByPath.constFind(path);
    if (known != m_keysByPath.constEnd())
        return *known;
    // Tested before the insert and with ">": at 1000 entries one more is added, making 1001, and
    // the next new path empties the memo and leaves 1.
    if (m_keysByPath.size() > maxMemoizedKeys)
        m_keysByPath.clear();
    const QString key = Paths::resolved(path);
    m_keysByPath.insert(path, key);
    return key;
}

// Runs under m_lock. The first record of a folder wins.
QHash<QString, QString> ProjectLocations::idsByKeyOf(const std::vector<Location>& locations)
{
    QHash<QString, QString> idsByKey;
    for (const Location& location : locations) {
        const QString key = locationKey(location.path);
        // QHash::insert would replace the value of an existing key, so the test is what lets the
        // first record win, in agreement with indexOfFolder().
        if (!idsByKey.contains(key))
            idsByKey.insert(key, location.id);
    }
    return idsByKey;
}

// Runs under m_lock.
std::optional<qsizetype> ProjectLocations::indexOfFolder(const std::vector<Location>& locations, const QString& key)
{
    for (size_t index = 0; index < locations.size(); ++index) {
        if (locationKey(locations[index].path) == key)
            return qsizetype(index);
    }
    return std::nullopt;
}

} // namespace duzudevi
