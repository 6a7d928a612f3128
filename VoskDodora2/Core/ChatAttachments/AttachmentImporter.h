#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include "Foundation/CrossThreadHandle.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vosk {

// Turns what the attachment pickers chose into attachments, off the main
// thread: picked photos are decoded, picked documents copied into their
// private folders (ChatAttachmentCopies). One selection at a time, in the
// order asked; each result comes back on the main thread. A pick that
// fails is logged and left out. The importer owns its work: destroying it
// stops a copy between two blocks, waits for the worker and drops the
// results nobody will hear. Main thread only.
class AttachmentImporter final : public QObject {
    Q_OBJECT

public:
    using DocumentsDone = std::function<void(std::vector<ChatAttachment::Document> documents)>;
    using PhotosDone = std::function<void(std::vector<QImage> photos)>;

    // The decoder's memory limit; a 48-megapixel photo needs about 192 MB.
    static constexpr int photoDecodeLimitMegabytes = 256;

    explicit AttachmentImporter(QObject* parent = nullptr);
    ~AttachmentImporter() override;

    // The copies that could be made, in the order given.
    void importDocuments(QStringList paths, DocumentsDone done);
    // The photos that decode, in the order given.
    void loadPhotos(QStringList paths, PhotosDone done);

private:
    template<class Result>
    void run(std::function<Result()> work, std::function<void(Result)> done);

    duzudevi::CrossThreadHandle<AttachmentImporter> m_handle;
    std::shared_ptr<std::atomic<bool>> m_stopped;
    QThreadPool m_worker;
};

} // namespace vosk
