#include "Screens/ChatView/EndedTurnNote.h"

#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/StreamedTextEntry.h"

#include <QVBoxLayout>

namespace vosk {

EndedTurnNote::EndedTurnNote(QWidget* parent)
    : QWidget(parent)
    , m_line(new StreamedTextEntry(text, this))
{
    auto* layout = new QVBoxLayout(this);
    // Lined up with the activity log's lines, which it stands in for.
    layout->setContentsMargins(AgentActivityView::leadingPadding, 0, 0, 0);
    layout->addWidget(m_line);
}

} // namespace vosk
