#pragma once

#include "Json/Json.h"

#include <QString>
#include <vector>

namespace duzudevi {

// Tools offered to the model only through "tool_search", under a name and a
// description the model sees.
struct DeferredToolGroup {
    QString name;
    QString description;
    // Tool definitions: "name", "description" and "input_schema" each.
    std::vector<Json> tools;

    bool operator==(const DeferredToolGroup&) const = default;
};

} // namespace duzudevi
