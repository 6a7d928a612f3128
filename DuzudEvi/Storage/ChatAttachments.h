#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace duzudevi {

// The files a person attached to a chat's prompts, in the chat's
// "attachments" folder: images and screenshots as JPEG with a small
// thumbnail beside each, and documents copied byte for byte. Every name must
// be a plain name inside the folder; any other is refused. Images have a
// display scale of 1, so points are pixels.
class ChatAttachments {
public:
    static constexpr qint64 maxDocumentBytes = 20971520;
    static constexpr int thumbnailMaxDimension = 400;
    static constexpr int jpegQuality = 75;

    explicit ChatAttachments(QString folder);

    const QString& folder() const { return m_folder; }
    // The file's path, or nothing when the name is not a plain name.
    std::optional<QString> pathOf(const QString& name) const;

    // Stores the image as "<prefix>_<UUID>.jpg" with its thumbnail and gives
    // the name; the thumbnail's outcome does not change the result.
    std::optional<QString> saveImage(const QImage& image, const QString& prefix) const;
    // Encodes at quality 0.75 and writes under the name; failures are logged.
    bool writeJPEG(const QImage& image, const QString& name) const;
    bool writeData(const QByteArray& bytes, const QString& name) const;
    // Copies a document of at most 20 MiB and gives its stored name.
    std::optional<QString> saveDocument(const QString& sourcePath) const;

    // The thumbnail unless high resolution is asked for, else (or when there
    // is no usable thumbnail) the full image.
    std::optional<QImage> loadImage(const QString& name, bool highResolution) const;
    std::optional<QByteArray> data(const QString& name) const;

    // The image with its longer side at most maxDimension; a smaller image
    // comes back unchanged.
    static QImage downscaledImage(const QImage& image, int maxDimension);
    // "image_X.jpg" gives "image_X_thumb.jpg"; a name not ending in ".jpg" has none.
    static std::optional<QString> thumbnailName(const QString& name);
    // "doc_<UUID>_<base>.<ext in lower case>", blanks and slashes of the base
    // made "_", shortened at a character boundary to fit a file name's
    // 255-byte limit.
    static QString documentName(const QString& uuid, const QString& sourceFileName);

private:
    std::optional<QImage> decodedImage(const QString& name) const;

    QString m_folder;
};

} // namespace duzudevi
