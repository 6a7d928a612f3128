#pragma once

#include "Core/CodeEditor/MarkupGrammar.h"

#include <optional>
#include <string_view>

namespace vosk {

// One line of markup, scanned left to right: the state is dispatched again
// and again from the current position until the line is used up or a state
// is left open at its end.
class MarkupScanner {
public:
    MarkupScanner(const MarkupGrammar& grammar, std::u16string_view line);

    SyntaxGrammar::Line scan(SyntaxState state);

private:
    // Each step either moves on in a new state or ends the line in one.
    struct Step {
        SyntaxState state;
        bool endsLine = false;
    };

    Step scanEmbedded(const SyntaxState::Embedded& embedded);
    Step scanComment();
    Step scanAttributeValue(const SyntaxState::MarkupAttributeValue& value);
    Step scanText();
    Step scanInsideTag(const std::u16string& name);
    std::ptrdiff_t attributeEnd(std::ptrdiff_t start) const;
    bool followsEqualsSign(std::ptrdiff_t position) const;
    SyntaxState stateAfterStartTag(const std::u16string& name) const;
    std::ptrdiff_t foldedFind(std::u16string_view lowerCasedNeedle, std::ptrdiff_t from) const;
    bool hasUnit(std::ptrdiff_t position) const { return position >= 0 && position < length(); }
    char16_t unitAt(std::ptrdiff_t position) const { return m_line[std::size_t(position)]; }
    std::ptrdiff_t length() const { return std::ptrdiff_t(m_line.size()); }
    void addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end);

    const MarkupGrammar& m_grammar;
    std::u16string_view m_line;
    std::vector<SyntaxToken> m_tokens;
    std::ptrdiff_t m_position = 0;
};

} // namespace vosk
