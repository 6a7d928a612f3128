#pragma once

#include <QImage>
#include <QString>

#include <variant>

namespace vosk {

// An attachment the composer holds until its prompt is sent: a picture, or a
// document on disk with the name shown for it and its MIME type.
struct ChatAttachment {
    struct Image {
        QImage image;
    };

    struct Document {
        QString path;
        QString displayName;
        QString mimeType;
    };

    std::variant<Image, Document> value;

    static ChatAttachment image(QImage image) { return {Image{std::move(image)}}; }
    static ChatAttachment document(QString path, QString displayName, QString mimeType)
    {
        return {Document{std::move(path), std::move(displayName), std::move(mimeType)}};
    }
};

} // namespace vosk
