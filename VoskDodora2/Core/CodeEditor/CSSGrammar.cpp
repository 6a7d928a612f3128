/*
 * Gives each line a fresh scanner, so only the state links lines.
 */
#include "Core/CodeEditor/CSSGrammar.h"

#include "Core/CodeEditor/CSSScanner.h"

namespace vosk {

SyntaxGrammar::Line CSSGrammar::tokenize(std::u16string_view line, const SyntaxState& state) const
{
    return CSSScanner(line).scan(state);
}

} // namespace vosk
