#pragma once

#include "Json/Json.h"
#include "Providers/AIProvider.h"
#include "Storage/AgentScope.h"
#include "WireFormats/DeferredToolGroup.h"
#include "WireFormats/ToolLoading.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// What the request of a round is built from: the loop's connection settings
// and its state when the round starts. Every wire format builds its request
// from these alone, anew for each round and for each rebuild after a retry.
struct RoundRequestInputs {
    QString baseURL;
    QString apiKey;
    // Set after each format's own headers, replacing those of the same name.
    QMap<QString, QString> extraHeaders;
    AIProvider provider = AIProvider::openAI;
    QString model;
    // The output-token limit.
    qint64 maxApiTokens = 0;
    QString traceID;
    qint64 round = 0;

    // Content blocks of kind "text".
    Json systemPrompt = Json::array();
    // Tool definitions: "name", "description", "input_schema".
    std::vector<Json> tools;
    ToolLoading toolLoading = ToolLoading::upFront;
    // Empty when tools load up front.
    std::vector<DeferredToolGroup> deferredTools;
    // The conversation in the loop's message model (LoopMessages.h).
    std::vector<Json> messages;
    // The loop only summarises a conversation: tools are listed but not chosen.
    bool isCompactionRun = false;

    std::optional<QString> conversationID;
    std::optional<AgentScope> scope;
    // The ChatGPT backend's turn state, taken from the request's first answer.
    std::optional<QString> codexTurnState;

    // Stays the same for one conversation (ProviderSessionID.h).
    QString sessionID() const;
    // The base URL is exactly the ChatGPT backend's: a prefix, a trailing
    // slash or another case does not count.
    bool isChatGPTBackend() const;
    bool isHostedProvider() const { return provider != AIProvider::openAI; }

    // The body as compact JSON with sorted keys; none, after the error event
    // failureMessage, when it cannot be written (the request then goes
    // without a body).
    std::optional<QByteArray> serializedBody(const Json& body, const QString& failureMessage) const;
};

} // namespace duzudevi
