#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// One entry of a server's resource list.
struct MCPResource {
    QString uri;
    QString name;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> mimeType;

    bool operator==(const MCPResource&) const = default;
};

} // namespace duzudevi
