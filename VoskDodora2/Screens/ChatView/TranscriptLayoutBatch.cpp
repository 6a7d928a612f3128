#include "Screens/ChatView/TranscriptLayoutBatch.h"

#include <QLayout>
#include <QWidget>

namespace vosk {
namespace {

// A held layout does not hear that a widget in it went: the widget's item
// stays behind, empty, and would be laid out.
void dropItemsOfGoneWidgets(QLayout* layout)
{
    for (int index = layout->count() - 1; index >= 0; --index) {
        QLayoutItem* item = layout->itemAt(index);
        if (QLayout* inner = item->layout())
            dropItemsOfGoneWidgets(inner);
        else if (!item->widget() && !item->spacerItem())
            delete layout->takeAt(index);
    }
}

} // namespace

TranscriptLayoutBatch::TranscriptLayoutBatch(QLayout* layout)
    : m_layout(layout)
{
}

TranscriptLayoutBatch::~TranscriptLayoutBatch()
{
    if (!m_holds || !m_layout)
        return;
    dropItemsOfGoneWidgets(m_layout);
    m_layout->setEnabled(true);
    // The pass each shown widget would have asked for, once; a column
    // hidden meanwhile is laid out when it is shown again.
    if (m_layout->parentWidget() && m_layout->parentWidget()->isVisible())
        m_layout->activate();
}

void TranscriptLayoutBatch::hold()
{
    // A hidden column is laid out when it is shown, not at its rows' shows.
    if (m_holds || !m_layout || !m_layout->isEnabled() || !m_layout->parentWidget()
        || !m_layout->parentWidget()->isVisible())
        return;
    m_holds = true;
    m_layout->setEnabled(false);
}

} // namespace vosk
