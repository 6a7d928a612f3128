#pragma once

#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Projects/VoskDodora2LegacyEntry.h"
#include "Core/Roadmap/Roadmap.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {
class ChatStateStore;
}

// The earlier app's roadmap of a project brought into the project's roadmap
// store, with its mockup pictures and the chat's roadmap records.
namespace vosk::VoskDodora2Migration {

struct RoadmapMarks {
    std::vector<RoadmapTranscript::Start> starts;
    std::vector<RoadmapTranscript::Change> changes;
};

// True when the roadmap was brought over. Does its work once: a project that
// has a roadmap file already is left alone. Waits (false) while the project's
// conversation has not become a chat yet. The meta folder defaults to the
// configured one.
bool migrateRoadmap(const QString& projectFolder, duzudevi::ChatStateStore& chats,
    const std::optional<QString>& metaFolder = std::nullopt);

// The roadmap in the legacy file (ISO 8601 dates); none when it cannot be read
// or decoded (the latter logged).
std::optional<Roadmap> readLegacyRoadmap(const QString& path);

// The tickets started and the roadmap changes each reply made, from the conversation.
RoadmapMarks roadmapMarks(const std::vector<LegacyEntry>& entries);

} // namespace vosk::VoskDodora2Migration
