#pragma once

#include "WireFormats/DeferredToolDefinition.h"

#include <QString>
#include <vector>

namespace duzudevi {

// Tools offered to the model only through "tool_search", under a name and a
// description the model sees.
struct DeferredToolGroup {
    QString name;
    QString description;
    std::vector<DeferredToolDefinition> tools;

    bool operator==(const DeferredToolGroup&) const = default;
};

} // namespace duzudevi
