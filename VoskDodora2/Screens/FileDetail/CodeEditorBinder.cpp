#include "Screens/FileDetail/CodeEditorBinder.h"

#include "Screens/FileDetail/CodeDocumentLayout.h"
#include "Screens/FileDetail/CodeTextUnits.h"
#include "Screens/FileDetail/CodeTokenColors.h"
#include "Screens/FileDetail/LineNumberedTextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace vosk {

namespace {

// A block that was never coloured, or whose colours are out of date.
constexpr int staleGeneration = 0;
// About a millisecond of tokenizing for an edit, several for each later
// slice of the lines it left pending.
constexpr std::ptrdiff_t editLineBudget = 2000;
constexpr std::ptrdiff_t pendingSliceLineBudget = 12000;

} // namespace

CodeEditorBinder::CodeEditorBinder(LineNumberedTextView* view)
    : QObject(view), m_view(view), m_document(std::u16string_view()), m_scheme(colorSchemeOf(view->palette()))
{
    connect(view->document(), &QTextDocument::contentsChange, this, &CodeEditorBinder::contentsChanged);
    connect(view->document(), &QTextDocument::contentsChanged, this, &CodeEditorBinder::editFinished);
    connect(view, &QPlainTextEdit::updateRequest, this, &CodeEditorBinder::colorScrolledInBlocks);
    connect(view, &LineNumberedTextView::appearanceChanged, this, &CodeEditorBinder::appearanceChanged);
    m_pendingLinesTimer.setSingleShot(true);
    m_pendingLinesTimer.setInterval(0);
    connect(&m_pendingLinesTimer, &QTimer::timeout, this, &CodeEditorBinder::tokenizePendingSlice);
}

void CodeEditorBinder::suspend()
{
    m_following = false;
    m_hasDocument = false;
    m_pendingEdit.reset();
    m_pendingLinesTimer.stop();
}

void CodeEditorBinder::setDocument(SyntaxDocument document)
{
    m_document = std::move(document);
    m_hasDocument = true;
    m_pendingLinesTimer.stop();
    ++m_generation;
    colorShownBlocks();
}

void CodeEditorBinder::followEdits(std::u16string text)
{
    m_text = GapBuffer<char16_t, std::u16string>(std::move(text));
    m_pendingEdit.reset();
    m_following = true;
}

void CodeEditorBinder::contentsChanged(int position, int removed, int added)
{
    if (m_coloring)
        return;
    if (!m_following) {
        // Text filled in from outside: the blocks it reached keep the mark of
        // their earlier colouring, which no longer fits them.
        markStale(position, added);
        return;
    }
    const auto lengthBefore = std::ptrdiff_t(m_text.size());
    const bool addedLineBreak = copyEdit(position, removed, added);
    const std::ptrdiff_t location = std::min<std::ptrdiff_t>(position, std::ptrdiff_t(m_text.size()));
    const std::ptrdiff_t length = std::min<std::ptrdiff_t>(added, std::ptrdiff_t(m_text.size()) - location);
    gatherEdit(location, length, std::ptrdiff_t(m_text.size()) - lengthBefore);
    if (applyPendingEdit() && !addedLineBreak)
        colorEditedBlock(position);
    emit edited();
}

void CodeEditorBinder::colorEditedBlock(int position)
{
    // The widget's layout takes the edit in right after this: coloured now
    // and confined to its block, the line is laid out once, as an edit of
    // an uncoloured text is. The layout checks that no line break went.
    QTextBlock block = m_view->document()->findBlock(position);
    if (block.isValid() && block.userState() != m_generation)
        colorBlock(block);
}

void CodeEditorBinder::markStale(int position, int added)
{
    QTextDocument* textDocument = m_view->document();
    markBlocksStale(textDocument->findBlock(position), textDocument->findBlock(position + added));
}

void CodeEditorBinder::markBlocksStale(QTextBlock first, const QTextBlock& last)
{
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        block.setUserState(staleGeneration);
        if (block == last)
            break;
    }
}

bool CodeEditorBinder::copyEdit(int position, int removed, int added)
{
    // The document reports ranges that may run into its final, implicit
    // block end, which the text does not hold.
    QTextDocument* textDocument = m_view->document();
    const int end = textDocument->characterCount() - 1;
    const int from = std::clamp(position, 0, end);
    const int to = std::clamp(position + added, from, end);
    QTextCursor inserted(textDocument);
    inserted.setPosition(from);
    inserted.setPosition(to, QTextCursor::KeepAnchor);
    const std::size_t start = std::min(std::size_t(from), m_text.size());
    const std::size_t count = std::min(std::size_t(std::max(removed, 0)), m_text.size() - start);
    std::u16string insertedUnits = lineFeedUnitsOf(inserted.selectedText());
    const bool addedLineBreak = insertedUnits.find(u'\n') != std::u16string::npos;
    m_text.replace(start, start + count, std::move(insertedUnits));
    if (std::ptrdiff_t(m_text.size()) != end) {
        // A report that does not add up (the whole text replaced at once, say)
        // is not trusted: the copy is taken again from the document.
        std::u16string units = lineFeedUnitsOf(textDocument->toRawText());
        units.resize(std::size_t(end));
        m_text = GapBuffer<char16_t, std::u16string>(std::move(units));
        return true;
    }
    return addedLineBreak;
}

void CodeEditorBinder::gatherEdit(std::ptrdiff_t location, std::ptrdiff_t length, std::ptrdiff_t lengthChange)
{
    if (!m_pendingEdit) {
        m_pendingEdit = PendingEdit{location, length};
        return;
    }
    std::ptrdiff_t oldEnd = m_pendingEdit->location + m_pendingEdit->length;
    if (oldEnd >= location)
        oldEnd += lengthChange;
    const std::ptrdiff_t newLocation = std::min(m_pendingEdit->location, location);
    const std::ptrdiff_t newEnd = std::max(location + length, oldEnd);
    m_pendingEdit = PendingEdit{newLocation, std::max<std::ptrdiff_t>(newEnd - newLocation, 0)};
}

bool CodeEditorBinder::isComposing() const
{
    const QTextLayout* layout = m_view->textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

bool CodeEditorBinder::applyPendingEdit()
{
    if (!m_pendingEdit || isComposing())
        return false;
    const PendingEdit edit = *m_pendingEdit;
    m_pendingEdit.reset();
    const SyntaxDocument::ChangedLines changed =
        m_document.applyEdit(syntaxText(), edit.location, edit.length, editLineBudget);
    // The widget's layout takes the edit in only after this: the shown
    // lines past the edited one are coloured once it has, each laid out
    // once then.
    markLinesStale(changed.first, changed.last);
    m_colorWhenEditFinished = true;
    if (m_document.hasPendingLines())
        m_pendingLinesTimer.start();
    return true;
}

void CodeEditorBinder::tokenizePendingSlice()
{
    if (!m_following || !m_document.hasPendingLines())
        return;
    const SyntaxDocument::ChangedLines changed = m_document.continueTokenizing(syntaxText(), pendingSliceLineBudget);
    recolorLines(changed.first, changed.last);
    if (m_document.hasPendingLines())
        m_pendingLinesTimer.start();
}

bool CodeEditorBinder::holdsText(std::u16string_view units) const
{
    const SyntaxText text = syntaxText();
    return units.size() == text.size() && units.substr(0, text.head().size()) == text.head()
        && units.substr(text.head().size()) == text.tail();
}

SyntaxText CodeEditorBinder::syntaxText() const
{
    const std::span<const char16_t> head = m_text.beforeGap();
    const std::span<const char16_t> tail = m_text.afterGap();
    return SyntaxText({head.data(), head.size()}, {tail.data(), tail.size()});
}

void CodeEditorBinder::editFinished()
{
    if (!m_colorWhenEditFinished || m_coloring)
        return;
    m_colorWhenEditFinished = false;
    colorShownBlocks();
}

void CodeEditorBinder::markLinesStale(std::ptrdiff_t first, std::ptrdiff_t last)
{
    QTextDocument* textDocument = m_view->document();
    markBlocksStale(textDocument->findBlockByNumber(int(first)), textDocument->findBlockByNumber(int(last)));
}

void CodeEditorBinder::recolorLines(std::ptrdiff_t first, std::ptrdiff_t last)
{
    markLinesStale(first, last);
    colorShownBlocks();
}

void CodeEditorBinder::colorScrolledInBlocks()
{
    // While the widget takes an edit in, the lines it changed are coloured
    // once it has.
    if (!m_colorWhenEditFinished)
        colorShownBlocks();
}

void CodeEditorBinder::colorShownBlocks()
{
    if (!m_hasDocument || m_coloring)
        return;
    for (LineNumberedTextView::ShownBlock& shown : m_view->shownBlocks()) {
        if (shown.block.userState() != m_generation)
            colorBlock(shown.block);
    }
}

void CodeEditorBinder::colorBlock(QTextBlock& block)
{
    const int line = block.blockNumber();
    QList<QTextLayout::FormatRange> ranges;
    if (line < m_document.lineCount()) {
        const std::ptrdiff_t length = block.length() - 1;
        for (const SyntaxToken& token : m_document.lineTokens(line)) {
            // A token that would reach past its line is left out.
            if (token.end > length || token.start >= token.end)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(token.start);
            range.length = int(token.end - token.start);
            range.format.setForeground(codeTokenColor(token.kind, m_scheme));
            ranges.append(range);
        }
    }
    m_coloring = true;
    // New colours change nothing of the lines below. Told before they are
    // set, which clears the block's rows.
    m_view->codeLayout()->confineNextChangeTo(block);
    block.layout()->setFormats(ranges);
    block.setUserState(m_generation);
    m_view->document()->markContentsDirty(block.position(), block.length());
    m_coloring = false;
    ++m_coloredBlockCount;
}

void CodeEditorBinder::appearanceChanged()
{
    const ColorScheme scheme = colorSchemeOf(m_view->palette());
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    ++m_generation;
    colorShownBlocks();
}

} // namespace vosk
