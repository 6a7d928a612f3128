#pragma once

#include <QString>

namespace vosk::ShellQuoting {

// The text in apostrophes, each apostrophe inside written as '\'': one word
// to the shell whatever it holds.
QString quoted(const QString& text);
// The word bare when it is only letters, digits and "_@%+=:,./-" (so it
// reads the same), otherwise quoted(); an empty word is quoted.
QString word(const QString& text);

} // namespace vosk::ShellQuoting
