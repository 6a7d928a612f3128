#pragma once

#include "Core/CodeEditor/GapBuffer.h"
#include "Core/CodeEditor/LineStartTable.h"
#include "Core/CodeEditor/SyntaxGrammar.h"
#include "Core/CodeEditor/SyntaxText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vosk {

// The syntax of a whole text: where each line starts, the state at the
// start of every line and the tokens of every line. After an edit only the
// lines from the edit down to the first whose start state is as before are
// tokenized again. Positions are UTF-16 code units; only the line feed ends
// a line. The per-line tables keep a gap where they were edited last, so an
// edit costs the lines it tokenizes, not the length of the text (moving to
// another place costs the lines between). A plain value: made on any
// thread, changed by one at a time.
class SyntaxDocument {
public:
    // Both inclusive, in the new text.
    struct ChangedLines {
        std::ptrdiff_t first = 0;
        std::ptrdiff_t last = 0;
        bool operator==(const ChangedLines&) const = default;
    };

    // Without a grammar no line has tokens and every state is plain.
    explicit SyntaxDocument(std::u16string_view text, std::shared_ptr<const SyntaxGrammar> grammar = nullptr);

    // No bound on the lines an edit tokenizes again.
    static constexpr std::ptrdiff_t unboundedLines = PTRDIFF_MAX;

    // Brings the document up to date after its text changed. newText: the
    // whole text after the edit; location and length: the edited range in
    // it (the inserted text), clamped to the text. Answers the lines whose
    // tokens may differ from before.
    //
    // With a line budget at most that many lines are tokenized; where the
    // work would go on (an opened comment at the top of a long text), the
    // lines below keep their old tokens and are pending until
    // continueTokenizing reaches them, so that an editor can spread the
    // work over several turns. Later edits may come before that.
    ChangedLines applyEdit(SyntaxText newText, std::ptrdiff_t location, std::ptrdiff_t length,
                           std::ptrdiff_t lineBudget = unboundedLines);
    // Whether lines below an edit still wait for continueTokenizing.
    bool hasPendingLines() const { return !m_pendingLines.empty(); }
    // Tokenizes at most lineBudget lines from the first pending line on;
    // text: the whole current text. Answers the lines whose tokens may
    // differ from before (none without pending lines: first above last).
    ChangedLines continueTokenizing(SyntaxText text, std::ptrdiff_t lineBudget);

    // 0, then the offset after each line feed.
    static std::vector<std::ptrdiff_t> computeLineStarts(SyntaxText text);
    // The line that holds offset: the last whose start is not after it.
    static std::ptrdiff_t lineIndex(std::ptrdiff_t offset, const std::vector<std::ptrdiff_t>& lineStarts);

    std::ptrdiff_t lineCount() const { return m_lineStarts.lineCount(); }
    std::ptrdiff_t lineStart(std::ptrdiff_t line) const { return m_lineStarts.startOf(line); }
    const std::vector<SyntaxToken>& lineTokens(std::ptrdiff_t line) const { return m_tokens[std::size_t(line)]; }
    // Copies of the whole tables, each a pass over every line: for
    // comparing documents in tests, not for an editor's work.
    std::vector<std::ptrdiff_t> lineStarts() const { return m_lineStarts.starts(); }
    // One more than there are lines: entry i is the state at the start of
    // line i, the last the state after the last line.
    std::vector<SyntaxState> states() const { return m_states.items(); }
    std::vector<std::vector<SyntaxToken>> tokens() const { return m_tokens.items(); }
    const std::shared_ptr<const SyntaxGrammar>& grammar() const { return m_grammar; }

    bool operator==(const SyntaxDocument&) const = default;

private:
    bool moveLineStarts(SyntaxText newText, std::ptrdiff_t editStart, std::ptrdiff_t editEnd);
    ChangedLines retokenize(SyntaxText text, std::ptrdiff_t startLine, std::ptrdiff_t endLine,
                            std::ptrdiff_t oldLineCount, std::ptrdiff_t lineBudget);
    void movePendingLines(std::ptrdiff_t startLine, std::ptrdiff_t replacedOldEnd, std::ptrdiff_t delta);
    void resetWithoutGrammar();

    LineStartTable m_lineStarts;
    GapBuffer<SyntaxState> m_states;
    GapBuffer<std::vector<SyntaxToken>> m_tokens;
    std::shared_ptr<const SyntaxGrammar> m_grammar;
    // In order: lines whose start state was set by an edit that ran out of
    // budget, while their tokens (and those below) are still the old ones.
    std::vector<std::ptrdiff_t> m_pendingLines;
};

} // namespace vosk
