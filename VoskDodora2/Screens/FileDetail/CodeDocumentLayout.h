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
// only its rows repainted. GUI thread only.
class CodeDocumentLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit CodeDocumentLayout(QTextDocument* document);

    // The next change the document reports touches only this block: its
    // colours, or its text without a line break added or removed. A report
    // that reaches past the block or comes with another block count is
    // taken as it is.
    void confineNextChangeTo(const QTextBlock& block);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    std::optional<QTextBlock> m_confinedBlock;
    // The block count at the last change taken in.
    int m_blockCount;
};

} // namespace vosk
