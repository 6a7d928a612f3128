#pragma once

#include "Values/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace duzudevi {

// One content item of a tool result or prompt message.
struct MCPContent {
    struct Text {
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct Image {
        QByteArray data;
        QString mimeType;
        bool operator==(const Image&) const = default;
    };
    // Audio bytes are never read or kept.
    struct Audio {
        QString mimeType;
        bool operator==(const Audio&) const = default;
    };
    struct ResourceLink {
        QString uri;
        std::optional<QString> name;
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<QString> mimeType;
        bool operator==(const ResourceLink&) const = default;
    };
    struct ResourceText {
        QString uri;
        std::optional<QString> mimeType;
        QString text;
        bool operator==(const ResourceText&) const = default;
    };
    struct ResourceBlob {
        QString uri;
        std::optional<QString> mimeType;
        QByteArray data;
        bool operator==(const ResourceBlob&) const = default;
    };
    // An item of a type this client does not read, or one that was unusable;
    // type is empty when the item had none.
    struct Unknown {
        QString type;
        bool operator==(const Unknown&) const = default;
    };

    using Value = std::variant<Text, Image, Audio, ResourceLink, ResourceText, ResourceBlob, Unknown>;

    Value value;

    bool operator==(const MCPContent&) const = default;

    // Reads one element of a "content" array; never fails.
    static MCPContent read(const JSONValue& element);
};

} // namespace duzudevi
