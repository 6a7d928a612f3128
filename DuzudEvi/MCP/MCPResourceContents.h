/*
 * Holds one content as a variant of two structs that differ in their payload; the comparison
 * includes which alternative is held, so a Text never equals a Blob with the same uri.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace duzudevi {

// One content of a resource read: text or bytes.
struct MCPResourceContents {
    struct Text {
        QString uri;
        std::optional<QString> mimeType;
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct Blob {
        QString uri;
        std::optional<QString> mimeType;
        QByteArray data;
        bool operator==(const Blob&) const = default;
    };

    std::variant<Text, Blob> value;

    bool operator==(const MCPResourceContents&) const = default;
};

} // namespace duzudevi
