/*
 * Runs document copies and photo decoding on a single worker thread and hands each finished list
 * back through the importer's handle. Both kinds of work go through run(), which pairs a job with
 * its callback, and both watch one stop flag shared with the importer. The destructor raises that
 * flag and waits, so no work outlives the importer.
 */
#include "Core/ChatAttachments/AttachmentImporter.h"

#include "Core/ChatAttachments/ChatAttachmentCopies.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

#include <QFileInfo>
#include <QImageReader>

namespace vosk {

namespace {

std::vector<ChatAttachment::Document> copyEach(const QStringList& paths, const std::atomic<bool>& stopped)
{
    std::vector<ChatAttachment::Document> documents;
    for (const QString& path : paths) {
        if (stopped.load())
            break;
        try {
            // The flag goes into the copy as well, so a large file can be stopped midway and not
            // only between files.
            documents.push_back(ChatAttachmentCopies::importCopy(path, &stopped));
        } catch (const std::exception& error) {
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("Failed to import selected document for attachment"),
                                           {{QStringLiteral("action"), QStringLiteral("loadSelectedDocuments")},
                                            {QStringLiteral("filename"), QFileInfo(path).fileName()},
                                            {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        }
    }
    return documents;
}

QImage decoded(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    // A picture that needs more than the limit reads as a null image: at 4 bytes a pixel, 100
    // megapixels need about 400 MB, so decodeEach() leaves that photo out.
    reader.setAllocationLimit(AttachmentImporter::photoDecodeLimitMegabytes);
    return reader.read();
}

std::vector<QImage> decodeEach(const QStringList& paths, const std::atomic<bool>& stopped)
{
    std::vector<QImage> photos;
    for (const QString& path : paths) {
        if (stopped.load())
            break;
        QImage photo = decoded(path);
        if (photo.isNull()) {
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("Failed to load selected photo for attachment"),
                                           {{QStringLiteral("action"), QStringLiteral("loadSelectedPhotos")}});
            continue;
        }
        photos.push_back(std::move(photo));
    }
    return photos;
}

} // namespace

AttachmentImporter::AttachmentImporter(QObject* parent)
    : QObject(parent)
    , m_handle(this)
    , m_stopped(std::make_shared<std::atomic<bool>>(false))
{
    // One selection after another, as the person chose them.
    m_worker.setMaxThreadCount(1);
}

AttachmentImporter::~AttachmentImporter()
{
    // The order matters: the handle is released so finished results are dropped, the flag cuts the
    // work short, and only then does the wait begin. Without the flag it would last until every
    // queued selection was done.
    m_handle.release();
    m_stopped->store(true);
    m_worker.waitForDone();
}

void AttachmentImporter::importDocuments(QStringList paths, DocumentsDone done)
{
    // Spelled out as a std::function so that run() can deduce Result; a bare lambda would not
    // match its parameter.
    std::function<std::vector<ChatAttachment::Document>()> work = [paths, stopped = m_stopped] {
        return copyEach(paths, *stopped);
    };
    run(std::move(work), std::move(done));
}

void AttachmentImporter::loadPhotos(QStringList paths, PhotosDone done)
{
    std::function<std::vector<QImage>()> work = [paths, stopped = m_stopped] { return decodeEach(paths, *stopped); };
    run(std::move(work), std::move(done));
}

template<class Result>
void AttachmentImporter::run(std::function<Result()> work, std::function<void(Result)> done)
{
    m_worker.start([handle = m_handle, work = std::move(work), done = std::move(done)]() mutable {
        // Shared so that the callback can be copied without copying the documents or photos; the
        // callback then moves them out.
        auto result = std::make_shared<Result>(work());
        handle.invoke([done = std::move(done), result](AttachmentImporter&) { done(std::move(*result)); });
    });
}

} // namespace vosk
