#pragma once

#include <QString>

namespace vosk::InlineMarkdown {

// The text with inline markup taken out and its words kept: emphasis,
// strong and strike-through markers, code-span backticks, and links and
// images (their text or alternative text stays, the address goes). Line
// breaks, block markup (headings, lists, quotes, tables) and fenced code
// pass through as they stand; so do backslash escapes, which the line rules
// read afterwards. Markup is matched within one line.
QString plainText(const QString& markdown);

} // namespace vosk::InlineMarkdown
