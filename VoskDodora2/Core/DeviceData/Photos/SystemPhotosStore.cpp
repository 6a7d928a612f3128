/*
 * Answers photo and video requests by running jobs on a worker queue against a shared index of the
 * allowed folders. Calls that list, look up or save first take the current folder permissions,
 * then refresh the index inside the job before they read it. Thumbnails and playable skip that
 * refresh and work from the index as the last job left it. Jobs hold copies of their input and a
 * share of the index, not the store itself. A failed lookup throws a DeviceToolError whose text
 * names the tool to try next.
 */
#include "Core/DeviceData/Photos/SystemPhotosStore.h"

#include "Core/Application/AppDirectories.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/PhotoLibraryFiles.h"
#include "Core/DeviceData/Photos/PhotoLibraryIndex.h"
#include "Core/DeviceData/Photos/PhotoThumbnails.h"
#include "Foundation/Paths.h"
#include "Foundation/SerialQueue.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vosk {

namespace {

using duzudevi::DeviceIntegrationKind;
namespace Paths = duzudevi::Paths;

const QString savedFolderName = QStringLiteral("Tarnwick");
// Bounds both the numbers tried for one name and the attempts to write one file, so neither loop
// can run without end.
constexpr int mostSavedNameTries = 1000;

QString kindName(PhotoMediaType mediaType)
{
    return mediaType == PhotoMediaType::photo ? QStringLiteral("photo") : QStringLiteral("video");
}

// Here `wanted` is the kind the caller asked for, so the id belongs to the other kind: wanting a
// photo means a video was found, and the text points to the video tools.
DeviceToolError wrongKind(const QString& id, PhotoMediaType wanted)
{
    if (wanted == PhotoMediaType::photo) {
        return DeviceToolError(
            id + QStringLiteral(" is a video's id: see its frames with video_frames, or copy it with copy_video_to_project."));
    }
    return DeviceToolError(id + QStringLiteral(" is a photo's id: look at it with get, or copy it with copy_to_project."));
}

// With limited access the text adds that only shared items were searched, since the id may belong
// to something outside them.
DeviceToolError notFound(const QString& id, PhotoMediaType wanted, bool limited)
{
    const QString among = limited ? QStringLiteral(", among the photos and videos the user shared with Tarnwick") : QString();
    const QString finder = wanted == PhotoMediaType::photo ? QStringLiteral("find") : QStringLiteral("find_videos");
    return DeviceToolError(QStringLiteral("No ") + kindName(wanted) + QStringLiteral(" has the id ") + id + among
                           + QStringLiteral(". Find it again with ") + finder + u'.');
}

// Returns a reference into the index, so it must be used or copied within the same job, before
// another refresh can change the entries. An unknown id and an id of the other kind throw
// different errors.
const PhotoLibraryEntry& lookUp(const PhotoLibraryIndex& index, const QString& id, PhotoMediaType wanted, bool limited)
{
    const PhotoLibraryEntry* entry = index.entry(id);
    if (!entry)
        throw notFound(id, wanted, limited);
    if (entry->asset.mediaType != wanted)
        throw wrongKind(id, wanted);
    return *entry;
}

// A name in the folder that nothing has yet: the file's own, else with " 2", " 3" and so on.
std::optional<QString> freeName(const QString& folder, const QString& fileName)
{
    const QFileInfo name(fileName);
    // When "a.b.png" is taken, the base name is "a.b" and the suffix ".png", so the next candidate
    // is "a.b 2.png". A name without a suffix just gets the number.
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    for (int number = 1; number <= mostSavedNameTries; ++number) {
        const QString candidate = number == 1 ? fileName : name.completeBaseName() + u' ' + QString::number(number) + suffix;
        const QString path = Paths::appending(folder, candidate);
        // exists() follows links and is false for a dangling one, so the link test keeps such a
        // name from counting as free.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return std::nullopt;
}

DeviceToolError notSaved(const QString& reason)
{
    return DeviceToolError(QStringLiteral("The picture could not be added to the photo library: ") + reason + u'.');
}

// Copies the picture into the saved folder under the first library folder, then has the index add
// the new path and returns its answer. The source is read in full before any folder is made, so an
// unreadable picture leaves nothing behind.
QString saveInto(PhotoLibraryIndex& index, const QString& picturePath)
{
    if (index.realFolders().isEmpty())
        throw notSaved(QStringLiteral("the library has no folder"));
    QFile source(picturePath);
    if (!source.open(QIODevice::ReadOnly))
        throw notSaved(source.errorString());
    const QByteArray bytes = source.readAll();
    const QString folder = Paths::appending(index.realFolders().front(), savedFolderName);
    if (std::optional<QString> failure = duzudevi::ToolFileWrites::makeFolders(folder))
        throw notSaved(*failure);
    for (int attempt = 0; attempt < mostSavedNameTries; ++attempt) {
        const std::optional<QString> path = freeName(folder, Paths::lastComponent(picturePath));
        if (!path)
            break;
        const std::optional<QString> failure = duzudevi::ToolFileWrites::createExclusively(*path, bytes);
        if (!failure)
            return index.add(*path);
        // freeName only looks, so another program can take the name before the write. If a file is
        // there now, the next round picks a new name; a failure with nothing at the path ends the
        // save at once.
        if (QFileInfo::exists(*path))
            continue;
        throw notSaved(*failure);
    }
    throw notSaved(QStringLiteral("no free file name was found"));
}

} // namespace

SystemPhotosStore::SystemPhotosStore(FoldersSource folders, QString indexFile, std::shared_ptr<const VideoProbe> videoProbe)
    : m_folders(std::move(folders))
    , m_index(std::make_shared<PhotoLibraryIndex>(std::move(indexFile), std::move(videoProbe)))
    , m_worker(std::make_unique<duzudevi::SerialQueue>(QStringLiteral("Photo library")))
{
}

// Defined here because the header only declares SerialQueue, and destroying the unique_ptr needs
// the complete type.
SystemPhotosStore::~SystemPhotosStore() = default;

QStringList SystemPhotosStore::defaultFolders()
{
    const QString home = QDir::homePath();
    QStringList folders;
    for (const QStandardPaths::StandardLocation location : {QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // Without this test, a desktop whose pictures folder is set to the home folder would bring
        // everything below home into the library.
        if (!folder.isEmpty() && Paths::standardized(folder) != Paths::standardized(home))
            folders.append(folder);
    }
    return folders;
}

PhotoLibraryFolders SystemPhotosStore::allowedFolders()
{
    const DeviceAccessControl& control = DeviceAccessControl::shared();
    const DeviceAccess access = control.current(DeviceIntegrationKind::photos);
    const std::optional<QStringList> chosen = control.answers().allowedSubset(DeviceIntegrationKind::photos);
    const bool allowed = access == DeviceAccess::allowed || access == DeviceAccess::limited;
    // The defaults step in only when no choice is recorded; a recorded empty list stays empty.
    // Access other than allowed or limited gives no folders, whatever was chosen.
    return {allowed ? chosen.value_or(defaultFolders()) : QStringList(), access == DeviceAccess::limited, allowed};
}

QString SystemPhotosStore::applicationIndexFile()
{
    return Paths::appending(AppDirectories::appFolderPath(), QStringLiteral("PhotoLibrary.json"));
}

QCoro::Task<std::vector<PhotoAsset>> SystemPhotosStore::fetchAssets(PhotoQuery query, PhotoMediaType mediaType)
{
    // m_folders() runs while the lambda is built, not on the worker, so a permission change after
    // this point shows only in a later call.
    auto fetch = [index = m_index, folders = m_folders(), query, mediaType] {
        index->refresh(folders);
        return index->fetch(query, mediaType);
    };
    co_return co_await m_worker->run(std::move(fetch));
}

QCoro::Task<std::vector<PhotoRecord>> SystemPhotosStore::photos(QStringList ids)
{
    auto collect = [index = m_index, folders = m_folders(), ids] {
        index->refresh(folders);
        std::vector<PhotoRecord> records;
        // Ids that are unknown or belong to a video are skipped, so the result can be shorter than
        // `ids`. Order is kept, and a repeated id gives a repeated record.
        for (const QString& id : ids) {
            const PhotoLibraryEntry* entry = index->entry(id);
            if (entry && entry->asset.mediaType == PhotoMediaType::photo)
                records.push_back(PhotoRecord::fromAsset(entry->asset));
        }
        return records;
    };
    co_return co_await m_worker->run(std::move(collect));
}

QCoro::Task<std::vector<std::optional<QImage>>> SystemPhotosStore::thumbnails(QStringList ids, int side)
{
    auto draw = [index = m_index, ids, side] {
        std::vector<std::optional<PhotoAsset>> photos;
        // Pushes one slot per id, empty for an unknown id, a video or an unreadable photo, so that
        // positions in the list still match `ids`.
        for (const QString& id : ids) {
            const PhotoLibraryEntry* entry = index->entry(id);
            const bool shown = entry && entry->asset.mediaType == PhotoMediaType::photo && entry->readable;
            photos.push_back(shown ? std::optional<PhotoAsset>(entry->asset) : std::nullopt);
        }
        return PhotoThumbnails::read(photos, index->realFolders(), side);
    };
    co_return co_await m_worker->run(std::move(draw));
}

QCoro::Task<PhotoImage> SystemPhotosStore::image(QString id)
{
    auto read = [index = m_index, folders = m_folders(), id] {
        index->refresh(folders);
        const PhotoLibraryEntry& entry = lookUp(*index, id, PhotoMediaType::photo, folders.limited);
        const std::optional<QByteArray> bytes
            = entry.readable ? PhotoLibraryFiles::read(entry.asset.path, index->realFolders()) : std::nullopt;
        // Covers both an entry the index marks unreadable and a file whose reading fails now.
        if (!bytes)
            throw DeviceToolError(QStringLiteral("The photo could not be read."));
        return PhotoImage {*bytes, PhotoRecord::fromAsset(entry.asset)};
    };
    co_return co_await m_worker->run(std::move(read));
}

QCoro::Task<PhotoAsset> SystemPhotosStore::asset(QString id, PhotoMediaType mediaType)
{
    auto find = [index = m_index, folders = m_folders(), id, mediaType] {
        index->refresh(folders);
        // The lambda's deduced return type is a value, so the asset is copied out of the index
        // before the job ends.
        return lookUp(*index, id, mediaType, folders.limited).asset;
    };
    co_return co_await m_worker->run(std::move(find));
}

QCoro::Task<QString> SystemPhotosStore::playable(PhotoAsset video)
{
    auto check = [index = m_index, video] {
        const PhotoLibraryEntry* entry = index->entry(video.id);
        // Only the id of the passed video counts: kind, readability and path come from the index.
        // The trial read is judged by whether it gives a result, and its bytes are dropped.
        const bool there = entry && entry->asset.mediaType == PhotoMediaType::video && entry->readable
            && PhotoLibraryFiles::read(entry->asset.path, index->realFolders(), 0).has_value();
        if (!there)
            throw DeviceToolError(QStringLiteral("The video could not be read."));
        return entry->asset.path;
    };
    co_return co_await m_worker->run(std::move(check));
}

QCoro::Task<std::vector<AlbumRecord>> SystemPhotosStore::albums()
{
    auto list = [index = m_index, folders = m_folders()] {
        index->refresh(folders);
        return index->albums();
    };
    co_return co_await m_worker->run(std::move(list));
}

QCoro::Task<QString> SystemPhotosStore::save(QString picturePath)
{
    const PhotoLibraryFolders folders = m_folders();
    // Checked before a job is queued, so a refusal neither scans nor writes.
    if (!folders.mayAdd) {
        throw DeviceToolError(QStringLiteral(
            "Tarnwick is not allowed to add to the photo library. The user can allow it in Tarnwick's Settings → Photos."));
    }
    auto add = [index = m_index, folders, picturePath] {
        // Brings the index in line with the permissions just taken, because saveInto writes below
        // the first folder the index reports.
        index->refresh(folders);
        return saveInto(*index, picturePath);
    };
    co_return co_await m_worker->run(std::move(add));
}

// Asks the folder source anew and leaves the index alone, so it needs no job on the worker.
bool SystemPhotosStore::isLimited() const
{
    return m_folders().limited;
}

} // namespace vosk
