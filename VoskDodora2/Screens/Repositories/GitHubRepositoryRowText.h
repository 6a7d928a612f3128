#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// What a repository's row in an owner's list says, worked out from the
// record alone: its description line and the marks under it, each only
// when the record has it, in the order the row shows them.
struct GitHubRepositoryRowText {
    QString name;
    std::optional<QString> description;
    // The language as GitHub wrote it, even when empty.
    std::optional<QString> language;
    // The compact star count; none below one star.
    std::optional<QString> stars;
    bool isFork = false;
    bool isArchived = false;
    // "Updated " and how long ago the last push (or else update) was.
    std::optional<QString> updated;

    static GitHubRepositoryRowText of(const GitHubRepository& repository, duzudevi::Date now);

    bool operator==(const GitHubRepositoryRowText&) const = default;
};

} // namespace vosk
