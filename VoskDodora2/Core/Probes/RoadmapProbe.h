#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vosk {

struct RepositoryProbe;

// Which roadmap prompt applies to a project: an app or a game made from the
// app's templates at its root.
struct RoadmapProbe {
    bool hasApp = false;
    bool hasGame = false;

    // From the repositories of the project root only; none when neither applies.
    static std::optional<RoadmapProbe> make(const std::vector<RepositoryProbe>& repositories,
                                            const QString& projectRoot);

    bool operator==(const RoadmapProbe&) const = default;
};

} // namespace vosk
