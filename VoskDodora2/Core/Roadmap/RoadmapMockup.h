#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// One screen mockup of a roadmap ticket.
struct RoadmapMockup {
    QString id;
    QString title;
    QString brief;
    // The picture's id once the image service has drawn it; the picture is
    // "<imageID>.png" in the project's "roadmap-mockups" folder.
    std::optional<QString> imageID;

    static RoadmapMockup fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const RoadmapMockup&) const = default;
};

} // namespace vosk
