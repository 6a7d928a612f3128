/*
 * Splits one line of a style sheet into tokens and tells whether a block comment is left open at
 * its end. A comment carried over is finished first; then the loop picks a step by the unit at
 * m_position and the one after it. Each step adds at most one token and moves m_position past what
 * it read. Units that fit no step are skipped without a token.
 */
#include "Core/CodeEditor/CSSScanner.h"

#include "Core/CodeEditor/SyntaxCodeUnits.h"

#include <algorithm>

namespace vosk {
namespace {

using namespace syntax_units;

constexpr std::u16string_view cssCommentOpen = u"/*";
constexpr std::u16string_view cssCommentClose = u"*/";
constexpr std::u16string_view importantWord = u"important";

bool isCSSNameUnit(char16_t unit)
{
    // Hyphens and digits count, so "font-face" and "h1" are single names.
    return isAsciiLetter(unit) || isDigit(unit) || unit == u'-' || unit == u'_' || unit >= 128;
}

bool isAllHexDigits(std::u16string_view name)
{
    // True for an empty name, so the caller has to check the length too.
    for (const char16_t unit : name) {
        if (!isHexDigit(unit))
            return false;
    }
    return true;
}

} // namespace

CSSScanner::CSSScanner(std::u16string_view line)
    : m_line(line)
{
}

SyntaxGrammar::Line CSSScanner::scan(const SyntaxState& start)
{
    if (start.as<SyntaxState::BlockComment>() && !continueComment())
        return {std::move(m_tokens), start};
    while (hasUnit(m_position)) {
        const char16_t unit = unitAt(m_position);
        // Zero stands for the line's end and fits none of the tests below, so they can use next
        // without a bounds check.
        const char16_t next = hasUnit(m_position + 1) ? unitAt(m_position + 1) : char16_t(0);
        if (isBlank(unit))
            ++m_position;
        else if (matchesAt(m_line, m_position, cssCommentOpen)) {
            if (!scanComment())
                return {std::move(m_tokens), SyntaxState::blockComment(1)};
        } else if (unit == u'!')
            scanImportant();
        else if (unit == u'"' || unit == u'\'')
            scanString();
        else if (unit == u'#' && hasUnit(m_position + 1) && isCSSNameUnit(next))
            scanHash();
        else if (unit == u'@' && isAsciiLetter(next))
            scanAtRule();
        else if (isDigit(unit) || (unit == u'.' && isDigit(next)))
            scanNumber();
        else if (unit == u'.' && (isAsciiLetter(next) || next == u'_' || next == u'-'))
            scanClassSelector();
        else if (isAsciiLetter(unit) || unit == u'_' || unit == u'-')
            scanName();
        else
            ++m_position;
    }
    return {std::move(m_tokens), SyntaxState::plain()};
}

// The line started inside a comment: whether it closes on this line.
bool CSSScanner::continueComment()
{
    const std::ptrdiff_t close = findFrom(m_line, cssCommentClose, 0);
    if (close < 0) {
        addToken(SyntaxTokenKind::comment, 0, length());
        return false;
    }
    m_position = close + std::ptrdiff_t(cssCommentClose.size());
    addToken(SyntaxTokenKind::comment, 0, m_position);
    return true;
}

// A comment at the position: whether it closes on this line.
bool CSSScanner::scanComment()
{
    const std::ptrdiff_t close = findFrom(m_line, cssCommentClose, m_position + std::ptrdiff_t(cssCommentOpen.size()));
    if (close < 0) {
        addToken(SyntaxTokenKind::comment, m_position, length());
        m_position = length();
        return false;
    }
    const std::ptrdiff_t end = close + std::ptrdiff_t(cssCommentClose.size());
    addToken(SyntaxTokenKind::comment, m_position, end);
    m_position = end;
    return true;
}

void CSSScanner::scanImportant()
{
    // The word must touch the "!". If it does not, only the "!" is skipped and the loop goes on
    // behind it.
    if (!matchesAt(m_line, m_position + 1, importantWord)) {
        ++m_position;
        return;
    }
    const std::ptrdiff_t end = m_position + 1 + std::ptrdiff_t(importantWord.size());
    addToken(SyntaxTokenKind::keyword, m_position, end);
    m_position = end;
}

// Strings end with the line when they do not close on it.
void CSSScanner::scanString()
{
    const char16_t quote = unitAt(m_position);
    std::ptrdiff_t end = m_position + 1;
    while (hasUnit(end)) {
        const char16_t unit = unitAt(end);
        // Skips the escaped unit, so an escaped quote does not end the string.
        if (unit == u'\\') {
            end += 2;
            continue;
        }
        ++end;
        if (unit == quote)
            break;
    }
    end = std::min(end, length());
    addToken(SyntaxTokenKind::string, m_position, end);
    m_position = end;
}

// "#" and a name: a colour of 3, 4, 6 or 8 hexadecimal digits, else an id
// selector.
void CSSScanner::scanHash()
{
    const std::ptrdiff_t end = nameRunEnd(m_position + 1);
    const std::u16string_view name = m_line.substr(std::size_t(m_position + 1), std::size_t(end - m_position - 1));
    // "#fff" and "#face" are colours; "#abcde" has five digits and "#header" other letters, so
    // both are selectors. An id such as "#add" is coloured as a number too, since the context is
    // not examined.
    const bool isColour = (name.size() == 3 || name.size() == 4 || name.size() == 6 || name.size() == 8)
        && isAllHexDigits(name);
    addToken(isColour ? SyntaxTokenKind::number : SyntaxTokenKind::type, m_position, end);
    m_position = end;
}

void CSSScanner::scanAtRule()
{
    // The token includes the "@", and the hyphen is a name unit, so "@font-face" is one token of
    // 10 units.
    const std::ptrdiff_t end = nameRunEnd(m_position + 1);
    addToken(SyntaxTokenKind::attribute, m_position, end);
    m_position = end;
}

// Digits and "." and then units ("px", "%").
void CSSScanner::scanNumber()
{
    // Two runs, numerals and then the unit: in "10px" the first stops at 2 and the second at 4.
    // Dots are not counted, so "1.2.3" is one token.
    std::ptrdiff_t end = m_position;
    while (hasUnit(end) && (isDigit(unitAt(end)) || unitAt(end) == u'.'))
        ++end;
    while (hasUnit(end) && (isAsciiLetter(unitAt(end)) || unitAt(end) == u'%'))
        ++end;
    addToken(SyntaxTokenKind::number, m_position, end);
    m_position = end;
}

void CSSScanner::scanClassSelector()
{
    // The token includes the dot and ends at the first unit that is not part of a name, so in
    // ".a:hover" it covers ".a".
    const std::ptrdiff_t end = nameRunEnd(m_position + 1);
    addToken(SyntaxTokenKind::type, m_position, end);
    m_position = end;
}

// A name before "(" is a function and before ":" a property, except a
// pseudo-class written right after it ("a:hover"); other names are values or
// element selectors and get no token.
void CSSScanner::scanName()
{
    const std::ptrdiff_t end = nameRunEnd(m_position);
    const std::ptrdiff_t next = skipBlanks(m_line, end);
    if (hasUnit(next)) {
        const char16_t unit = unitAt(next);
        // A letter straight after a touching colon marks a pseudo-class. In "color: red" a blank
        // follows the colon and in "margin:0" a digit, so both names are properties.
        const bool isPseudoClass = next == end && hasUnit(next + 1) && isAsciiLetter(unitAt(next + 1));
        if (unit == u'(')
            addToken(SyntaxTokenKind::function, m_position, end);
        else if (unit == u':' && !isPseudoClass)
            addToken(SyntaxTokenKind::property, m_position, end);
    }
    // Moves on even when no token was added. The name has at least one unit, as the loop checked
    // the first, so the scan always advances.
    m_position = end;
}

std::ptrdiff_t CSSScanner::nameRunEnd(std::ptrdiff_t position) const
{
    while (hasUnit(position) && isCSSNameUnit(unitAt(position)))
        ++position;
    return position;
}




void CSSScanner::addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end)
{
    // Drops empty ranges, such as the one for an empty line inside a comment.
    if (end > start)
        m_tokens.push_back({start, end, kind});
}

} // namespace vosk
