#include "Screens/FileDetail/CodeDocumentLayout.h"

#include <QTextDocument>

#include <utility>

namespace vosk {

CodeDocumentLayout::CodeDocumentLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void CodeDocumentLayout::confineNextChangeTo(const QTextBlock& block)
{
    m_confinedBlock = block;
}

void CodeDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const std::optional<QTextBlock> confined = std::exchange(m_confinedBlock, std::nullopt);
    const bool staysInBlock = confined && confined->isValid() && document()->blockCount() == m_blockCount
        && from >= confined->position() && from + charsAdded <= confined->position() + confined->length();
    if (staysInBlock)
        // Ends inside the block: Qt lays out that block alone.
        QPlainTextDocumentLayout::documentChanged(confined->position(), 0, confined->length());
    else
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_blockCount = document()->blockCount();
}

} // namespace vosk
