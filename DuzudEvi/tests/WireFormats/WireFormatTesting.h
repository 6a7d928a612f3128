#pragma once

// Helpers shared by the wire-format suites: JSON from text, the inputs of a
// round, hosted catalogues for the image rule, and body assertions.

#include "WireFormats/AgentRoundResponse.h"
#include "ProviderTransport/ProviderRequest.h"
#include "WireFormats/RoundParsingState.h"
#include "WireFormats/RoundRequestInputs.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Json/JsonText.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace wireformattesting {

using namespace duzudevi;

inline Json json(const char* text)
{
    return JsonText::parse(QByteArrayView(text));
}

inline std::vector<Json> messages(const char* arrayText)
{
    const Json array = json(arrayText);
    return std::vector<Json>(array.begin(), array.end());
}

inline RoundRequestInputs inputs(AIProvider provider, const QString& baseURL = QStringLiteral("https://models.test/v1"))
{
    RoundRequestInputs inputs;
    inputs.baseURL = baseURL;
    inputs.apiKey = QStringLiteral("key-1");
    inputs.provider = provider;
    inputs.model = QStringLiteral("model-1");
    inputs.maxApiTokens = 128000;
    inputs.traceID = QStringLiteral("trace-1");
    inputs.round = 1;
    inputs.systemPrompt = json(R"([{"type":"text","text":"  Be brief.\n"}])");
    inputs.conversationID = QStringLiteral("conversation-1");
    return inputs;
}

// The user's turn that opens the conversation fixtures: an image, a document
// given as text, and a text with a cache mark.
inline const char* const userTurnWithAttachments = R"({"role":"user","content":[
    {"type":"image","source":{"type":"base64","media_type":"image/png","data":"iVBORw0KGgo="}},
    {"type":"document","source":{"type":"text","media_type":"text/plain","data":"notes"}},
    {"type":"text","text":"Fix the title","cache_control":{"type":"ephemeral"}}]})";

// A conversation from its turns, each a JSON text.
inline std::vector<Json> conversationOf(std::initializer_list<const char*> turns)
{
    std::vector<Json> conversation;
    for (const char* turn : turns)
        conversation.push_back(json(turn));
    return conversation;
}

// The inputs of a round that carries this conversation and these tools.
inline RoundRequestInputs conversationRound(AIProvider provider, std::vector<Json> conversation,
                                            std::vector<Json> tools,
                                            const QString& baseURL = QStringLiteral("https://models.test/v1"))
{
    RoundRequestInputs round = inputs(provider, baseURL);
    round.messages = std::move(conversation);
    round.tools = std::move(tools);
    return round;
}

inline RoundParsingState parsingState(AIProvider provider, qint64 round = 1)
{
    RoundParsingState state;
    state.provider = provider;
    state.model = QStringLiteral("model-1");
    state.traceID = QStringLiteral("trace-1");
    state.round = round;
    return state;
}

// Installs a hosted catalogue with one model for one test.
class ScopedHostedCatalog {
public:
    ScopedHostedCatalog(AIProvider provider, const QString& modelID, bool acceptsImages)
    {
        const HostedModel model{modelID, modelID, AIProviderRequestFormat::openAIChatCompletions, std::nullopt,
                                acceptsImages};
        const HostedModelCatalog catalog({model}, std::nullopt);
        if (provider == AIProvider::premiumModels)
            AIProviderSettings::setPremiumModelCatalog(catalog);
        else
            AIProviderSettings::setFreeModelCatalog(catalog);
    }
    ~ScopedHostedCatalog() { AIProviderSettings::resetForTesting(); }
    ScopedHostedCatalog(const ScopedHostedCatalog&) = delete;
    ScopedHostedCatalog& operator=(const ScopedHostedCatalog&) = delete;
};

// The body went out as compact JSON with sorted keys and equals the expected
// JSON, whatever the spacing and key order it was written in.
inline void expectBody(const ProviderRequest& request, const Json& expected)
{
    ASSERT_TRUE(request.body.has_value());
    const QByteArray body = *request.body;
    EXPECT_EQ(body, JsonText::compact(JsonText::parse(body))) << "not compact with sorted keys";
    EXPECT_EQ(JsonText::parse(body), expected)
        << "\nactual:   " << body.toStdString() << "\nexpected: " << JsonText::compact(expected).toStdString();
}

inline void expectBody(const ProviderRequest& request, const char* expectedText)
{
    expectBody(request, json(expectedText));
}

inline QByteArray headerValue(const ProviderRequest& request, const char* name)
{
    return request.header(name).value_or(QByteArrayLiteral("<absent>"));
}

inline AgentRoundResponse success(const AgentRoundResult& result)
{
    if (const auto* response = std::get_if<AgentRoundResponse>(&result))
        return *response;
    ADD_FAILURE() << "failed with " << std::get<VidivError>(result).message().toStdString();
    return {};
}

inline VidivError failure(const AgentRoundResult& result)
{
    if (const auto* error = std::get_if<VidivError>(&result))
        return *error;
    ADD_FAILURE() << "succeeded where a failure was expected";
    return VidivError::invalidResponse();
}

} // namespace wireformattesting
