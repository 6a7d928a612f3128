/*
 * Returns the model text unchanged, adding no roadmap context; discarding a turn start does
 * nothing.
 */
#include "ChatSession/ChatViewModel.h"

namespace vosk {

QString ChatViewModel::roadmapContext(const QString& modelText, const QString&)
{
    return modelText;
}

void ChatViewModel::discardRoadmapTurnStart()
{
}

} // namespace vosk
