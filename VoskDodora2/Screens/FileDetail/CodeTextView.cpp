#include "Screens/FileDetail/CodeTextView.h"

#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/GapBuffer.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/LargeAllocations.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/FileDetail/CodeEditorBinder.h"
#include "Screens/FileDetail/CodeTextUnits.h"
#include "Screens/FileDetail/LineNumberedTextView.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

// The first slice holds a screen or two of code; later ones are sized so
// that each takes about fillSliceMilliseconds.
constexpr std::size_t firstSliceUnits = 32 * 1024;
constexpr std::size_t fewestSliceUnits = 4 * 1024;
constexpr std::size_t mostSliceUnits = 1024 * 1024;
constexpr qint64 fillSliceNanoseconds = 6'000'000;

// The end of a slice of about wanted units from start: just after a line
// feed, so that every slice adds whole lines, or the end of the text.
std::size_t sliceEnd(std::u16string_view text, std::size_t start, std::size_t wanted)
{
    const std::size_t roughEnd = std::min(text.size(), start + wanted);
    if (roughEnd == text.size())
        return roughEnd;
    const std::size_t lineFeed = text.find(u'\n', roughEnd);
    return lineFeed == std::u16string_view::npos ? text.size() : lineFeed + 1;
}

QString qStringOf(std::u16string_view units)
{
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

// When the widest line it knows of narrows, Qt's plain text layout looks
// at the layout of every block, making each one a block lacks: in a large
// file the first such keystroke would make them all at once. The blocks
// from first on are given theirs now, a slice at a time.
void makeLayoutsFrom(QTextBlock first)
{
    for (QTextBlock block = first; block.isValid(); block = block.next())
        block.layout();
}

// Qt keeps a document's text and its trees of blocks and of fragments in
// buffers that double as they fill. Once each is past the size that gets a
// mapping of its own (the text at 2 Mi units, each tree at some 60 thousand
// lines of code), it grows by moving pages, and the heap's free stretches
// may serve the line layouts again. Twice those, to be sure of it.
constexpr std::size_t heldUntilUnits = 2 * duzudevi::LargeAllocations::ownMappingBytes / sizeof(char16_t);
constexpr int heldUntilBlocks = 128 * 1024;

bool storesHaveOwnMappings(const QTextDocument& document, std::size_t filledUnits)
{
    return filledUnits >= heldUntilUnits && document.blockCount() >= heldUntilBlocks;
}

} // namespace

CodeTextView::CodeTextView(QWidget* parent) : QWidget(parent), m_textView(new LineNumberedTextView(this)), m_binder(new CodeEditorBinder(m_textView))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    m_textView->setReadOnly(true);
    connect(m_binder, &CodeEditorBinder::edited, this, &CodeTextView::textEdited);
}

QString CodeTextView::text() const
{
    return m_ready ? qStringOf(m_binder->text()) : m_fillingText;
}

void CodeTextView::setText(const QString& text, const CodeLanguage* language, std::optional<Highlighted> highlighted)
{
    const bool isShown = m_ready ? m_binder->holdsText(codeUnitsOf(text)) : codeUnitsOf(text) == codeUnitsOf(m_fillingText);
    if (m_generation > 0 && isShown)
        return;
    const std::uint64_t generation = ++m_generation;
    m_ready = false;
    m_binder->suspend();
    // The text is shared, not copied, here; the copy the binder keeps is
    // made a slice at a time as the slices go in.
    m_fillingText = text;
    m_filledText = std::u16string();
    m_filledText.reserve(GapBuffer<char16_t, std::u16string>::capacityFor(std::size_t(text.size())));
    m_filledUnits = 0;
    m_sliceUnits = firstSliceUnits;
    m_hasWholeDocument = false;
    updateReadOnly();
    m_textView->document()->setUndoRedoEnabled(false);
    // While the text goes in, the scroll range follows the line count. Else
    // the widget measures it from the last screenful of lines after every
    // slice, laying out (and shaping) the lines at the slice's end, which
    // then stay laid out and slow each later pass over all the lines.
    m_textView->setCenterOnScroll(true);
    m_textView->clear();
    // The layouts of the text cleared leave wide stretches free in the heap,
    // held (in place of the last text's hold) until the new text's stores
    // have outgrown them.
    m_heapStretchHold.emplace();
    const std::u16string_view newUnits = codeUnitsOf(text);
    m_textView->setExpectedLineCount(int(std::count(newUnits.begin(), newUnits.end(), u'\n')) + 1);

    std::shared_ptr<const SyntaxGrammar> grammar = language ? language->grammar : nullptr;
    if (highlighted && highlighted->text == text) {
        wholeDocumentMade(std::move(highlighted->document));
    } else {
        // The first lines are coloured from a document of their own, made
        // here at once; their tokens are those the whole document will have.
        // Even without a grammar the whole one is made on the worker: its
        // line starts are a pass over the whole text.
        const std::size_t firstEnd = sliceEnd(codeUnitsOf(m_fillingText), 0, firstSliceUnits);
        m_binder->setDocument(SyntaxDocument(codeUnitsOf(m_fillingText).substr(0, firstEnd), grammar));
        duzudevi::launchTask(this, QStringLiteral("highlight_code_text"),
                             [view = QPointer<CodeTextView>(this), text, grammar, generation] {
                                 return tokenize(view, text, grammar, generation);
                             });
    }
    fillNextSlice(generation);
}

QCoro::Task<> CodeTextView::tokenize(QPointer<CodeTextView> view, QString text, std::shared_ptr<const SyntaxGrammar> grammar,
                                     std::uint64_t generation)
{
    // Handed over behind a pointer: the future's result is a copy, and a
    // copy of a large document would cost the GUI thread what the worker
    // spared it.
    std::function<std::shared_ptr<SyntaxDocument>()> work = [text, grammar] {
        return std::make_shared<SyntaxDocument>(codeUnitsOf(text), grammar);
    };
    const std::shared_ptr<SyntaxDocument> document = co_await duzudevi::runInBackground(std::move(work));
    // A newer text replaced this one meanwhile: its document is dropped.
    if (view && view->m_generation == generation) {
        view->wholeDocumentMade(std::move(*document));
        view->finishIfComplete();
    }
}

void CodeTextView::wholeDocumentMade(SyntaxDocument document)
{
    m_hasWholeDocument = true;
    m_binder->setDocument(std::move(document));
}

void CodeTextView::fillNextSlice(std::uint64_t generation)
{
    if (generation != m_generation)
        return;
    const std::u16string_view units = codeUnitsOf(m_fillingText);
    const std::size_t end = sliceEnd(units, m_filledUnits, m_sliceUnits);
    QElapsedTimer timer;
    timer.start();
    const std::u16string_view slice = units.substr(m_filledUnits, end - m_filledUnits);
    QTextDocument* document = m_textView->document();
    const QTextBlock firstNewBlock = document->lastBlock();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(qStringOf(slice));
    makeLayoutsFrom(firstNewBlock);
    m_filledText.append(slice);
    const qint64 spent = std::max<qint64>(timer.nsecsElapsed(), 1);
    const double scale = std::clamp(double(fillSliceNanoseconds) / double(spent), 0.25, 4.0);
    m_sliceUnits = std::clamp(std::size_t(double(end - m_filledUnits) * scale), fewestSliceUnits, mostSliceUnits);
    if (m_filledUnits == 0) {
        m_textView->moveCursor(QTextCursor::Start);
        m_textView->verticalScrollBar()->setValue(0);
    }
    m_filledUnits = end;
    if (m_filledUnits == units.size() || storesHaveOwnMappings(*document, m_filledUnits))
        m_heapStretchHold.reset();
    m_binder->colorShownBlocks();
    if (m_filledUnits < units.size())
        QTimer::singleShot(0, this, [this, generation] { fillNextSlice(generation); });
    else
        finishIfComplete();
}

void CodeTextView::finishIfComplete()
{
    if (m_ready || m_filledUnits < std::size_t(m_fillingText.size()) || !m_hasWholeDocument)
        return;
    m_binder->followEdits(std::move(m_filledText));
    m_filledText.clear();
    m_fillingText.clear();
    m_ready = true;
    m_textView->setExpectedLineCount(0);
    m_textView->setCenterOnScroll(false);
    m_textView->document()->setUndoRedoEnabled(true);
    updateReadOnly();
    emit ready();
}

void CodeTextView::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    updateReadOnly();
    if (editable)
        QTimer::singleShot(0, this, [this] { placeCaretAtTopAndFocus(); });
    else
        m_textView->clearFocus();
}

void CodeTextView::setInputHeld(bool held)
{
    if (held == m_inputHeld)
        return;
    m_inputHeld = held;
    updateReadOnly();
}

void CodeTextView::updateReadOnly()
{
    m_textView->setReadOnly(!(m_editable && m_ready && !m_inputHeld));
}

void CodeTextView::placeCaretAtTopAndFocus()
{
    if (!m_editable)
        return;
    m_textView->setTextCursor(m_textView->cursorForPosition(QPoint(0, 0)));
    m_textView->setFocus();
}

} // namespace vosk
