#pragma once

#include "Foundation/Date.h"
#include "Foundation/EnumStrings.h"
#include "Json/Json.h"
#include "Core/Roadmap/RoadmapDates.h"
#include "Core/Roadmap/RoadmapMockup.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

enum class RoadmapItemStatus { pending, inProgress, done };

// One ticket of a project's roadmap.
struct RoadmapItem {
    QString id;
    QString title;
    QString description;
    RoadmapItemStatus status = RoadmapItemStatus::pending;
    // The words of its line-icon glyph, and the drawn glyph as PNG bytes.
    std::optional<QString> glyph;
    std::optional<QByteArray> glyphImage;
    std::vector<RoadmapMockup> mockups;
    duzudevi::Date createdAt;
    duzudevi::Date updatedAt;

    // The mockups whose picture has been drawn, in order.
    std::vector<RoadmapMockup> drawnMockups() const;

    static RoadmapItem fromJson(const duzudevi::JsonObjectReader& reader, RoadmapDates dates);
    duzudevi::Json toJson(RoadmapDates dates) const;

    bool operator==(const RoadmapItem&) const = default;
};

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::RoadmapItemStatus> {
    static constexpr std::array values{
        std::pair{vosk::RoadmapItemStatus::pending, std::string_view("pending")},
        std::pair{vosk::RoadmapItemStatus::inProgress, std::string_view("in_progress")},
        std::pair{vosk::RoadmapItemStatus::done, std::string_view("done")},
    };
};
