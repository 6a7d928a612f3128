#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextBlock>

#include <optional>

namespace vosk {

// The code view's plain text layout, which its colouring tells when a
// change lies within one block. Qt reports new colours of a block as a
// change of the block's whole length, removed and added, and finds where
// a change ends by adding the two, so the colours of one line would clear
// and lay out again the lines below it and repaint the whole view; a typed
// character coloured as it goes in would be laid out twice. A change
// confined to a block is taken as that block's alone: laid out once, and
// only its rows repainted. While rows wrap within the layout's width, such
// a change keeps no account of the widest line: Qt's plain layout measures
// every block again whenever the line it found widest narrows (a character
// erased from it, say), but that width only sizes a horizontal scroll
// range that rows within the width never need. GUI thread only.
class CodeDocumentLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit CodeDocumentLayout(QTextDocument* document);

    // The next change the document reports touches only this block: its
    // colours, or its text without a line break added or removed. Told
    // before the block's colours are set, while its rows (if it has any)
    // still show how tall it was. A report that reaches past the block or
    // comes with another block count is taken as it is.
    void confineNextChangeTo(const QTextBlock& block);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct ConfinedChange {
        QTextBlock block;
        // The block's height and the width of its rows as last laid out,
        // when it had rows: the layout's width less its margins, since a
        // new width clears every block's rows.
        std::optional<qreal> height;
        qreal rowWidth = 0;
    };

    bool wrapsRowsWithin(qreal rowWidth) const;
    // Lays the block out again by itself when it stays as tall as it was
    // and so moves no other line; whether it did.
    bool relayOutInPlace(const ConfinedChange& change);
    void layOutRows(const QTextBlock& block, qreal rowWidth);

    std::optional<ConfinedChange> m_confinedChange;
    // The block count at the last change taken in.
    int m_blockCount;
};

} // namespace vosk
