#include "Core/CodeEditor/SyntaxDocument.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vosk {
namespace {

// Line i without its line feed; empty when it has no units.
std::u16string_view lineText(std::u16string_view text, const std::vector<std::ptrdiff_t>& lineStarts,
                             std::ptrdiff_t line)
{
    const std::ptrdiff_t start = lineStarts[std::size_t(line)];
    const std::ptrdiff_t end = std::size_t(line + 1) < lineStarts.size() ? lineStarts[std::size_t(line + 1)] - 1
                                                                         : std::ptrdiff_t(text.size());
    if (end <= start)
        return {};
    return text.substr(std::size_t(start), std::size_t(end - start));
}

// Puts replacement in the place of items [from, to), moving what follows
// only when the count changes.
template <typename Item>
void replaceRange(std::vector<Item>& items, std::size_t from, std::size_t to, std::vector<Item>&& replacement)
{
    const std::size_t replaced = to - from;
    const std::size_t common = std::min(replaced, replacement.size());
    std::move(replacement.begin(), replacement.begin() + std::ptrdiff_t(common), items.begin() + std::ptrdiff_t(from));
    if (replacement.size() > replaced)
        items.insert(items.begin() + std::ptrdiff_t(from + common),
                     std::make_move_iterator(replacement.begin() + std::ptrdiff_t(common)),
                     std::make_move_iterator(replacement.end()));
    else
        items.erase(items.begin() + std::ptrdiff_t(from + common), items.begin() + std::ptrdiff_t(to));
}

} // namespace

SyntaxDocument::SyntaxDocument(std::u16string_view text, std::shared_ptr<const SyntaxGrammar> grammar)
    : m_textLength(std::ptrdiff_t(text.size()))
    , m_lineStarts(computeLineStarts(text))
    , m_grammar(std::move(grammar))
{
    if (!m_grammar) {
        resetWithoutGrammar();
        return;
    }
    m_states.reserve(m_lineStarts.size() + 1);
    m_tokens.reserve(m_lineStarts.size());
    m_states.push_back(SyntaxState::plain());
    for (std::ptrdiff_t line = 0; line < lineCount(); ++line) {
        SyntaxGrammar::Line tokenized = m_grammar->tokenize(lineText(text, m_lineStarts, line), m_states.back());
        m_tokens.push_back(std::move(tokenized.tokens));
        m_states.push_back(std::move(tokenized.endState));
    }
}

SyntaxDocument::ChangedLines SyntaxDocument::applyEdit(std::u16string_view newText, std::ptrdiff_t location,
                                                       std::ptrdiff_t length, std::ptrdiff_t lineBudget)
{
    const std::ptrdiff_t oldLineCount = lineCount();
    const std::ptrdiff_t textLength = std::ptrdiff_t(newText.size());
    const std::ptrdiff_t editStart = std::clamp<std::ptrdiff_t>(location, 0, textLength);
    const std::ptrdiff_t editEnd = std::clamp<std::ptrdiff_t>(location + length, editStart, textLength);
    if (!moveLineStarts(newText, editStart, editEnd))
        m_lineStarts = computeLineStarts(newText);
    m_textLength = textLength;
    // The lines before the edit are unchanged and so held by the old text
    // too; the bound only keeps a wrongly reported edit inside the old lines.
    const std::ptrdiff_t startLine = std::min(lineIndex(editStart, m_lineStarts), oldLineCount - 1);
    const std::ptrdiff_t endLine = lineIndex(editEnd, m_lineStarts);

    if (!m_grammar) {
        resetWithoutGrammar();
        return {startLine, std::max(endLine, startLine)};
    }
    return retokenize(newText, startLine, endLine, oldLineCount, lineBudget);
}

SyntaxDocument::ChangedLines SyntaxDocument::continueTokenizing(std::u16string_view text, std::ptrdiff_t lineBudget)
{
    if (m_pendingLines.empty())
        return {0, -1};
    const std::ptrdiff_t line = m_pendingLines.front();
    return retokenize(text, line, line, lineCount(), lineBudget);
}

// Tokenizes from startLine down, at least through endLine, until a line
// ends in the state that the old line below it started with, or the budget
// is spent. Below the edit, new line i + 1 is old line i + 1 - delta.
SyntaxDocument::ChangedLines SyntaxDocument::retokenize(std::u16string_view text, std::ptrdiff_t startLine,
                                                        std::ptrdiff_t endLine, std::ptrdiff_t oldLineCount,
                                                        std::ptrdiff_t lineBudget)
{
    const std::ptrdiff_t newLineCount = lineCount();
    const std::ptrdiff_t delta = newLineCount - oldLineCount;
    std::vector<std::vector<SyntaxToken>> newTokens;
    std::vector<SyntaxState> newStates;
    SyntaxState state = m_states[std::size_t(startLine)];
    std::ptrdiff_t lastChangedLine = newLineCount - 1;
    std::ptrdiff_t firstReusedOldLine = oldLineCount;
    bool budgetSpent = false;
    for (std::ptrdiff_t line = startLine; line < newLineCount; ++line) {
        SyntaxGrammar::Line tokenized = m_grammar->tokenize(lineText(text, m_lineStarts, line), state);
        newTokens.push_back(std::move(tokenized.tokens));
        state = std::move(tokenized.endState);
        newStates.push_back(state);
        if (line < endLine)
            continue;
        const std::ptrdiff_t oldLine = line + 1 - delta;
        const bool matchesBelow = oldLine > 0 && oldLine <= oldLineCount && m_states[std::size_t(oldLine)] == state;
        budgetSpent = !matchesBelow && oldLine > 0 && oldLine < oldLineCount && line + 1 < newLineCount
            && line - startLine + 1 >= lineBudget;
        if (matchesBelow || budgetSpent) {
            // Every line below starts as it did, so it tokenizes as it did;
            // or the rest waits, from the state now set for it.
            lastChangedLine = line;
            firstReusedOldLine = oldLine;
            break;
        }
    }
    replaceRange(m_tokens, std::size_t(startLine), std::size_t(firstReusedOldLine), std::move(newTokens));
    replaceRange(m_states, std::size_t(startLine + 1), std::size_t(firstReusedOldLine + 1), std::move(newStates));
    movePendingLines(startLine, firstReusedOldLine, delta);
    if (budgetSpent) {
        const std::ptrdiff_t pendingLine = lastChangedLine + 1;
        const auto place = std::lower_bound(m_pendingLines.begin(), m_pendingLines.end(), pendingLine);
        if (place == m_pendingLines.end() || *place != pendingLine)
            m_pendingLines.insert(place, pendingLine);
    }
    return {startLine, std::min(lastChangedLine, newLineCount - 1)};
}

// Pending lines that were tokenized again are pending no more; those from
// the first old line kept on move with it.
void SyntaxDocument::movePendingLines(std::ptrdiff_t startLine, std::ptrdiff_t replacedOldEnd, std::ptrdiff_t delta)
{
    std::vector<std::ptrdiff_t> moved;
    for (const std::ptrdiff_t line : m_pendingLines) {
        if (line < startLine)
            moved.push_back(line);
        else if (line >= replacedOldEnd && line + delta < lineCount())
            moved.push_back(line + delta);
    }
    m_pendingLines = std::move(moved);
}

std::vector<std::ptrdiff_t> SyntaxDocument::computeLineStarts(std::u16string_view text)
{
    std::vector<std::ptrdiff_t> starts{0};
    for (std::size_t position = text.find(u'\n'); position != std::u16string_view::npos;
         position = text.find(u'\n', position + 1))
        starts.push_back(std::ptrdiff_t(position + 1));
    return starts;
}

std::ptrdiff_t SyntaxDocument::lineIndex(std::ptrdiff_t offset, const std::vector<std::ptrdiff_t>& lineStarts)
{
    if (lineStarts.size() < 2)
        return 0;
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return std::max<std::ptrdiff_t>(std::ptrdiff_t(after - lineStarts.begin()) - 1, 0);
}

// The line starts of the new text from the old ones without a pass over the
// whole text: those up to the edit stay, the edited range brings its own
// line feeds, and those after the range it replaced move by the change in
// length. False when the edit cannot have turned the old text into the new
// one (the range it replaced would end before it starts); the starts are
// then left for a full pass.
bool SyntaxDocument::moveLineStarts(std::u16string_view newText, std::ptrdiff_t editStart, std::ptrdiff_t editEnd)
{
    const std::ptrdiff_t lengthChange = std::ptrdiff_t(newText.size()) - m_textLength;
    const std::ptrdiff_t replacedEnd = editEnd - lengthChange;
    if (replacedEnd < editStart)
        return false;
    const auto firstReplaced = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), editStart);
    const auto firstMoved = std::upper_bound(firstReplaced, m_lineStarts.end(), replacedEnd);
    for (auto start = firstMoved; start != m_lineStarts.end(); ++start)
        *start += lengthChange;
    std::vector<std::ptrdiff_t> inserted;
    for (std::ptrdiff_t position = editStart; position < editEnd; ++position) {
        if (newText[std::size_t(position)] == u'\n')
            inserted.push_back(position + 1);
    }
    const std::size_t from = std::size_t(firstReplaced - m_lineStarts.begin());
    replaceRange(m_lineStarts, from, std::size_t(firstMoved - m_lineStarts.begin()), std::move(inserted));
    return true;
}

// Every line is alike without a grammar, so the arrays only grow or shrink
// at their ends to the line count (an edit costs no pass over them).
void SyntaxDocument::resetWithoutGrammar()
{
    m_tokens.resize(m_lineStarts.size());
    m_states.resize(m_lineStarts.size() + 1, SyntaxState::plain());
}

} // namespace vosk
