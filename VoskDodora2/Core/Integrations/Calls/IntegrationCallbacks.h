#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Conversation/ToolViewReference.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/Integration.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPMessageHandlers.h"

#include <QString>

// The chat-side handlers an integration call hands to the MCP client or
// keeps for itself: a server's questions, its progress and a tool's page
// belong to the chat the call came from.
namespace vosk::IntegrationTools {

// Puts a server's question to the person through the shared question
// store, in the chat the person sees, and gives the answer back unchanged;
// the call's cancellation withdraws it. GUI thread.
duzudevi::MCPElicitationHandler questionHandler(ToolCallContext context, duzudevi::Integration integration,
                                                duzudevi::CancellationToken cancellation);

// Shows the prefix and each progress text as the call's line in its chat;
// returns at once. A call the tool dispatch no longer knows, or a chat the
// chat store does not hold, changes nothing.
duzudevi::MCPConnection::ProgressHandler progressHandler(QString invocationID, QString prefix);

// GUI thread: appends the tool view entry, stamped now, to the chat's
// history and sends "integration_app_shown"; a chat the chat store cannot
// give is left alone.
void showToolView(const ToolCallContext& context, const duzudevi::ToolViewReference& reference,
                  const duzudevi::Integration& integration);

} // namespace vosk::IntegrationTools
