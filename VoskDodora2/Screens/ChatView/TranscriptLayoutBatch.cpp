#include "Screens/ChatView/TranscriptLayoutBatch.h"

#include <QLayout>

namespace vosk {

TranscriptLayoutBatch::TranscriptLayoutBatch(QLayout* layout)
    : m_layout(layout)
{
}

TranscriptLayoutBatch::~TranscriptLayoutBatch()
{
    if (!m_holds || !m_layout)
        return;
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
