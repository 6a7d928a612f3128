#pragma once

#include "Core/CodeEditor/SyntaxState.h"
#include "Core/CodeEditor/SyntaxToken.h"

#include <string_view>
#include <vector>

namespace vosk {

// Tokenizes one line at a time. A grammar keeps nothing between calls: the
// same line and start state always give the same tokens and end state, so
// it may be shared by any number of documents and threads.
class SyntaxGrammar {
public:
    struct Line {
        // In increasing position, never overlapping, never empty.
        std::vector<SyntaxToken> tokens;
        SyntaxState endState;
    };

    virtual ~SyntaxGrammar() = default;

    // line: its UTF-16 units without the line feed (a carriage return stays);
    // state: the state in which the line starts.
    virtual Line tokenize(std::u16string_view line, const SyntaxState& state) const = 0;
};

} // namespace vosk
