#pragma once

#include "Core/DeviceData/Photos/AlbumRecord.h"
#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Core/DeviceData/Photos/PhotoImage.h"
#include "Core/DeviceData/Photos/PhotoMediaType.h"
#include "Core/DeviceData/Photos/PhotoQuery.h"
#include "Core/DeviceData/Photos/PhotoRecord.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vosk {

// The photo library as the photo tools see it. Failures are DeviceToolError
// sentences for the model. Every operation resumes the caller on its own thread.
//
// Frames and copies of a video are made by the video command line from the
// file that playable() gives; the library itself never decodes a video.
class PhotosStore {
public:
    virtual ~PhotosStore() = default;

    // Items of the media type that match the query, newest first (items
    // without a date last), at most the query's limit.
    virtual QCoro::Task<std::vector<PhotoAsset>> fetchAssets(PhotoQuery query, PhotoMediaType mediaType) = 0;
    // The records of the photos in the order of the ids. An id that names no
    // photo (a video, a removed file, nothing) is left out; an id given twice
    // gives its record twice.
    virtual QCoro::Task<std::vector<PhotoRecord>> photos(QStringList ids) = 0;
    // The photos upright, each scaled to fit side x side pixels, one for
    // every id in the order of the ids; none for an id that names no photo or
    // whose file cannot be read. A grid's photos are asked for together so
    // that they can be decoded at once.
    virtual QCoro::Task<std::vector<std::optional<QImage>>> thumbnails(QStringList ids, int side) = 0;
    // The photo file's bytes and its record. Throws for a video's id, an id
    // that names nothing, or a file that cannot be read.
    virtual QCoro::Task<PhotoImage> image(QString id) = 0;
    // The item of the wanted kind. Throws the wrong-kind sentence for the
    // other kind's id and the not-found sentence for an id that names nothing.
    virtual QCoro::Task<PhotoAsset> asset(QString id, PhotoMediaType mediaType) = 0;
    // The video's file, checked to be readable and still inside the library's
    // folders. Throws "The video could not be read." otherwise.
    virtual QCoro::Task<QString> playable(PhotoAsset video) = 0;
    // The folders of the library as albums (listed even when empty), then the
    // albums the library makes itself, those only when they hold something.
    virtual QCoro::Task<std::vector<AlbumRecord>> albums() = 0;
    // Copies a picture file into the library and gives the new item's id.
    // Throws the not-allowed sentence when the person did not allow adding.
    virtual QCoro::Task<QString> save(QString picturePath) = 0;
    // Whether the person shared only some folders with the library.
    virtual bool isLimited() const = 0;
};

} // namespace vosk
