#pragma once

#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// One icon a server names for itself: a web address or a data URL.
struct MCPIcon {
    QString src;
    std::optional<QString> mimeType;
    std::optional<QStringList> sizes;

    bool operator==(const MCPIcon&) const = default;

    // From a server's answer: nothing unless an object with a string "src";
    // sizes keeps only the string elements of an array.
    static std::optional<MCPIcon> fromServer(const std::optional<JSONValue>& value);

    static MCPIcon fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
