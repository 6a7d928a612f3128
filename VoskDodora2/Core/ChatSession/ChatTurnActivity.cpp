/*
 * Stores what a running turn shows, each setter assigning before it signals so that a directly
 * connected slot reads the new value.
 */
#include "Core/ChatSession/ChatTurnActivity.h"

namespace vosk {

const ChatTurnActivity& ChatTurnActivity::idle()
{
    static const ChatTurnActivity activity;
    return activity;
}

void ChatTurnActivity::setProgressLog(std::vector<ToolActionLine> lines)
{
    m_progressLog = std::move(lines);
    emit progressLogChanged();
}

void ChatTurnActivity::setResponseStream(ChatResponseStream stream)
{
    m_responseStream = std::move(stream);
    emit responseStreamChanged();
}

} // namespace vosk
