#pragma once

#include "Core/CodeEditor/SyntaxTokenKind.h"
#include "Views/Style/ColorScheme.h"

#include <QColor>

namespace vosk {

// The colour the code editor gives a kind of token on a light or a dark
// interface. Tags share the keywords' colours, attribute names the
// declarations'.
QColor codeTokenColor(SyntaxTokenKind kind, ColorScheme scheme);

} // namespace vosk
