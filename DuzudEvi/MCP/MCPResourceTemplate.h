#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// One entry of a server's resource-template list.
struct MCPResourceTemplate {
    QString uriTemplate;
    QString name;
    std::optional<QString> description;
    std::optional<QString> mimeType;

    bool operator==(const MCPResourceTemplate&) const = default;
};

} // namespace duzudevi
