#include "Core/CodeEditor/SyntaxDocument.h"

#include <algorithm>
#include <utility>

namespace vosk {
namespace {

// Line i without its line feed; empty when it has no units. scratch holds
// the line when it is not one run of the text.
std::u16string_view lineText(SyntaxText text, const LineStartTable& lineStarts, std::ptrdiff_t line,
                             std::u16string& scratch)
{
    const std::ptrdiff_t start = lineStarts.startOf(line);
    const std::ptrdiff_t end =
        line + 1 < lineStarts.lineCount() ? lineStarts.startOf(line + 1) - 1 : std::ptrdiff_t(text.size());
    if (end <= start)
        return {};
    return text.range(std::size_t(start), std::size_t(end - start), scratch);
}

} // namespace

SyntaxDocument::SyntaxDocument(std::u16string_view text, std::shared_ptr<const SyntaxGrammar> grammar)
    : m_lineStarts(computeLineStarts(text), std::ptrdiff_t(text.size()))
    , m_grammar(std::move(grammar))
{
    if (!m_grammar) {
        resetWithoutGrammar();
        return;
    }
    std::vector<SyntaxState> states;
    std::vector<std::vector<SyntaxToken>> tokens;
    states.reserve(GapBuffer<SyntaxState>::capacityFor(std::size_t(lineCount()) + 1));
    tokens.reserve(GapBuffer<std::vector<SyntaxToken>>::capacityFor(std::size_t(lineCount())));
    states.push_back(SyntaxState::plain());
    std::u16string scratch;
    for (std::ptrdiff_t line = 0; line < lineCount(); ++line) {
        SyntaxGrammar::Line tokenized = m_grammar->tokenize(lineText(text, m_lineStarts, line, scratch), states.back());
        tokens.push_back(std::move(tokenized.tokens));
        states.push_back(std::move(tokenized.endState));
    }
    m_states = GapBuffer<SyntaxState>(std::move(states));
    m_tokens = GapBuffer<std::vector<SyntaxToken>>(std::move(tokens));
}

SyntaxDocument::ChangedLines SyntaxDocument::applyEdit(SyntaxText newText, std::ptrdiff_t location,
                                                       std::ptrdiff_t length, std::ptrdiff_t lineBudget)
{
    const std::ptrdiff_t oldLineCount = lineCount();
    const std::ptrdiff_t textLength = std::ptrdiff_t(newText.size());
    const std::ptrdiff_t editStart = std::clamp<std::ptrdiff_t>(location, 0, textLength);
    const std::ptrdiff_t editEnd = std::clamp<std::ptrdiff_t>(location + length, editStart, textLength);
    if (!moveLineStarts(newText, editStart, editEnd))
        m_lineStarts = LineStartTable(computeLineStarts(newText), textLength);
    // The lines before the edit are unchanged and so held by the old text
    // too; the bound only keeps a wrongly reported edit inside the old lines.
    const std::ptrdiff_t startLine = std::min(m_lineStarts.lineOf(editStart), oldLineCount - 1);
    const std::ptrdiff_t endLine = m_lineStarts.lineOf(editEnd);

    if (!m_grammar) {
        resetWithoutGrammar();
        return {startLine, std::max(endLine, startLine)};
    }
    return retokenize(newText, startLine, endLine, oldLineCount, lineBudget);
}

SyntaxDocument::ChangedLines SyntaxDocument::continueTokenizing(SyntaxText text, std::ptrdiff_t lineBudget)
{
    if (m_pendingLines.empty())
        return {0, -1};
    const std::ptrdiff_t line = m_pendingLines.front();
    return retokenize(text, line, line, lineCount(), lineBudget);
}

// Tokenizes from startLine down, at least through endLine, until a line
// ends in the state that the old line below it started with, or the budget
// is spent. Below the edit, new line i + 1 is old line i + 1 - delta.
SyntaxDocument::ChangedLines SyntaxDocument::retokenize(SyntaxText text, std::ptrdiff_t startLine,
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
    std::u16string scratch;
    for (std::ptrdiff_t line = startLine; line < newLineCount; ++line) {
        SyntaxGrammar::Line tokenized = m_grammar->tokenize(lineText(text, m_lineStarts, line, scratch), state);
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
    m_tokens.replace(std::size_t(startLine), std::size_t(firstReusedOldLine), std::move(newTokens));
    m_states.replace(std::size_t(startLine + 1), std::size_t(firstReusedOldLine + 1), std::move(newStates));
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

std::vector<std::ptrdiff_t> SyntaxDocument::computeLineStarts(SyntaxText text)
{
    std::vector<std::ptrdiff_t> starts{0};
    std::ptrdiff_t partStart = 0;
    for (const std::u16string_view part : {text.head(), text.tail()}) {
        for (std::size_t position = part.find(u'\n'); position != std::u16string_view::npos;
             position = part.find(u'\n', position + 1))
            starts.push_back(partStart + std::ptrdiff_t(position + 1));
        partStart += std::ptrdiff_t(part.size());
    }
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
bool SyntaxDocument::moveLineStarts(SyntaxText newText, std::ptrdiff_t editStart, std::ptrdiff_t editEnd)
{
    const std::ptrdiff_t lengthChange = std::ptrdiff_t(newText.size()) - m_lineStarts.textLength();
    const std::ptrdiff_t replacedEnd = editEnd - lengthChange;
    if (replacedEnd < editStart)
        return false;
    const std::ptrdiff_t firstReplaced = m_lineStarts.firstLineAfter(editStart);
    const std::ptrdiff_t firstMoved = m_lineStarts.firstLineAfter(replacedEnd);
    std::vector<std::ptrdiff_t> inserted;
    for (std::ptrdiff_t position = editStart; position < editEnd; ++position) {
        if (newText[std::size_t(position)] == u'\n')
            inserted.push_back(position + 1);
    }
    m_lineStarts.replace(firstReplaced, firstMoved, inserted, std::ptrdiff_t(newText.size()));
    return true;
}

// Every line is alike without a grammar, so the tables only grow or shrink
// at their gaps to the line count (an edit costs no pass over them).
void SyntaxDocument::resetWithoutGrammar()
{
    m_tokens.resizeAtGap(std::size_t(lineCount()), {});
    m_states.resizeAtGap(std::size_t(lineCount()) + 1, SyntaxState::plain());
}

} // namespace vosk
