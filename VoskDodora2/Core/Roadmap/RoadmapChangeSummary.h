#pragma once

#include "Json/Json.h"
#include "Core/Roadmap/RoadmapItem.h"

#include <vector>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// How many tickets one change of the roadmap added, removed, finished and edited.
struct RoadmapChangeSummary {
    qint64 added = 0;
    qint64 removed = 0;
    qint64 finished = 0;
    qint64 edited = 0;

    // Tickets are matched by id. A kept ticket that became done counts as
    // finished; any other change of its words, status, glyph or mockups as
    // edited. A new ticket counts only as added.
    static RoadmapChangeSummary compare(const std::vector<RoadmapItem>& before, const std::vector<RoadmapItem>& after);

    bool isEmpty() const { return added == 0 && removed == 0 && finished == 0 && edited == 0; }

    static RoadmapChangeSummary fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const RoadmapChangeSummary&) const = default;
};

} // namespace vosk
