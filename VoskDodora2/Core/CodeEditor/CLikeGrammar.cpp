#include "Core/CodeEditor/CLikeGrammar.h"

#include "Core/CodeEditor/CLikeScanner.h"

namespace vosk {

SyntaxGrammar::Line CLikeGrammar::tokenize(std::u16string_view line, const SyntaxState& state) const
{
    return CLikeScanner(*this, line).scan(state);
}

} // namespace vosk
