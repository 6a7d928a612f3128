#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// One look at the roadmap, measured from its opening to its closing, and
// the item started during it, if any.
struct RoadmapVisit {
    duzudevi::Date since;
    QString source;
    std::optional<QString> startedItemID;

    bool operator==(const RoadmapVisit&) const = default;
};

} // namespace vosk
