#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace duzudevi {

// A prompt's attachment as it travels with a request, before it is stored.
// Never written to JSON.
struct MessageAttachment {
    struct Image {
        QByteArray data;

        bool operator==(const Image&) const = default;
    };

    struct Document {
        QByteArray data;
        // Such as "application/pdf" or "text/markdown".
        QString mediaType;

        bool operator==(const Document&) const = default;
    };

    std::variant<Image, Document> value;

    static MessageAttachment image(QByteArray data) { return {Image{std::move(data)}}; }
    static MessageAttachment document(QByteArray data, QString mediaType)
    {
        return {Document{std::move(data), std::move(mediaType)}};
    }

    bool operator==(const MessageAttachment&) const = default;
};

} // namespace duzudevi
