/*
 * Builds the streaming HTTP request for the Responses format. The request step sets the headers by
 * kind of provider and serializes the body; the body step joins the system prompt, the converted
 * conversation and the tool list with the reasoning, caching and output settings. The same session
 * ID goes into the body and, for the ChatGPT backend and hosted providers, into a header.
 * Compaction runs keep their tools listed but may not call them.
 */
#include "WireFormats/ResponsesRequest.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ProviderTransport/ReasoningSummaries.h"
#include "WireFormats/DeferredTools.h"
#include "WireFormats/FunctionToolDefinition.h"
#include "WireFormats/LoopMessages.h"
#include "WireFormats/ResponsesInputItems.h"

namespace duzudevi::ResponsesRequest {

ProviderRequest request(const RoundRequestInputs& inputs)
{
    ProviderRequest request = ProviderRequest::streamingJsonPost(inputs.baseURL, QStringLiteral("/responses"));
    request.setHeader("Authorization", QStringLiteral("Bearer ") + inputs.apiKey);
    request.setHeaders(inputs.extraHeaders);
    if (inputs.isChatGPTBackend()) {
        request.setHeader("session-id", inputs.sessionID());
        // The turn state is sent only once the inputs hold one.
        if (inputs.codexTurnState)
            request.setHeader("x-codex-turn-state", *inputs.codexTurnState);
    } else if (inputs.isHostedProvider()) {
        request.setHeader("X-Session-Affinity", inputs.sessionID());
    }
    request.body = inputs.serializedBody(
        body(inputs),
        QStringLiteral("Failed to serialize Responses request body; request will be sent without a body"));
    return request;
}

QString reasoningEffort(AIProvider provider)
{
    // The effort setting applies to OpenAI alone; any other provider gets a fixed value.
    if (provider != AIProvider::openAI)
        return QStringLiteral("high");
    return enumToString(AIProviderSettings::effectiveOpenAIEffort());
}

namespace {

bool asksForLowVerbosity(const RoundRequestInputs& inputs)
{
    // Tested first, so a compaction run never asks for short output, whatever its model or
    // provider.
    if (inputs.isCompactionRun)
        return false;
    return enumFromString<OpenAIModelOption>(inputs.model).has_value() || inputs.isHostedProvider();
}

} // namespace

Json body(const RoundRequestInputs& inputs)
{
    const bool chatGPTBackend = inputs.isChatGPTBackend();
    Json reasoning{{"effort", reasoningEffort(inputs.provider)}};
    if (!ReasoningSummaries::disabled())
        reasoning["summary"] = "auto";

    Json body{
        {"model", inputs.model},
        {"instructions", LoopMessages::systemPromptText(inputs.systemPrompt)},
        {"input", ResponsesInputItems::input(inputs.messages, chatGPTBackend, inputs.traceID)},
        {"store", false},
        {"stream", true},
        {"include", Json::array({"reasoning.encrypted_content"})},
        {"reasoning", std::move(reasoning)},
        {"prompt_cache_key", inputs.sessionID()},
    };
    const std::vector<Json> toolList = tools(inputs.tools, inputs.toolLoading, inputs.messages);
    // "tool_choice" and "parallel_tool_calls" are set only beside a tool list that is not empty.
    if (!toolList.empty()) {
        body["tools"] = toolList;
        body["tool_choice"] = inputs.isCompactionRun ? "none" : "auto";
        body["parallel_tool_calls"] = !inputs.isCompactionRun;
    }
    if (asksForLowVerbosity(inputs))
        body["text"] = Json{{"verbosity", "low"}};
    // The output limit is left out for the ChatGPT backend and sent to every other one.
    if (!chatGPTBackend)
        body["max_output_tokens"] = inputs.maxApiTokens;
    return body;
}

std::vector<Json> tools(const std::vector<Json>& definitions, ToolLoading toolLoading,
                        const std::vector<Json>& messages)
{
    const bool onDemand = toolLoading == ToolLoading::onDemand;
    std::vector<Json> converted;
    bool hasToolSearch = false;
    for (const Json& definition : definitions) {
        // This check comes before the name is looked at, so the search tool too needs a
        // description and a schema to be listed.
        const auto tool = FunctionToolDefinition::of(definition);
        if (!tool)
            continue;
        // Without on-demand loading a tool of this name is declared as an ordinary function.
        if (onDemand && tool->name == DeferredTools::toolName) {
            converted.push_back(DeferredTools::responsesToolSearchTool(definition));
            hasToolSearch = true;
            continue;
        }
        converted.push_back(Json{{"type", "function"},
                                 {"name", tool->name},
                                 {"description", tool->description},
                                 {"parameters", tool->parameters},
                                 {"strict", false}});
    }
    // Earlier rounds may have left search calls or outputs in the conversation although no search
    // tool is offered now. The flag prevents a second search tool when one was already converted.
    if (onDemand && !hasToolSearch && DeferredTools::hasToolSearchItems(messages))
        converted.push_back(DeferredTools::emptyToolSearchTool());
    return converted;
}

} // namespace duzudevi::ResponsesRequest
