/*
 * Turns tokenizer input and output into plain UTF-8 strings, so that a failed syntax test prints
 * something readable. A test holds its expectation in a LineCase, and marked() and described()
 * give the strings to compare with expected and endState. Both convert through utf8(), because the
 * tokenizer's text is UTF-16 and token offsets count UTF-16 units, not bytes.
 */
#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Readable forms of lines, tokens and states for the syntax tests: a line
// with each token written «kind:text» in place.
namespace vosk::syntax_test_text {

inline std::u16string utf16(std::string_view utf8)
{
    // The length is passed on, so the view need not end in a null character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

inline std::string utf8(std::u16string_view text)
{
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

inline std::string kindName(SyntaxTokenKind kind)
{
    switch (kind) {
    case SyntaxTokenKind::keyword: return "keyword";
    case SyntaxTokenKind::declaration: return "declaration";
    case SyntaxTokenKind::type: return "type";
    case SyntaxTokenKind::function: return "function";
    case SyntaxTokenKind::property: return "property";
    case SyntaxTokenKind::number: return "number";
    case SyntaxTokenKind::string: return "string";
    case SyntaxTokenKind::comment: return "comment";
    case SyntaxTokenKind::attribute: return "attribute";
    case SyntaxTokenKind::preprocessor: return "preprocessor";
    case SyntaxTokenKind::tag: return "tag";
    case SyntaxTokenKind::attributeName: return "attributeName";
    }
    return "unknown";
}

// The line with every token marked; tokens out of order, overlapping, empty
// or past the line's end show as such.
inline std::string marked(std::u16string_view line, const std::vector<SyntaxToken>& tokens)
{
    std::string result;
    // End of the last token written. For "int x" with a type token [0,3) the result is "«type:int»
    // x": the gap before a token and the rest after the last one are copied unmarked.
    std::ptrdiff_t position = 0;
    for (const SyntaxToken& token : tokens) {
        // Checked before any cast to an unsigned type: once it passes, 0 <= position <= start <
        // end <= size, so no substr length can wrap round. A bad token ends the output, with the
        // good part kept in front of the message.
        if (token.start < position || token.end <= token.start || token.end > std::ptrdiff_t(line.size()))
            return result + "!bad token [" + std::to_string(token.start) + "," + std::to_string(token.end) + ")";
        result += utf8(line.substr(std::size_t(position), std::size_t(token.start - position)));
        result += "«" + kindName(token.kind) + ":"
            + utf8(line.substr(std::size_t(token.start), std::size_t(token.end - token.start))) + "»";
        position = token.end;
    }
    return result + utf8(line.substr(std::size_t(position)));
}

inline std::string described(const SyntaxState& state)
{
    if (const auto* comment = state.as<SyntaxState::BlockComment>())
        return "blockComment(" + std::to_string(comment->depth) + ")";
    if (const auto* string = state.as<SyntaxState::String>())
        return "string(" + utf8(string->closing) + ")";
    if (const auto* tag = state.as<SyntaxState::MarkupTag>())
        return "markupTag(" + utf8(tag->name) + ")";
    if (const auto* value = state.as<SyntaxState::MarkupAttributeValue>())
        return "markupAttributeValue(" + utf8(value->tag) + "," + utf8(std::u16string(1, value->quote)) + ")";
    if (state.as<SyntaxState::MarkupComment>())
        return "markupComment";
    // The inner state is described by recursion, so a string state inside an embedded language
    // reads as embedded(id,tag,string(")).
    if (const auto* embedded = state.as<SyntaxState::Embedded>())
        return "embedded(" + utf8(embedded->languageID) + "," + utf8(embedded->closingTag) + ","
            + described(*embedded->inner) + ")";
    return "plain";
}

// One line's expected look and end state, tokenized from a start state.
struct LineCase {
    std::string line;
    std::string expected;
    // A case that names neither state describes a line that starts and ends in plain text.
    SyntaxState start = SyntaxState::plain();
    std::string endState = "plain";
};

} // namespace vosk::syntax_test_text
