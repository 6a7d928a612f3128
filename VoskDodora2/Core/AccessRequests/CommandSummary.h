#pragma once

#include <QString>

namespace vosk::CommandSummary {

// The command named in one line, for questions and progress lines: its first
// line, trimmed of white space and line breaks, cut to 57 characters and "…"
// when longer than 60 (characters as a person counts them).
QString of(const QString& command);

} // namespace vosk::CommandSummary
