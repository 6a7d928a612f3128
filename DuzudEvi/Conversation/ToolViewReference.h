#pragma once

#include "Json/JsonReader.h"

#include <QString>

namespace duzudevi {

// A saved view of a tool: its identifier, where it came from and its title.
struct ToolViewReference {
    QString viewID;
    QString source;
    QString title;

    static ToolViewReference fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ToolViewReference&) const = default;
};

} // namespace duzudevi
