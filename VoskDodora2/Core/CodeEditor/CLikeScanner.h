#pragma once

#include "Core/CodeEditor/CLikeGrammar.h"

#include <optional>
#include <string_view>

namespace vosk {

// The working state of one line of a C-like grammar, scanned left to
// right. A few flags carry from word to word within the line (a declared
// name comes next, the last punctuation was a member access, a regular
// expression may start here); none carries to the next line.
class CLikeScanner {
public:
    CLikeScanner(const CLikeGrammar& grammar, std::u16string_view line);

    SyntaxGrammar::Line scan(const SyntaxState& start);

private:
    // Each step below answers the state the line ends in when the line ends
    // there (a comment or string left open), and nothing when scanning goes on.
    using LineEnd = std::optional<SyntaxState>;

    struct BlockCommentEnd {
        std::ptrdiff_t position;
        int depth;
    };
    struct StringEnd {
        std::ptrdiff_t position;
        bool closed;
    };

    LineEnd continueString(const SyntaxState::String& string);
    LineEnd continueBlockComment(int depth);
    void scanPreprocessorLine();
    LineEnd scanMainLoop();

    LineEnd scanBlockCommentAtIndex();
    LineEnd scanString(const CLikeGrammar::StringRule& rule, std::ptrdiff_t opener, std::ptrdiff_t tokenStart);
    bool scanRegularExpression();
    bool scanAttribute();
    bool scanHashName();
    void scanNumber();
    LineEnd scanWord();
    std::optional<SyntaxTokenKind> classifyWord(std::u16string_view word, std::ptrdiff_t end);
    void scanPunctuation();

    BlockCommentEnd blockCommentEnd(std::ptrdiff_t position, int depth) const;
    StringEnd stringBodyEnd(std::ptrdiff_t position, std::u16string_view closing, bool escapes) const;
    std::optional<std::ptrdiff_t> regularExpressionEnd(std::ptrdiff_t slash) const;
    std::ptrdiff_t numberEnd(std::ptrdiff_t position) const;
    const CLikeGrammar::StringRule* stringRuleAt(std::ptrdiff_t position) const;
    bool isStringPrefix(std::u16string_view word) const;
    bool isIdentifierUnit(char16_t unit) const;
    bool isWordUnit(char16_t unit) const;
    std::ptrdiff_t wordEnd(std::ptrdiff_t position) const;
    bool startsNumberAtDot() const;
    bool hasUnit(std::ptrdiff_t position) const { return position >= 0 && position < length(); }
    char16_t unitAt(std::ptrdiff_t position) const { return m_line[std::size_t(position)]; }
    std::ptrdiff_t length() const { return std::ptrdiff_t(m_line.size()); }
    void addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end);

    const CLikeGrammar& m_grammar;
    std::u16string_view m_line;
    std::vector<SyntaxToken> m_tokens;
    std::ptrdiff_t m_index = 0;
    bool m_expectsDeclaration = false;
    bool m_afterMemberAccess = false;
    bool m_regexAllowed = true;
};

} // namespace vosk
