#include "Screens/FileDetail/CodeDocumentLayout.h"

#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <utility>

namespace vosk {

CodeDocumentLayout::CodeDocumentLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void CodeDocumentLayout::confineNextChangeTo(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    ConfinedChange change{block, std::nullopt};
    if (layout && layout->lineCount() > 0) {
        change.height = layout->boundingRect().height();
        change.rowWidth = layout->lineAt(0).width();
    }
    m_confinedChange = change;
}

void CodeDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const std::optional<ConfinedChange> confined = std::exchange(m_confinedChange, std::nullopt);
    const QTextBlock block = confined ? confined->block : QTextBlock();
    const bool staysInBlock = block.isValid() && document()->blockCount() == m_blockCount
        && from >= block.position() && from + charsAdded <= block.position() + block.length();
    if (!staysInBlock)
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    else if (!relayOutInPlace(*confined))
        // Ends inside the block: Qt lays out that block alone.
        QPlainTextDocumentLayout::documentChanged(block.position(), 0, block.length());
    m_blockCount = document()->blockCount();
}

// Rows that may break anywhere never reach past their width, unless the
// layout was given none (Qt then lays rows out as wide as an int).
bool CodeDocumentLayout::wrapsRowsWithin(qreal rowWidth) const
{
    const QTextOption option = document()->defaultTextOption();
    const bool breaksAnywhere =
        option.wrapMode() == QTextOption::WrapAnywhere || option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    return breaksAnywhere && rowWidth < QWIDGETSIZE_MAX
        && !(option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators);
}

bool CodeDocumentLayout::relayOutInPlace(const ConfinedChange& change)
{
    if (!change.height || !change.block.isVisible() || !wrapsRowsWithin(change.rowWidth))
        return false;
    QTextLayout* layout = change.block.layout();
    layOutRows(change.block, change.rowWidth);
    if (layout->lineCount() != change.block.lineCount() || layout->boundingRect().height() != *change.height) {
        // Taller or shorter: Qt's own path moves the lines below.
        layout->clearLayout();
        return false;
    }
    emit updateBlock(change.block);
    return true;
}

// The rows as Qt's plain layout makes them: the document's text option,
// rows inside the margins, each below the one before.
void CodeDocumentLayout::layOutRows(const QTextBlock& block, qreal rowWidth)
{
    const qreal margin = document()->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(document()->defaultTextOption());
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(rowWidth);
        row.setPosition(QPointF(margin, height));
        height += row.height();
        if (row.leading() < 0)
            height += std::ceil(row.leading());
    }
    layout->endLayout();
}

} // namespace vosk
