/*
 * Scans each line with a scanner of its own, so only the state links lines.
 */
#include "Core/CodeEditor/MarkupGrammar.h"

#include "Core/CodeEditor/MarkupScanner.h"

namespace vosk {

SyntaxGrammar::Line MarkupGrammar::tokenize(std::u16string_view line, const SyntaxState& state) const
{
    return MarkupScanner(*this, line).scan(state);
}

} // namespace vosk
