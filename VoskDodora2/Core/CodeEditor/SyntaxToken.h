#pragma once

#include "Core/CodeEditor/SyntaxTokenKind.h"

#include <cstddef>

namespace vosk {

// One coloured range of a line, in UTF-16 code units counted from the
// line's first unit (not the text's), so that the tokens of a line stay
// right when an edit above it moves the line. Half-open: [start, end).
struct SyntaxToken {
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = 0;
    SyntaxTokenKind kind = SyntaxTokenKind::keyword;

    bool operator==(const SyntaxToken&) const = default;
};

} // namespace vosk
