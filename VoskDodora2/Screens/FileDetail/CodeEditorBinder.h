#pragma once

#include "Core/CodeEditor/GapBuffer.h"
#include "Core/CodeEditor/SyntaxDocument.h"
#include "Views/Style/ColorScheme.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>

class QTextBlock;

namespace vosk {

class LineNumberedTextView;

// Keeps a text widget's colours in step with the syntax of its text. It
// holds a copy of the text (around a gap at the last edit, so that an edit
// costs no move of the rest) and its SyntaxDocument; each edit of the
// widget's document is applied to both, and only the lines the document reports as
// changed are coloured again. Colours live in each block's layout, so the
// blocks below an edit keep theirs. A block is coloured when it is shown:
// every block records the colouring generation it was coloured in, and a
// new appearance (light or dark) only starts a new generation, so the shown
// blocks are recoloured from the stored tokens and the rest as they scroll
// in, without tokenizing again. While an input method composes, edits are
// gathered and applied once the composition ends. An edit whose effect runs
// far down (a comment opened at the top of a long file) tokenizes a bounded
// number of lines at once, the shown ones among them, and the rest in later
// turns of the event loop, so that typing never holds the GUI thread for
// long. GUI thread only.
class CodeEditorBinder final : public QObject {
    Q_OBJECT

public:
    explicit CodeEditorBinder(LineNumberedTextView* view);

    // Takes a document for the widget's lines (for the whole text, or for
    // the first lines while the rest is still filled in) and colours the
    // shown lines from it.
    void setDocument(SyntaxDocument document);
    // From now on every edit of the widget is applied. text: the widget's
    // whole text with line feeds, which the document was made for.
    void followEdits(std::u16string text);
    // Edits are not followed until the next followEdits, and nothing is
    // coloured until the next setDocument (while the text is replaced from
    // outside).
    void suspend();
    bool isFollowing() const { return m_following; }
    // Colours the shown lines that are not coloured for the current
    // document and appearance (after lines were added, say).
    void colorShownBlocks();

    // A copy of the whole text.
    std::u16string text() const { return m_text.items(); }
    // Whether the text is units, without copying it.
    bool holdsText(std::u16string_view units) const;
    const SyntaxDocument& document() const { return m_document; }
    ColorScheme colorScheme() const { return m_scheme; }
    // How many times a block's colours were set, for tests and benchmarks.
    quint64 coloredBlockCount() const { return m_coloredBlockCount; }
    // The edited range waiting for a composition to end.
    struct PendingEdit {
        std::ptrdiff_t location = 0;
        std::ptrdiff_t length = 0;
        bool operator==(const PendingEdit&) const = default;
    };
    std::optional<PendingEdit> pendingEdit() const { return m_pendingEdit; }

signals:
    // The text was edited in the widget (after it was applied).
    void edited();

private:
    void contentsChanged(int position, int removed, int added);
    void markStale(int position, int added);
    static void markBlocksStale(QTextBlock first, const QTextBlock& last);
    // Whether the edit added a line break (or could not be copied as reported).
    bool copyEdit(int position, int removed, int added);
    void gatherEdit(std::ptrdiff_t location, std::ptrdiff_t length, std::ptrdiff_t lengthChange);
    // Whether an edit was applied (none while a composition goes on).
    bool applyPendingEdit();
    void colorEditedBlock(int position);
    void colorScrolledInBlocks();
    bool isComposing() const;
    void editFinished();
    void markLinesStale(std::ptrdiff_t first, std::ptrdiff_t last);
    void recolorLines(std::ptrdiff_t first, std::ptrdiff_t last);
    void colorBlock(QTextBlock& block);
    void appearanceChanged();
    void tokenizePendingSlice();
    SyntaxText syntaxText() const;

    LineNumberedTextView* m_view;
    GapBuffer<char16_t, std::u16string> m_text;
    SyntaxDocument m_document;
    ColorScheme m_scheme;
    std::optional<PendingEdit> m_pendingEdit;
    // Tokenizes the lines an edit left pending, a slice per turn.
    QTimer m_pendingLinesTimer;
    // Blocks whose recorded generation differs are coloured when shown.
    int m_generation = 1;
    bool m_hasDocument = false;
    bool m_following = false;
    bool m_coloring = false;
    // An edit marked lines stale; they are coloured once the widget's
    // document has finished taking it in.
    bool m_colorWhenEditFinished = false;
    quint64 m_coloredBlockCount = 0;
};

} // namespace vosk
