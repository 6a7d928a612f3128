#pragma once

#include <QString>

// An agent's markdown answer as plain text for a notification body: markup
// goes, words stay, links keep their text, table rows become cells joined by
// dashes and code fences go while their code stays. Pure; any thread.
namespace vosk::MarkdownPlainText {

// Line endings normalised, inline markup removed, then the line rules. May
// be empty; the caller has its own fallback then.
QString plainText(const QString& markdown);
// The line rules alone.
QString stripLines(const QString& text);

} // namespace vosk::MarkdownPlainText
