#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"
#include "Core/CodeEditor/SyntaxWordSet.h"

#include <optional>
#include <string>
#include <vector>

namespace vosk {

// One configurable grammar for the languages of the C family and their
// relatives (Swift, Python, C, C++, Java, JavaScript, TypeScript, JSON): a
// plain value of word sets, comment and string delimiters and switches. A
// line ends in plain, in a block comment or in a string that goes on over
// line ends; every other start state counts as plain.
struct CLikeGrammar final : SyntaxGrammar {
    struct BlockComment {
        std::u16string open;
        std::u16string close;
        // An inner open deepens the comment.
        bool nests = false;
    };

    struct StringRule {
        std::u16string open;
        std::u16string close;
        // A string not closed on its line goes on on the next.
        bool spansLines = false;
        // A backslash skips the unit after it.
        bool escapes = true;
    };

    SyntaxWordSet keywords;
    // Keywords after which the next plain word is a declaration.
    SyntaxWordSet declarationIntroducers;
    SyntaxWordSet typeNames;
    // Each starts a comment to the end of the line; tried in order.
    std::vector<std::u16string> lineComments;
    std::optional<BlockComment> blockComment;
    // Tried in order, so a triple quote stands before the single quote.
    std::vector<StringRule> strings;
    // Lower case: words that may stand right before a string opener and
    // then belong to the string (r"...", u8"...").
    SyntaxWordSet stringPrefixes;
    // A word that starts with an ASCII capital and holds an ASCII small
    // letter is a type.
    bool capitalizedNamesAreTypes = false;
    // "@" and a name is an attribute.
    bool attributesStartWithAt = false;
    // "#" and a name is a preprocessor token.
    bool hashNamesArePreprocessor = false;
    // A line whose first non-blank unit is "#" is a preprocessor directive.
    bool preprocessorLines = false;
    // "/" may start a regular-expression literal.
    bool regexLiterals = false;
    // Words after which a "/" may start a regular expression.
    SyntaxWordSet regexPrecedingKeywords;
    // Units that count as parts of names besides letters, "_" and non-ASCII.
    std::u16string extraIdentifierUnits;
    // A closed string followed (after blanks) by ":" is a property (a key).
    bool stringsBeforeColonAreKeys = false;
    // A word followed (after blanks) by "(" is a function.
    bool colorsFunctionCalls = false;

    Line tokenize(std::u16string_view line, const SyntaxState& state) const override;
};

} // namespace vosk
