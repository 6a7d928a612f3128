#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// One ticket of a project's roadmap, as a chat's turn refers to it.
struct RoadmapItem {
    enum class Status { pending, inProgress, done };

    QString id;
    QString title;
    QString description;
    Status status = Status::pending;
    std::optional<QString> glyph;
    duzudevi::Date createdAt;
    duzudevi::Date updatedAt;

    bool operator==(const RoadmapItem&) const = default;
};

} // namespace vosk
