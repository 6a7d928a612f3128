#pragma once

#include "Git/GitDiffValues.h"

#include <QString>

#include <optional>

// The words of the bar that tells how many lines of a project are not
// committed yet: what stands after its counts and what it tells assistive
// technology. Counts are plain digits, never grouped.
namespace vosk::UncommittedChangesBarTexts {

// The repository's name when given; otherwise "line changed" for exactly
// one inserted or removed line and "lines changed" for any other total,
// none included.
QString caption(const duzudevi::GitChangeSummary& summary, const std::optional<QString>& repositoryName);
// "12 lines added, 3 removed, lines changed", after the repository's name
// and ", " when given.
QString accessibilityLabel(const duzudevi::GitChangeSummary& summary, const std::optional<QString>& repositoryName);
// What a press does, or why it does nothing while the agent works.
QString accessibilityHint(bool isLocked);

} // namespace vosk::UncommittedChangesBarTexts
