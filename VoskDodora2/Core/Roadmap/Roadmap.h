#pragma once

#include "Json/Json.h"
#include "Core/Roadmap/RoadmapDates.h"
#include "Core/Roadmap/RoadmapItem.h"

#include <QString>

#include <QSet>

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
    // The ticket being worked on: the first in progress, else the first not
    // done; none when every ticket is done.
    std::optional<RoadmapItem> workingItem() const;
    // The done tickets, in order.
    std::vector<RoadmapItem> finishedItems() const;
    // Every drawn mockup picture's id, over all tickets.
    QSet<QString> mockupImageIDs() const;

    // Throws JsonDecodeError.
    static Roadmap fromJson(const duzudevi::Json& json, RoadmapDates dates);
    duzudevi::Json toJson(RoadmapDates dates) const;

    bool operator==(const Roadmap&) const = default;
};

} // namespace vosk
