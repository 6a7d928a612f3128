#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"

namespace vosk {

// HTML and XML: tags, attribute names and values, comments and, when
// embedsScriptsAndStyles is set, the content of script and style elements
// in their own languages. Text between tags gets no tokens.
struct MarkupGrammar final : SyntaxGrammar {
    // A script element's content is JavaScript, a style element's CSS.
    bool embedsScriptsAndStyles = false;

    Line tokenize(std::u16string_view line, const SyntaxState& state) const override;
};

} // namespace vosk
