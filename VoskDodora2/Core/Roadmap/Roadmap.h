#pragma once

#include "Json/Json.h"
#include "Core/Roadmap/RoadmapDates.h"
#include "Core/Roadmap/RoadmapItem.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// A project's roadmap: the content of its "roadmap.json".
struct Roadmap {
    qint64 version = 1;
    // In roadmap order.
    std::vector<RoadmapItem> items;

    // The roadmap of a project that has none yet.
    static Roadmap empty() { return {}; }

    // The first item with the id.
    std::optional<RoadmapItem> item(const QString& id) const;

    // Throws JsonDecodeError.
    static Roadmap fromJson(const duzudevi::Json& json, RoadmapDates dates);
    duzudevi::Json toJson(RoadmapDates dates) const;

    bool operator==(const Roadmap&) const = default;
};

} // namespace vosk
