/*
 * Adds the project's roadmap to the text that a prompt sends to the model. What is added depends
 * on whether the project has had a request before, so roadmapContext has to run before the new
 * prompt is appended to the chat. Without a project folder the text passes through unchanged.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Storage/ChatModel.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapPrompts.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Storage/ChatStore.h"

#include <algorithm>

namespace vosk {

QString ChatViewModel::roadmapContext(const QString& modelText, const QString& personText)
{
    const std::optional<QString> folder = roadmapProjectFolder();
    if (!folder)
        return modelText;
    const Roadmap roadmap = RoadmapStore(*folder).read();
    const bool isFirstRequest = roadmap.items.empty() && isFirstRequestInProject();
    const bool isShortBrief = isFirstRequest && !promptIsDetailed(personText);
    return modelText + roadmapHeader() + roadmapPromptBlock(roadmap, isFirstRequest, isShortBrief);
}

QString ChatViewModel::roadmapHeader()
{
    return QStringLiteral("\n\n---\nFrom the app, not the user: the project's roadmap as this request starts.\n");
}

// Another chat counts only when it has content, so empty threads in the project do not end the
// first-request state. The current thread is left out because its own entries were already
// checked.
bool ChatViewModel::isFirstRequestInProject() const
{
    if (m_chat->entryCount() > 0)
        return false;
    const std::optional<QString> projectID = m_chat->projectID();
    if (!projectID)
        return true;
    auto& chats = duzudevi::ChatStore::shared();
    const std::vector<duzudevi::ChatThread> threads = chats.threadsInProject(projectID);
    return std::none_of(threads.begin(), threads.end(), [this, &chats](const duzudevi::ChatThread& thread) {
        return thread.id != m_threadID && chats.hasContent(thread.id);
    });
}

void ChatViewModel::discardRoadmapTurnStart()
{
    RoadmapTranscript::shared().endTurn(m_threadID);
}

} // namespace vosk
