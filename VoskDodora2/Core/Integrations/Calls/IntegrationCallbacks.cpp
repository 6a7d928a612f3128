/*
 * Ties an integration call to its chat: questions from the server, progress lines and tool pages.
 * The handlers own copies of what they need, because the MCP client calls them later, when the
 * caller's arguments may be gone. Questions and analytics go by chatThreadID, while progress lines
 * and the tool view entry go by threadID.
 */
#include "Core/Integrations/Calls/IntegrationCallbacks.h"

#include "Storage/ChatModel.h"
#include "Conversation/ConversationEntry.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/ToolCalls/ToolLineUpdates.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Foundation/Date.h"
#include "Storage/ChatStore.h"

#include <QCoreApplication>

namespace vosk::IntegrationTools {

namespace {

// A coroutine of its own, so that the chat, integration and token live in its frame while the
// person thinks, whatever becomes of the handler that started it.
QCoro::Task<duzudevi::MCPElicitationResponse> askInChat(QString chatID, duzudevi::Integration integration,
                                                        duzudevi::MCPElicitation elicitation,
                                                        duzudevi::CancellationToken cancellation)
{
    co_return co_await IntegrationQuestionStore::shared().ask(std::move(chatID), integration.id, integration.name,
                                                              std::move(elicitation), std::move(cancellation));
}

void updateLine(const QString& threadID, const QString& invocationID, const QString& text)
{
    ToolLineUpdates::shared().post(threadID, invocationID, text);
}

} // namespace

duzudevi::MCPElicitationHandler questionHandler(ToolCallContext context, duzudevi::Integration integration,
                                                duzudevi::CancellationToken cancellation)
{
    return [chatID = context.chatThreadID, integration = std::move(integration),
            cancellation = std::move(cancellation)](duzudevi::MCPElicitation elicitation) {
        // The captures are copied, not moved, so the handler can serve several questions in one
        // call.
        return askInChat(chatID, integration, std::move(elicitation), cancellation);
    };
}

duzudevi::MCPConnection::ProgressHandler progressHandler(QString invocationID, QString prefix)
{
    return [invocationID = std::move(invocationID), prefix = std::move(prefix)](const QString& progress) {
        // Looked up anew for each progress text, since the call may have ended since the handler
        // was made.
        const std::optional<ToolCallContext> context = ToolCallThreads::context(invocationID);
        if (!context)
            return;
        // The chat's line is rewritten from the event loop; the call goes on meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [threadID = context->threadID, invocationID, text = prefix + progress] {
                // Runs after the handler has returned, so the line's text was put together
                // beforehand and captured by value.
                updateLine(threadID, invocationID, text);
            },
            Qt::QueuedConnection);
    };
}

void showToolView(const ToolCallContext& context, const duzudevi::ToolViewReference& reference,
                  const duzudevi::Integration& integration)
{
    const std::shared_ptr<duzudevi::ChatModel> chat = duzudevi::ChatStore::shared().model(context.threadID);
    if (!chat)
        return;
    // Comes before the analytics event, which is thus sent only for a chat that was found and
    // given the entry.
    chat->append(duzudevi::ConversationEntry::toolView(reference, duzudevi::Date::now()));
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationAppShown,
                                         IntegrationAnalytics::analyticsProperties(integration), context.chatThreadID);
}

} // namespace vosk::IntegrationTools
