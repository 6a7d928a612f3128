/*
 * Turns one line of a C-like language into tokens and the state the next line starts in. The scan
 * first finishes a string or block comment left open by the line before, or else tries a
 * directive, and then takes one piece after another from m_index. Steps share m_index, the token
 * list and three flags, and what each piece leaves in the flags decides how the next is read. A
 * step that returns a state ends the line, while an empty result lets the loop go on from the
 * moved m_index.
 */
#include "Core/CodeEditor/CLikeScanner.h"

#include "Core/CodeEditor/SyntaxCodeUnits.h"

#include <algorithm>
#include <string>

namespace vosk {

using namespace syntax_units;

// The grammar is held by reference and the line as a view, so both must outlive the scanner.
CLikeScanner::CLikeScanner(const CLikeGrammar& grammar, std::u16string_view line)
    : m_grammar(grammar)
    , m_line(line)
{
}

SyntaxGrammar::Line CLikeScanner::scan(const SyntaxState& start)
{
    LineEnd end;
    // A directive is looked for only on a line that starts plain, so a "#" after a carried-over
    // string or comment goes to the main loop.
    if (const auto* string = start.as<SyntaxState::String>())
        end = continueString(*string);
    else if (const auto* comment = start.as<SyntaxState::BlockComment>())
        end = continueBlockComment(comment->depth);
    else
        scanPreprocessorLine();
    if (!end)
        end = scanMainLoop();
    // The tokens are moved out, so a scanner serves a single scan. No end state means nothing was
    // left open.
    return {std::move(m_tokens), end.value_or(SyntaxState::plain())};
}

CLikeScanner::LineEnd CLikeScanner::continueString(const SyntaxState::String& string)
{
    // The state carries just the closing delimiter, so the rule is found again by it, and the
    // first that matches decides about escapes.
    const auto& rules = m_grammar.strings;
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const CLikeGrammar::StringRule& each) { return each.close == string.closing; });
    // A delimiter no rule closes with still takes escapes.
    const bool escapes = rule == rules.end() || rule->escapes;
    const StringEnd end = stringBodyEnd(0, string.closing, escapes);
    // On an empty line this adds no token, yet the string still carries on to the next one.
    addToken(SyntaxTokenKind::string, 0, end.position);
    if (!end.closed)
        return SyntaxState::string(string.closing);
    m_index = end.position;
    // A closed string is a value, so a "/" after it divides rather than opening a regular
    // expression.
    m_regexAllowed = false;
    return std::nullopt;
}

CLikeScanner::LineEnd CLikeScanner::continueBlockComment(int depth)
{
    const BlockCommentEnd end = blockCommentEnd(0, depth);
    addToken(SyntaxTokenKind::comment, 0, end.position);
    if (end.depth > 0)
        return SyntaxState::blockComment(end.depth);
    m_index = end.position;
    return std::nullopt;
}

void CLikeScanner::scanPreprocessorLine()
{
    if (!m_grammar.preprocessorLines)
        return;
    // Blanks may stand before and after the "#". In "#  include <a.h>" the directive token is [0,
    // 10), inner blanks included, and "<a.h>" becomes the string [11, 16).
    const std::ptrdiff_t hash = skipBlanks(m_line, 0);
    if (!hasUnit(hash) || unitAt(hash) != u'#')
        return;
    const std::ptrdiff_t nameStart = skipBlanks(m_line, hash + 1);
    const std::ptrdiff_t nameEnd = wordEnd(nameStart);
    addToken(SyntaxTokenKind::preprocessor, hash, nameEnd);
    // Set before the checks below, so that whichever of them returns, the main loop resumes right
    // after the directive's name.
    m_index = nameEnd;
    const std::u16string_view name = m_line.substr(std::size_t(nameStart), std::size_t(nameEnd - nameStart));
    if (name != u"include" && name != u"import")
        return;
    // Only the angle-bracket form needs help here, as the main loop would read "<" as punctuation;
    // a quoted path is left to the string rules.
    const std::ptrdiff_t open = skipBlanks(m_line, nameEnd);
    if (!hasUnit(open) || unitAt(open) != u'<')
        return;
    const std::ptrdiff_t close = findFrom(m_line, u">", open);
    if (close < 0)
        return;
    addToken(SyntaxTokenKind::string, open, close + 1);
    m_index = close + 1;
}

CLikeScanner::LineEnd CLikeScanner::scanMainLoop()
{
    // Each pass must move m_index forward or return, or the loop would not end. Blanks and
    // comments leave the flags alone, so a declared name is still expected after them.
    while (hasUnit(m_index)) {
        const char16_t unit = unitAt(m_index);
        if (isBlank(unit)) {
            ++m_index;
            continue;
        }
        // Tested before regular expressions, so a marker that begins with "/" is not taken for
        // one. The comment runs to the line's end and never into the next line.
        const auto& markers = m_grammar.lineComments;
        if (std::any_of(markers.begin(), markers.end(),
                        [&](const std::u16string& marker) { return matchesAt(m_line, m_index, marker); })) {
            addToken(SyntaxTokenKind::comment, m_index, length());
            return SyntaxState::plain();
        }
        if (m_grammar.blockComment && matchesAt(m_line, m_index, m_grammar.blockComment->open)) {
            if (LineEnd end = scanBlockCommentAtIndex())
                return end;
            continue;
        }
        if (const CLikeGrammar::StringRule* rule = stringRuleAt(m_index)) {
            if (LineEnd end = scanString(*rule, m_index, m_index))
                return end;
            continue;
        }
        // A step that answers false has changed neither m_index nor the flags, so the later tests
        // see the same unit.
        if (scanRegularExpression() || scanAttribute() || scanHashName())
            continue;
        // A digit always starts a number here because words were consumed whole: the "1" of "a1"
        // never comes up by itself.
        if (isDigit(unit) || (unit == u'.' && hasUnit(m_index + 1) && isDigit(unitAt(m_index + 1)) && startsNumberAtDot())) {
            scanNumber();
            continue;
        }
        if (isIdentifierUnit(unit)) {
            if (LineEnd end = scanWord())
                return end;
            continue;
        }
        scanPunctuation();
    }
    return std::nullopt;
}

CLikeScanner::LineEnd CLikeScanner::scanBlockCommentAtIndex()
{
    const BlockCommentEnd end = blockCommentEnd(m_index + std::ptrdiff_t(m_grammar.blockComment->open.size()), 1);
    addToken(SyntaxTokenKind::comment, m_index, end.position);
    if (end.depth > 0)
        return SyntaxState::blockComment(end.depth);
    m_index = end.position;
    return std::nullopt;
}

// The opener and the token's start differ when a prefix is present: for r"a" the opener is 1 and
// tokenStart 0, which gives one token [0, 4).
CLikeScanner::LineEnd CLikeScanner::scanString(const CLikeGrammar::StringRule& rule, std::ptrdiff_t opener,
                                               std::ptrdiff_t tokenStart)
{
    const StringEnd end = stringBodyEnd(opener + std::ptrdiff_t(rule.open.size()), rule.close, rule.escapes);
    SyntaxTokenKind kind = SyntaxTokenKind::string;
    // An unclosed string is never a key. Blanks may stand before the colon, so both "a": and "a" :
    // count.
    if (m_grammar.stringsBeforeColonAreKeys && end.closed) {
        const std::ptrdiff_t next = skipBlanks(m_line, end.position);
        if (hasUnit(next) && unitAt(next) == u':')
            kind = SyntaxTokenKind::property;
    }
    addToken(kind, tokenStart, end.position);
    m_index = end.position;
    m_regexAllowed = false;
    m_expectsDeclaration = false;
    m_afterMemberAccess = false;
    // An unclosed string has already taken the rest of the line; if its rule does not span lines,
    // the next line starts plain.
    if (!end.closed && rule.spansLines)
        return SyntaxState::string(rule.close);
    return std::nullopt;
}

bool CLikeScanner::scanRegularExpression()
{
    // A "/" is ambiguous, and m_regexAllowed settles it by what came before: after "=" it may open
    // a literal, after a name it divides.
    if (unitAt(m_index) != u'/' || !m_grammar.regexLiterals || !m_regexAllowed)
        return false;
    const std::optional<std::ptrdiff_t> end = regularExpressionEnd(m_index);
    // Without a closing slash on this line, the "/" falls through to punctuation.
    if (!end)
        return false;
    addToken(SyntaxTokenKind::string, m_index, *end);
    m_index = *end;
    m_regexAllowed = false;
    return true;
}

bool CLikeScanner::scanAttribute()
{
    if (unitAt(m_index) != u'@' || !m_grammar.attributesStartWithAt || !hasUnit(m_index + 1))
        return false;
    // A letter, an underscore or a unit from 128 up must follow, so "@1" is not an attribute.
    const char16_t next = unitAt(m_index + 1);
    if (!isAsciiLetter(next) && next != u'_' && next < 128)
        return false;
    std::ptrdiff_t end = m_index + 1;
    while (hasUnit(end)) {
        // A dot joins only when a name goes on after it: "@a.b(c)" gives [0, 4), while "@a." stops
        // before the dot.
        if (isWordUnit(unitAt(end)))
            ++end;
        else if (unitAt(end) == u'.' && hasUnit(end + 1) && isIdentifierUnit(unitAt(end + 1)))
            ++end;
        else
            break;
    }
    addToken(SyntaxTokenKind::attribute, m_index, end);
    m_index = end;
    m_regexAllowed = false;
    return true;
}

bool CLikeScanner::scanHashName()
{
    if (unitAt(m_index) != u'#' || !m_grammar.hashNamesArePreprocessor || !hasUnit(m_index + 1))
        return false;
    const char16_t next = unitAt(m_index + 1);
    if (!isAsciiLetter(next) && next != u'_' && next < 128)
        return false;
    // Unlike an attribute, the name ends at a dot.
    const std::ptrdiff_t end = wordEnd(m_index + 1);
    addToken(SyntaxTokenKind::preprocessor, m_index, end);
    m_index = end;
    return true;
}

void CLikeScanner::scanNumber()
{
    const std::ptrdiff_t end = numberEnd(m_index);
    addToken(SyntaxTokenKind::number, m_index, end);
    m_index = end;
    // In "4 / 2 / 1" this keeps "/ 2 /" from being read as a regular expression.
    m_regexAllowed = false;
    m_expectsDeclaration = false;
    m_afterMemberAccess = false;
}

CLikeScanner::LineEnd CLikeScanner::scanWord()
{
    const std::ptrdiff_t start = m_index;
    const std::ptrdiff_t end = wordEnd(start);
    // Moved on before classification, since a word that gets no token must be passed as well.
    m_index = end;
    const std::u16string_view word = m_line.substr(std::size_t(start), std::size_t(end - start));
    // A prefix counts only when the opener touches it. Otherwise the word is classified by itself
    // and the next pass takes the string.
    if (!m_grammar.stringPrefixes.empty() && hasUnit(end)) {
        const CLikeGrammar::StringRule* rule = stringRuleAt(end);
        if (rule && isStringPrefix(word))
            return scanString(*rule, end, start);
    }
    if (const std::optional<SyntaxTokenKind> kind = classifyWord(word, end))
        addToken(*kind, start, end);
    // A word normally ends an operand, so a "/" after it divides; the listed keywords are the
    // exception.
    m_regexAllowed = m_grammar.regexPrecedingKeywords.contains(word);
    return std::nullopt;
}

// Tries the meanings from strongest to weakest: keyword, declared name, member, then type or call.
// The order matters, as one word can fit several.
std::optional<SyntaxTokenKind> CLikeScanner::classifyWord(std::u16string_view word, std::ptrdiff_t end)
{
    if (m_grammar.keywords.contains(word)) {
        // Assigned rather than only set, so a keyword that introduces nothing cancels an
        // expectation left by an earlier one.
        m_expectsDeclaration = m_grammar.declarationIntroducers.contains(word);
        m_afterMemberAccess = false;
        return SyntaxTokenKind::keyword;
    }
    // Comes before the call test, so a function's name where it is declared is a declaration
    // although "(" follows.
    if (m_expectsDeclaration) {
        m_expectsDeclaration = false;
        m_afterMemberAccess = false;
        return SyntaxTokenKind::declaration;
    }
    bool isCall = false;
    if (m_grammar.colorsFunctionCalls) {
        const std::ptrdiff_t next = skipBlanks(m_line, end);
        isCall = hasUnit(next) && unitAt(next) == u'(';
    }
    // A member that is not called gets no token, even if its name is also a type's.
    if (m_afterMemberAccess) {
        m_afterMemberAccess = false;
        if (isCall)
            return SyntaxTokenKind::function;
        return std::nullopt;
    }
    // A listed type before "(" stays a type, as in a conversion; any other called name is a
    // function, capitalized or not.
    const bool isTypeName = m_grammar.typeNames.contains(word);
    if (isCall)
        return isTypeName ? SyntaxTokenKind::type : SyntaxTokenKind::function;
    if (isTypeName)
        return SyntaxTokenKind::type;
    // The small letter tells "Point" from constants such as "MAX" and from a lone "T". The word is
    // never empty here, so front() is valid.
    if (m_grammar.capitalizedNamesAreTypes && isAsciiCapital(word.front())
        && std::any_of(word.begin(), word.end(), isAsciiSmallLetter))
        return SyntaxTokenKind::type;
    return std::nullopt;
}

void CLikeScanner::scanPunctuation()
{
    const char16_t unit = unitAt(m_index);
    // A closing ")" or "]" ends an operand, so a "/" after it divides; after other punctuation a
    // regular expression may start.
    m_regexAllowed = unit != u')' && unit != u']';
    // Taken one unit at a time, so "?." counts as member access by its last unit.
    m_afterMemberAccess = unit == u'.';
    // With "&" or "*" between an introducer and a name, the name is still the declared one.
    if (unit != u'&' && unit != u'*')
        m_expectsDeclaration = false;
    ++m_index;
}

CLikeScanner::BlockCommentEnd CLikeScanner::blockCommentEnd(std::ptrdiff_t position, int depth) const
{
    // Without block comments in the grammar, the line is consumed whole and depth 0 ends the state
    // there.
    if (!m_grammar.blockComment)
        return {length(), 0};
    const CLikeGrammar::BlockComment& comment = *m_grammar.blockComment;
    // A depth below one cannot come from this grammar; it counts as one.
    depth = std::max(depth, 1);
    while (hasUnit(position)) {
        if (comment.nests && matchesAt(m_line, position, comment.open)) {
            ++depth;
            position += std::ptrdiff_t(comment.open.size());
        } else if (matchesAt(m_line, position, comment.close)) {
            --depth;
            position += std::ptrdiff_t(comment.close.size());
            if (depth == 0)
                return {position, 0};
        } else {
            ++position;
        }
    }
    // The depth is at least 1 here, which is how callers tell an open comment from a closed one.
    return {length(), depth};
}

CLikeScanner::StringEnd CLikeScanner::stringBodyEnd(std::ptrdiff_t position, std::u16string_view closing,
                                                    bool escapes) const
{
    while (hasUnit(position)) {
        // The escape is tested before the delimiter, so an escaped quote does not close the
        // string.
        if (escapes && unitAt(position) == u'\\')
            position += 2;
        else if (matchesAt(m_line, position, closing))
            return {position + std::ptrdiff_t(closing.size()), true};
        else
            ++position;
    }
    // A backslash as the line's last unit skips past it: the string still
    // ends with the line.
    return {length(), false};
}

// Finds the position after the closing slash and its flag letters. A slash inside brackets does
// not close: "/[/]/g" ends at 6, not at 3.
std::optional<std::ptrdiff_t> CLikeScanner::regularExpressionEnd(std::ptrdiff_t slash) const
{
    bool inClass = false;
    std::ptrdiff_t position = slash + 1;
    while (hasUnit(position)) {
        const char16_t unit = unitAt(position);
        if (unit == u'\\') {
            position += 2;
            continue;
        }
        if (unit == u'[') {
            inClass = true;
        } else if (unit == u']') {
            inClass = false;
        } else if (unit == u'/' && !inClass) {
            // An empty body is refused, so two slashes in a row are no literal.
            if (position == slash + 1)
                return std::nullopt;
            ++position;
            while (hasUnit(position) && isAsciiLetter(unitAt(position)))
                ++position;
            return position;
        }
        ++position;
    }
    return std::nullopt;
}

std::ptrdiff_t CLikeScanner::numberEnd(std::ptrdiff_t position) const
{
    if (unitAt(position) == u'0' && hasUnit(position + 1)) {
        const char16_t base = asciiLowered(unitAt(position + 1));
        // All three bases accept hexadecimal digits, then letters as a suffix: "0x1Ful" is one
        // token of 6 units. This colours numbers and does not validate them.
        if (base == u'b' || base == u'o' || base == u'x') {
            position += 2;
            while (hasUnit(position) && (isHexDigit(unitAt(position)) || unitAt(position) == u'_'))
                ++position;
            while (hasUnit(position) && isAsciiLetter(unitAt(position)))
                ++position;
            return position;
        }
    }
    while (hasUnit(position)) {
        const char16_t unit = unitAt(position);
        const bool digitFollows = hasUnit(position + 1) && isDigit(unitAt(position + 1));
        if (isDigit(unit) || unit == u'_') {
            ++position;
        } else if (unit == u'.') {
            // The dot belongs to the number only before a digit, so "1.max" and "1..." stop after
            // the "1".
            if (!digitFollows)
                break;
            ++position;
        } else if ((unit == u'e' || unit == u'E') && digitFollows) {
            // Taking a sign along with its exponent keeps "1e-5" in one token; in "1e-x" the "e"
            // passes as a letter and the number stops at the "-".
            position += 2;
        } else if ((unit == u'e' || unit == u'E') && hasUnit(position + 2)
                   && (unitAt(position + 1) == u'+' || unitAt(position + 1) == u'-') && isDigit(unitAt(position + 2))) {
            position += 3;
        } else if (isAsciiLetter(unit)) {
            // Suffixes and letters of hexadecimal-looking tails.
            ++position;
        } else {
            break;
        }
    }
    return position;
}

const CLikeGrammar::StringRule* CLikeScanner::stringRuleAt(std::ptrdiff_t position) const
{
    // The first rule that matches wins, so a longer opener must be listed before a shorter one it
    // begins with, as """ before ". The result points into the grammar.
    for (const CLikeGrammar::StringRule& rule : m_grammar.strings) {
        if (matchesAt(m_line, position, rule.open))
            return &rule;
    }
    return nullptr;
}

bool CLikeScanner::isStringPrefix(std::u16string_view word) const
{
    // The grammar's prefixes must be in lower case, as "Rb" is looked up as "rb".
    std::u16string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLowered);
    return m_grammar.stringPrefixes.contains(lowered);
}

bool CLikeScanner::isIdentifierUnit(char16_t unit) const
{
    // Every unit from 128 up counts, so both halves of a surrogate pair stay in the same word.
    return isAsciiLetter(unit) || unit == u'_' || unit >= 128
        || m_grammar.extraIdentifierUnits.find(unit) != std::u16string::npos;
}

bool CLikeScanner::isWordUnit(char16_t unit) const
{
    return isIdentifierUnit(unit) || isDigit(unit);
}

std::ptrdiff_t CLikeScanner::wordEnd(std::ptrdiff_t position) const
{
    while (hasUnit(position) && isWordUnit(unitAt(position)))
        ++position;
    return position;
}

// A "." before a digit starts a number unless it follows something a member
// can be taken of (a name, a number, a closing bracket): "t.0" is a member.
bool CLikeScanner::startsNumberAtDot() const
{
    if (m_index == 0)
        return true;
    // Just the one unit before is examined: ".5" after a blank is a number even if a name stands
    // further left.
    const char16_t before = unitAt(m_index - 1);
    return !isIdentifierUnit(before) && !isDigit(before) && before != u')' && before != u']';
}




void CLikeScanner::addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end)
{
    // Empty ranges are dropped here, so callers need not check. Tokens arrive in scan order, which
    // keeps them sorted and without overlap.
    if (end > start)
        m_tokens.push_back({start, end, kind});
}

} // namespace vosk
