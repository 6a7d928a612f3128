#pragma once

#include "Core/DeviceData/Photos/PhotoLibraryFolders.h"
#include "Core/DeviceData/Photos/PhotosStore.h"
#include "Core/DeviceData/Photos/VideoProbe.h"

#include <QString>
#include <functional>
#include <memory>

namespace duzudevi {
class SerialQueue;
}

namespace vosk {

class PhotoLibraryIndex;

// Our own photo library over the folders the person allowed (by default the
// Pictures and Videos folders): JPEG, PNG and HEIC pictures and MOV, MP4 and
// M4V videos below them. Each file gets a random id that is kept in an index
// file for as long as the file stays, so ids outlive restarts. The first
// operation scans every file; later ones look only at each file's modification
// time and size and read again just the files that changed. A file that cannot
// be read is listed without a picture. Nothing outside the folders is read:
// links that lead out of them are not followed.
//
// All index work runs on one worker thread, so that two operations never scan
// at once; the store may be shared by many calls.
class SystemPhotosStore final : public PhotosStore {
public:
    using FoldersSource = std::function<PhotoLibraryFolders()>;

    // folders: asked at the start of each operation. indexFile: where the ids
    // are kept (in the product, the app's state folder). videoProbe: reads
    // the videos' facts; without one, videos carry only their file's dates.
    SystemPhotosStore(FoldersSource folders, QString indexFile, std::shared_ptr<const VideoProbe> videoProbe);
    ~SystemPhotosStore() override;

    SystemPhotosStore(const SystemPhotosStore&) = delete;
    SystemPhotosStore& operator=(const SystemPhotosStore&) = delete;

    // The Pictures and Videos folders of the desktop (XDG user folders); a
    // user folder that is the home folder itself is left out.
    static QStringList defaultFolders();
    // What the person allowed, from their consent answers: the folders they
    // chose, or else the default ones.
    static PhotoLibraryFolders allowedFolders();
    // Where the application keeps the library's ids.
    static QString applicationIndexFile();

    QCoro::Task<std::vector<PhotoAsset>> fetchAssets(PhotoQuery query, PhotoMediaType mediaType) override;
    QCoro::Task<std::vector<PhotoRecord>> photos(QStringList ids) override;
    // Decodes several photos at once, as many as the processors and a bound
    // on the memory the decoding holds allow.
    QCoro::Task<std::vector<std::optional<QImage>>> thumbnails(QStringList ids, int side) override;
    QCoro::Task<PhotoImage> image(QString id) override;
    QCoro::Task<PhotoAsset> asset(QString id, PhotoMediaType mediaType) override;
    QCoro::Task<QString> playable(PhotoAsset video) override;
    QCoro::Task<std::vector<AlbumRecord>> albums() override;
    QCoro::Task<QString> save(QString picturePath) override;
    bool isLimited() const override;

private:
    FoldersSource m_folders;
    // Shared with the worker's jobs, so that a job still running when the
    // store goes keeps what it works on.
    std::shared_ptr<PhotoLibraryIndex> m_index;
    // Runs every job on the index, one at a time, off the caller's thread.
    std::unique_ptr<duzudevi::SerialQueue> m_worker;
};

} // namespace vosk
