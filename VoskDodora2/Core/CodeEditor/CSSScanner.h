#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"

#include <string_view>

namespace vosk {

// One line of a style sheet, scanned left to right; the first rule that
// applies at a position wins.
class CSSScanner {
public:
    explicit CSSScanner(std::u16string_view line);

    SyntaxGrammar::Line scan(const SyntaxState& start);

private:
    bool continueComment();
    bool scanComment();
    void scanImportant();
    void scanString();
    void scanHash();
    void scanAtRule();
    void scanNumber();
    void scanClassSelector();
    void scanName();
    std::ptrdiff_t nameRunEnd(std::ptrdiff_t position) const;
    bool hasUnit(std::ptrdiff_t position) const { return position >= 0 && position < length(); }
    char16_t unitAt(std::ptrdiff_t position) const { return m_line[std::size_t(position)]; }
    std::ptrdiff_t length() const { return std::ptrdiff_t(m_line.size()); }
    void addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end);

    std::u16string_view m_line;
    std::vector<SyntaxToken> m_tokens;
    std::ptrdiff_t m_position = 0;
};

} // namespace vosk
