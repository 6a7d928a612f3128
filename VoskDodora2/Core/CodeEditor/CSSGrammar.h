#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"

namespace vosk {

// Style sheets: comments, strings, colours, selectors, at-rules, numbers,
// property and function names. Ordinary values get no tokens; only a block
// comment carries over a line end.
struct CSSGrammar final : SyntaxGrammar {
    Line tokenize(std::u16string_view line, const SyntaxState& state) const override;
};

} // namespace vosk
