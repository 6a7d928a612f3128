/*
 * Colours one line of markup as a state machine: scan picks a step by the current state, and the
 * step adds tokens, advances m_position and returns the next state. Text leads to a comment or a
 * tag, a tag's end leads back to text or into embedded script or style content, and that content's
 * closing tag is read from text again. A construct still open at the line's end becomes the end
 * state, from which the next line goes on. The tokens are moved out at the end, so a scanner
 * serves one scan.
 */
#include "Core/CodeEditor/MarkupScanner.h"

#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/SyntaxCodeUnits.h"

#include <algorithm>
#include <string>

namespace vosk {
namespace {

using namespace syntax_units;

constexpr std::u16string_view markupCommentOpen = u"<!--";
constexpr std::u16string_view markupCommentClose = u"-->";

bool isTagNameUnit(char16_t unit)
{
    return isDigit(unit) || isAsciiLetter(unit) || unit == u'-' || unit == u'.' || unit == u':' || unit == u'_'
        || unit >= 128;
}

std::u16string asciiLowerCased(std::u16string_view text)
{
    std::u16string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLowered);
    return lowered;
}

} // namespace

// Keeps a reference to the grammar and a view of the line, so both must outlive the scanner.
MarkupScanner::MarkupScanner(const MarkupGrammar& grammar, std::u16string_view line)
    : m_grammar(grammar)
    , m_line(line)
{
}

SyntaxGrammar::Line MarkupScanner::scan(SyntaxState state)
{
    while (true) {
        Step step;
        if (const auto* embedded = state.as<SyntaxState::Embedded>())
            step = scanEmbedded(*embedded);
        else if (state.as<SyntaxState::MarkupComment>())
            step = scanComment();
        else if (const auto* value = state.as<SyntaxState::MarkupAttributeValue>())
            step = scanAttributeValue(*value);
        else if (const auto* tag = state.as<SyntaxState::MarkupTag>())
            step = scanInsideTag(tag->name);
        else
            step = scanText();
        if (step.endsLine)
            return {std::move(m_tokens), std::move(step.state)};
        state = std::move(step.state);
    }
}

MarkupScanner::Step MarkupScanner::scanEmbedded(const SyntaxState::Embedded& embedded)
{
    // The closing tag is looked for before the inner grammar runs, so one inside a script string
    // ends the script too: in var s = "</script>" the content stops right after the quote.
    const std::ptrdiff_t closing = foldedFind(embedded.closingTag, m_position);
    const std::ptrdiff_t segmentEnd = closing < 0 ? length() : closing;
    SyntaxState inner = *embedded.inner;
    const CodeLanguage* language = CodeLanguage::withID(embedded.languageID);
    // With an unknown language or no content here, no tokens are added and the inner state passes
    // on unchanged.
    if (language && segmentEnd > m_position) {
        const std::u16string_view segment =
            m_line.substr(std::size_t(m_position), std::size_t(segmentEnd - m_position));
        SyntaxGrammar::Line content = language->grammar->tokenize(segment, inner);
        // The inner grammar counts from the segment's start: after "<script>" at the start of the
        // line, its token [0, 3) becomes [8, 11).
        for (const SyntaxToken& token : content.tokens)
            m_tokens.push_back({token.start + m_position, token.end + m_position, token.kind});
        inner = std::move(content.endState);
    }
    if (closing < 0)
        return {SyntaxState::embedded(embedded.languageID, embedded.closingTag, std::move(inner)), true};
    // The end tag itself is coloured as a tag from plain text.
    m_position = closing;
    // The inner state is dropped, so a string left open in the script does not outlive it.
    return {SyntaxState::plain()};
}

MarkupScanner::Step MarkupScanner::scanComment()
{
    const std::ptrdiff_t close = findFrom(m_line, markupCommentClose, m_position);
    if (close < 0) {
        addToken(SyntaxTokenKind::comment, m_position, length());
        return {SyntaxState::markupComment(), true};
    }
    const std::ptrdiff_t end = close + std::ptrdiff_t(markupCommentClose.size());
    addToken(SyntaxTokenKind::comment, m_position, end);
    m_position = end;
    return {SyntaxState::plain()};
}

MarkupScanner::Step MarkupScanner::scanAttributeValue(const SyntaxState::MarkupAttributeValue& value)
{
    // scanInsideTag enters this state only when a line ends inside a quoted value, so the string
    // goes on from the start of the next line. The state keeps the quote because the other kind of
    // quote does not end the value.
    const std::ptrdiff_t quote = findFrom(m_line, std::u16string_view(&value.quote, 1), m_position);
    if (quote < 0) {
        addToken(SyntaxTokenKind::string, m_position, length());
        return {SyntaxState::markupAttributeValue(value.tag, value.quote), true};
    }
    addToken(SyntaxTokenKind::string, m_position, quote + 1);
    m_position = quote + 1;
    return {SyntaxState::markupTag(value.tag)};
}

MarkupScanner::Step MarkupScanner::scanText()
{
    while (true) {
        const std::ptrdiff_t open = findFrom(m_line, u"<", m_position);
        if (open < 0)
            return {SyntaxState::plain(), true};
        if (matchesAt(m_line, open, markupCommentOpen)) {
            // The search for the close starts at the "<", so "<!-->" is a
            // whole comment.
            m_position = open;
            return {SyntaxState::markupComment()};
        }
        if (!hasUnit(open + 1))
            return {SyntaxState::plain(), true};
        const char16_t marker = unitAt(open + 1);
        std::ptrdiff_t nameStart;
        if (isAsciiLetter(marker))
            nameStart = open + 1;
        else if (marker == u'!' || marker == u'?' || marker == u'/')
            nameStart = open + 2;
        else {
            // In "a < b" the "<" opens no tag, so the search goes on behind it.
            m_position = open + 1;
            continue;
        }
        std::ptrdiff_t nameEnd = nameStart;
        while (hasUnit(nameEnd) && isTagNameUnit(unitAt(nameEnd)))
            ++nameEnd;
        addToken(SyntaxTokenKind::tag, open, nameEnd);
        std::u16string name(m_line.substr(std::size_t(nameStart), std::size_t(nameEnd - nameStart)));
        // The slash stays in the name so that the ">" of "</script>" finds "/script" in
        // stateAfterStartTag and does not open a new script.
        if (marker == u'/')
            name.insert(name.begin(), u'/');
        m_position = nameEnd;
        return {SyntaxState::markupTag(std::move(name))};
    }
}

MarkupScanner::Step MarkupScanner::scanInsideTag(const std::u16string& name)
{
    while (true) {
        // Each pass returns or takes at least one unit, so the loop ends.
        m_position = skipBlanks(m_line, m_position);
        if (!hasUnit(m_position))
            return {SyntaxState::markupTag(name), true};
        const char16_t unit = unitAt(m_position);
        if (unit == u'>') {
            addToken(SyntaxTokenKind::tag, m_position, m_position + 1);
            ++m_position;
            return {stateAfterStartTag(name)};
        }
        if (unit == u'"' || unit == u'\'') {
            const std::ptrdiff_t close = findFrom(m_line, std::u16string_view(&unit, 1), m_position + 1);
            if (close < 0) {
                addToken(SyntaxTokenKind::string, m_position, length());
                return {SyntaxState::markupAttributeValue(name, unit), true};
            }
            addToken(SyntaxTokenKind::string, m_position, close + 1);
            m_position = close + 1;
            continue;
        }
        if (unit == u'=') {
            // The sign gets no token; followsEqualsSign looks back for it when the next unquoted
            // run is coloured.
            ++m_position;
            continue;
        }
        if ((unit == u'/' || unit == u'?') && hasUnit(m_position + 1) && unitAt(m_position + 1) == u'>') {
            // A self-closing script or style element embeds nothing.
            addToken(SyntaxTokenKind::tag, m_position, m_position + 2);
            m_position += 2;
            return {SyntaxState::plain()};
        }
        const std::ptrdiff_t end = attributeEnd(m_position);
        // In "<a href=x y>" href is an attribute name, x a string because "=" stands before it,
        // and y a name again.
        addToken(followsEqualsSign(m_position) ? SyntaxTokenKind::string : SyntaxTokenKind::attributeName, m_position,
             end);
        m_position = end;
    }
}

// An attribute name or unquoted value runs until a blank, a quote, "=",
// ">" or a "/" right before ">", and takes at least one unit.
std::ptrdiff_t MarkupScanner::attributeEnd(std::ptrdiff_t start) const
{
    std::ptrdiff_t end = start + 1;
    while (hasUnit(end)) {
        const char16_t unit = unitAt(end);
        // Stopping before "/>" leaves both units for scanInsideTag to see together, while a slash
        // elsewhere stays in the run: "a/b/>" gives "a/b".
        const bool closesTag = unit == u'/' && hasUnit(end + 1) && unitAt(end + 1) == u'>';
        if (isBlank(unit) || unit == u'"' || unit == u'\'' || unit == u'=' || unit == u'>' || closesTag)
            break;
        ++end;
    }
    return end;
}

bool MarkupScanner::followsEqualsSign(std::ptrdiff_t position) const
{
    // Blanks are skipped so that x in "href = x" counts as a value. Without any other unit before
    // position the answer is false.
    std::ptrdiff_t before = position - 1;
    while (before >= 0 && isBlank(unitAt(before)))
        --before;
    return before >= 0 && unitAt(before) == u'=';
}

SyntaxState MarkupScanner::stateAfterStartTag(const std::u16string& name) const
{
    if (!m_grammar.embedsScriptsAndStyles)
        return SyntaxState::plain();
    // Tag names match in any ASCII case. The closing tags below must be lower case, as foldedFind
    // folds only the line, and they leave out ">" so that "</script >" matches too.
    const std::u16string lowered = asciiLowerCased(name);
    if (lowered == u"script")
        return SyntaxState::embedded(u"javascript", u"</script", SyntaxState::plain());
    if (lowered == u"style")
        return SyntaxState::embedded(u"css", u"</style", SyntaxState::plain());
    return SyntaxState::plain();
}

// Where a lower-case needle first stands at or after from, with the line's
// ASCII letters compared as lower case; -1 when nowhere.
std::ptrdiff_t MarkupScanner::foldedFind(std::u16string_view lowerCasedNeedle, std::ptrdiff_t from) const
{
    // An empty needle would match at once and end the embedded content where it starts.
    if (lowerCasedNeedle.empty())
        return -1;
    const auto matchesHere = [&](std::ptrdiff_t start) {
        for (std::size_t offset = 0; offset < lowerCasedNeedle.size(); ++offset) {
            if (asciiLowered(unitAt(start + std::ptrdiff_t(offset))) != lowerCasedNeedle[offset])
                return false;
        }
        return true;
    };
    // Keeps matchesHere inside the line: with 10 units and the 8 of "</script" the last start is
    // 2. For a line shorter than the needle it is negative and the loop does not run.
    const std::ptrdiff_t lastStart = length() - std::ptrdiff_t(lowerCasedNeedle.size());
    for (std::ptrdiff_t start = from; start <= lastStart; ++start) {
        if (matchesHere(start))
            return start;
    }
    return -1;
}




void MarkupScanner::addToken(SyntaxTokenKind kind, std::ptrdiff_t start, std::ptrdiff_t end)
{
    // Empty ranges are dropped here, so callers need no check of their own, as for an empty line
    // inside a comment.
    if (end > start)
        m_tokens.push_back({start, end, kind});
}

} // namespace vosk
