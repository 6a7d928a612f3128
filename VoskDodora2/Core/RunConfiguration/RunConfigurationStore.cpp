/*
 * Loads and changes each project's repo types file, with one lock and one cache shared by all
 * projects. Reads go through load, which answers from the cache while the file's stamp is
 * unchanged and otherwise decodes the file. Changes go through update, which reads the file anew,
 * lets a callback alter the document, writes it back and then posts a notification. A damaged file
 * is set aside, and entries that do not decode are carried over to the next write.
 */
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Core/Application/AppNotifications.h"
#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Core/RunConfiguration/RunConfigurationError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace vosk::RunConfigurationStore {

namespace {

using duzudevi::Json;
using duzudevi::VidivLogLevel;

// What the cache compares: a file replaced by one of the same size and
// modification time is not noticed until either changes.
struct FileStamp {
    // A missing file has a stamp too, with the other fields unset, so a project without a file has
    // its empty configuration cached until one appears.
    bool exists = false;
    std::optional<qint64> modified;
    std::optional<qint64> size;

    static FileStamp of(const QString& path)
    {
        const QFileInfo file(path);
        if (!file.exists())
            return {};
        return {true, file.lastModified().toMSecsSinceEpoch(), file.size()};
    }

    bool operator==(const FileStamp&) const = default;
};

// Everything below is guarded by the one lock.
struct StoreState {
    std::mutex lock;
    std::map<QString, std::pair<FileStamp, RunConfiguration>> cache;
    // Each failure is reported once: reads until one succeeds, set-asides
    // until one succeeds, undecodable entries once per file and run.
    QSet<QString> failedReads;
    QSet<QString> undecodablePaths;
    QSet<QString> failedSetAsides;
};

StoreState& state()
{
    static StoreState shared;
    return shared;
}


void logSetAside(const QString& setAsidePath)
{
    duzudevi::Vidiv::log(VidivLogLevel::error, QStringLiteral("A project's repo types file was set aside"),
        {{QStringLiteral("action"), QStringLiteral("set_aside_run_config")},
         {QStringLiteral("file"), duzudevi::Paths::lastComponent(setAsidePath)}});
}

// Gives the path the file was moved to, or none. Repeated failures for one path are logged once,
// and a success lets the next failure be logged again. Success is left for the caller to log,
// because replaceUnreadableFile may still move the file back. The caller holds the lock.
std::optional<QString> setAside(StoreState& store, const QString& path)
{
    std::optional<QString> moved = setAsideUnreadableFile(path);
    if (moved) {
        store.failedSetAsides.remove(path);
        return moved;
    }
    if (!store.failedSetAsides.contains(path)) {
        store.failedSetAsides.insert(path);
        duzudevi::Vidiv::log(VidivLogLevel::error, QStringLiteral("A project's repo types file could not be set aside"),
            {{QStringLiteral("action"), QStringLiteral("set_aside_run_config")}});
    }
    return std::nullopt;
}

// The document of a file whose text parsed; none when the text is damaged
// (not JSON, not an object, or "repositories" not an object).
std::optional<RunConfigurationDocument> decodeDocument(const QByteArray& bytes)
{
    const std::optional<Json> parsed = duzudevi::JsonText::parseObject(bytes);
    if (!parsed)
        return std::nullopt;
    const Json& top = *parsed;
    RunConfigurationDocument document;
    const Json* repositories = nullptr;
    for (const auto& [name, value] : top.items()) {
        if (name == "repositories")
            repositories = &value;
        else
            document.otherMembers[QString::fromStdString(name)] = value;
    }
    if (repositories && !repositories->is_object())
        return std::nullopt;
    // A file without the member is not damaged: it has no repositories, and its other members are
    // still kept.
    if (!repositories)
        return document;
    for (const auto& [name, value] : repositories->items()) {
        const QString key = QString::fromStdString(name);
        // Entries decode one by one, so a bad one does not cost the others: with "a" of type
        // "game" and "b" of an unknown type, "a" is decoded and "b" is held raw.
        try {
            document.repositories[key] = duzudevi::decodeJson<RepositoryRunConfiguration>(value);
        } catch (const duzudevi::JsonDecodeError&) {
            document.unreadEntries[key] = value;
        }
    }
    return document;
}

// Gives nothing when the file exists but cannot be read, or is damaged and
// could not be set aside.
std::optional<RunConfigurationDocument> readFile(StoreState& store, const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    // No file yet counts as an empty document, not a failure, so the first change can create it.
    if (read.status == duzudevi::StateFile::ReadStatus::missing)
        return RunConfigurationDocument();
    if (read.status == duzudevi::StateFile::ReadStatus::failed) {
        if (!store.failedReads.contains(path)) {
            store.failedReads.insert(path);
            duzudevi::Vidiv::log(VidivLogLevel::error, QStringLiteral("A project's repo types could not be read"),
                {{QStringLiteral("action"), QStringLiteral("read_run_config")}, {QStringLiteral("error"), read.error}});
        }
        return std::nullopt;
    }
    store.failedReads.remove(path);
    std::optional<RunConfigurationDocument> document = decodeDocument(read.bytes);
    if (!document) {
        // Once moved away, the file counts as missing and the project starts empty. If it cannot
        // be moved, an empty document would let update write straight over it, so nothing is given
        // instead.
        const std::optional<QString> moved = setAside(store, path);
        if (!moved)
            return std::nullopt;
        logSetAside(*moved);
        return RunConfigurationDocument();
    }
    if (!document->unreadEntries.empty() && !store.undecodablePaths.contains(path)) {
        store.undecodablePaths.insert(path);
        duzudevi::Vidiv::log(VidivLogLevel::warning, QStringLiteral("Some of a project's repo types could not be read"),
            {{QStringLiteral("action"), QStringLiteral("read_run_config")},
             {QStringLiteral("unread"), qint64(document->unreadEntries.size())}});
    }
    return document;
}

// Pretty, with every object's members sorted by name (the JSON values keep
// their keys sorted); what was read but not understood goes back as it was.
QByteArray encodeDocument(const RunConfigurationDocument& document)
{
    Json repositories = Json::object();
    for (const auto& [key, entry] : document.repositories)
        repositories[key.toStdString()] = entry.toJson();
    for (const auto& [key, raw] : document.unreadEntries) {
        // A decoded entry wins over a raw one under the same key.
        if (!repositories.contains(key.toStdString()))
            repositories[key.toStdString()] = raw;
    }
    Json top = Json::object();
    top["repositories"] = repositories;
    for (const auto& [name, raw] : document.otherMembers) {
        if (!top.contains(name.toStdString()))
            top[name.toStdString()] = raw;
    }
    return duzudevi::JsonText::pretty(top);
}

// Turns the error text of a failed write into an exception, which replaceUnreadableFile needs to
// know that it must move the old file back.
void writeFile(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(path, bytes))
        throw RunConfigurationError::saveFailed(*error);
}

// Writes in place of a file that could not be read: set aside first, and
// moved back when the write fails.
void replaceUnreadableFile(StoreState& store, const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> moved = setAside(store, path);
    if (!moved)
        throw RunConfigurationError::unreadable();
    try {
        writeFile(path, bytes);
    } catch (...) {
        QFile::rename(*moved, path);
        throw;
    }
    // Logged only after the write, since a failed write undoes the move.
    logSetAside(*moved);
}

} // namespace

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

RunConfiguration load(const QString& projectFolder)
{
    QString path;
    try {
        path = filePath(projectFolder);
    } catch (const std::exception&) {
        // A folder without a usable state-folder name has no file.
        return {};
    }
    StoreState& store = state();
    const std::scoped_lock guard(store.lock);
    // The stamp is taken before the read. If the file changes in between, the cache holds the
    // older stamp and the next load reads again; a stamp taken afterwards could mark old contents
    // as current.
    const FileStamp stamp = FileStamp::of(path);
    if (const auto cached = store.cache.find(path); cached != store.cache.end() && cached->second.first == stamp)
        return cached->second.second;
    const std::optional<RunConfigurationDocument> document = readFile(store, path);
    if (!document) {
        // Forgets what an earlier read gave, so the next load tries the file again.
        store.cache.erase(path);
        return {};
    }
    RunConfiguration configuration{document->repositories};
    store.cache[path] = {stamp, configuration};
    return configuration;
}

std::optional<RepositoryRunConfiguration> configuration(const QString& key, const QString& projectFolder)
{
    const RunConfiguration loaded = load(projectFolder);
    if (const auto entry = loaded.repositories.find(key); entry != loaded.repositories.end())
        return entry->second;
    return std::nullopt;
}

QMap<QString, RepoType> repoTypes(const QString& projectFolder)
{
    QMap<QString, RepoType> types;
    for (const auto& [key, entry] : load(projectFolder).repositories)
        types.insert(key, entry.type);
    return types;
}

// Holds the lock from the read to the write, so two changes cannot overwrite each other. The
// callback runs under that lock, which is not re-entrant, and so must not call load or anything
// built on it. Unlike load, this lets an exception from filePath through.
void update(const QString& projectFolder, const std::function<bool(RunConfigurationDocument&)>& change)
{
    const QString path = filePath(projectFolder);
    StoreState& store = state();
    {
        const std::scoped_lock guard(store.lock);
        // Dropped rather than left to the stamp, because the write could leave the size and
        // modification time as they were.
        store.cache.erase(path);
        std::optional<RunConfigurationDocument> document = readFile(store, path);
        // One more try, at both reading and setting aside, before the file is treated as
        // unreadable.
        if (!document)
            document = readFile(store, path);
        const bool readable = document.has_value();
        RunConfigurationDocument working = document.value_or(RunConfigurationDocument());
        // For an unreadable file the callback gets an empty document. Setting a last build or
        // removing a repository then finds no entry and answers no, which leaves the file in
        // place; setting a repo type goes on to replace it.
        if (!change(working))
            return;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw RunConfigurationError::saveFailed(QStringLiteral("its folder could not be created."));
        const QByteArray bytes = encodeDocument(working);
        // Readable also covers a missing file and a damaged one that readFile has already set
        // aside; neither leaves anything to move away.
        if (readable)
            writeFile(path, bytes);
        else
            replaceUnreadableFile(store, path, bytes);
    }
    // Posted after the lock is released, so a listener that calls load at once does not deadlock.
    AppNotifications::shared().postRunConfigurationStoreDidChange(projectFolder);
}

void setRepoType(RepoType type, const QString& key, const QString& projectFolder)
{
    update(projectFolder, [&](RunConfigurationDocument& document) {
        return document.setRepoType(type, key, projectFolder);
    });
}

// Records the last build only for a repository that already has an entry; for another key nothing
// is written and no notification is posted.
void updateRepository(const QString& key, const XcodeBuildArguments& arguments, const QString& projectFolder)
{
    update(projectFolder, [&](RunConfigurationDocument& document) { return document.setLastBuild(arguments, key); });
}

void removeRepository(const QString& key, const QString& projectFolder)
{
    update(projectFolder, [&](RunConfigurationDocument& document) { return document.removeRepository(key); });
}

} // namespace vosk::RunConfigurationStore
