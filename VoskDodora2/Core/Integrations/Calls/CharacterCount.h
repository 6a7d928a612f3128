#pragma once

#include <QString>
#include <QStringView>

// Lengths of results and lines as a person sees them: extended grapheme
// clusters, so that an emoji or a letter with its accents counts once.
namespace vosk::IntegrationTools {

// A result text longer than this is kept aside instead of handed to the agent.
inline constexpr qsizetype keepAsideCharacterLimit = 50'000;

qsizetype characterCount(QStringView text);
// Stops counting once past the limit.
bool hasMoreCharactersThan(QStringView text, qsizetype limit);
// Whether a result text goes to kept output rather than to the agent.
bool needsKeepingAside(QStringView text);
// The UTF-16 length of the text's first count characters (all of it when
// it has no more than count).
qsizetype characterPrefixLength(QStringView text, qsizetype count);

} // namespace vosk::IntegrationTools
