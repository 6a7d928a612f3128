#pragma once

#include "Core/ToolResults/PackToolOutcome.h"

#include <QString>
#include <QStringView>

#include <optional>

// Pages of a kept text for the agent: numbered lines, at most 2000 of them
// and 100,000 characters per answer, each line cut at 2000 characters.
namespace vosk::IntegrationTools {

inline constexpr qsizetype keptPageLineLimit = 2000;
inline constexpr qsizetype keptPageCharacterLimit = 100'000;
inline constexpr qsizetype keptLineCharacterLimit = 2000;

// "12 | <line>\n", the line cut at 2000 characters with a mark of what was
// cut; adds 1 to cutLines when it cut.
QString numberedLine(QStringView line, qint64 number, int& cutLines);

// One page of lines from offset (1 when absent or below 2), limit lines at
// most (2000 when absent, 1 when below 1).
PackToolOutcome readLines(const QString& text, const QString& id, std::optional<qint64> offset,
                          std::optional<qint64> limit);

// The lines from offset on that match the pattern: a case-insensitive
// regular expression, or plain text when the pattern is not a valid one. A
// match gives up past a fixed amount of backtracking, so that a runaway
// pattern cannot hang the search.
PackToolOutcome findLines(const QString& text, const QString& id, const QString& pattern,
                          std::optional<qint64> offset);

} // namespace vosk::IntegrationTools
