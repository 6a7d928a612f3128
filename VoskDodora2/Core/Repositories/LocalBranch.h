#pragma once

#include <QString>

#include <optional>

namespace vosk {

// A local branch as the branch screens list it.
struct LocalBranch {
    QString name;
    // The upstream as the git layer names it ("origin/main"); none without one.
    std::optional<QString> upstream;
    // Commits on the branch that its upstream lacks, and the other way round.
    qint64 ahead = 0;
    qint64 behind = 0;
    // The branch is checked out.
    bool isCurrent = false;

    bool operator==(const LocalBranch&) const = default;
};

} // namespace vosk
