/*
 * Turns a complete response body into a round result in two stages. parse() first decodes the body
 * and checks its shape, where a failure is logged and becomes a decoding error; readResponse()
 * then takes the stop reason, usage, text and tool calls from a root whose content it can rely on.
 * The state carries the request's running totals, which countUsage() has to raise before they are
 * copied into the response. Incomplete usage or a tool call without an id does not fail the round.
 */
#include "WireFormats/AnthropicMessagesResponseParser.h"

#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "Logging/ConsoleLine.h"

#include <QUuid>

namespace duzudevi::AnthropicMessagesResponseParser {

namespace {

// A body that is JSON, but not a response object.
class NotAResponseObject : public std::exception { };

// Throws NotAResponseObject unless "content" is an array made up of objects; bad JSON is reported
// by JsonDecodeError instead. An empty array passes, because all_of holds for no elements, and
// gives a round without text or tools. readResponse() depends on this check when it reads
// "content" with at().
Json decodeResponseObject(const QByteArray& body, const RoundParsingState& state)
{
    Json root = JsonText::parse(body);
    const Json* content = UntypedJson::arrayMember(root, "content");
    const bool blocksAreObjects =
        content && std::all_of(content->begin(), content->end(), [](const Json& block) { return block.is_object(); });
    if (!blocksAreObjects) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Provider API JSON parsing failed"),
                             {{QStringLiteral("data_sample"), UntypedJson::dataSample(body, 200)},
                              {QStringLiteral("round"), state.round}});
        throw NotAResponseObject();
    }
    return root;
}

// Adds all or nothing: when the input or the output count is missing or not a whole number, the
// totals stay as they were. Missing cache counts are taken as 0.
void countUsage(const Json& root, RoundParsingState& state)
{
    const Json* usage = UntypedJson::objectMember(root, "usage");
    if (!usage)
        return;
    // Built without the conditional operator on optionals, which GCC 12 at -O3 warns about.
    const auto countAt = [&](std::string_view key) -> std::optional<qint64> {
        if (const Json* value = UntypedJson::member(*usage, key))
            return UntypedJson::wholeNumber(*value);
        return std::nullopt;
    };
    const std::optional<qint64> input = countAt("input_tokens");
    const std::optional<qint64> output = countAt("output_tokens");
    if (!input || !output)
        return;
    const qint64 cacheRead = countAt("cache_read_input_tokens").value_or(0);
    const qint64 cacheCreation = countAt("cache_creation_input_tokens").value_or(0);

    RequestTokenTotals& totals = state.totals;
    totals.inputTokens += *input;
    totals.outputTokens += *output;
    totals.cacheReadInputTokens += cacheRead;
    totals.cacheCreationInputTokens += cacheCreation;
    // Replaced, not added to, since it describes the latest round alone. Anthropic counts cached
    // tokens apart from input_tokens, so all four counts are needed: input 100, cache read 2000,
    // cache creation 300 and output 50 give 2450.
    totals.lastRoundContextTokens = *input + cacheRead + cacheCreation + *output;
    writeConsoleLine(QStringLiteral("Round %1 tokens - Input: %2, Output: %3, CacheRead: %4, CacheCreate: %5")
                         .arg(state.round)
                         .arg(*input)
                         .arg(*output)
                         .arg(cacheRead)
                         .arg(cacheCreation));
    writeConsoleLine(totals.accumulatedLine());
}

// A missing name becomes an empty one and a missing input an empty object, but a block without an
// id is dropped, because a tool result refers to its call by that id.
std::optional<AgentTool> toolOfBlock(const Json& block, const RoundParsingState& state)
{
    const auto id = UntypedJson::stringMember(block, "id");
    if (!id) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Dropping tool_use block with no id"),
                             {{QStringLiteral("action"), QStringLiteral("parse_tool_use_block")},
                              {QStringLiteral("trace_id"), state.traceID},
                              {QStringLiteral("provider"), enumToString(state.provider)},
                              {QStringLiteral("round"), state.round},
                              {QStringLiteral("tool_name"),
                               UntypedJson::stringMemberOr(block, "name", QStringLiteral("missing"))}});
        return std::nullopt;
    }
    const Json* input = UntypedJson::objectMember(block, "input");
    return AgentTool{UntypedJson::stringMemberOrEmpty(block, "name"), input ? *input : Json::object(), *id,
                     QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

AgentRoundResponse readResponse(const Json& root, RoundParsingState& state)
{
    AgentRoundResponse response;
    response.stopReason = stopReason(UntypedJson::member(root, "stop_reason"));
    // Has to come before the usage is read from the totals below, or the response would lack this
    // round's tokens.
    countUsage(root, state);

    const Json& content = root.at("content");
    for (const Json& block : content) {
        if (UntypedJson::hasStringType(block, "text")) {
            // Text blocks are joined without a separator, so "Hel" and "lo" give "Hello".
            if (const auto text = UntypedJson::stringMember(block, "text"))
                response.message += *text;
        } else if (UntypedJson::hasStringType(block, "tool_use")) {
            if (auto tool = toolOfBlock(block, state))
                response.localTools.push_back(std::move(*tool));
        }
    }
    response.usage = state.totals.usage();
    // Copies the whole array, including block types the loop passes over and tool calls it
    // dropped.
    response.rawAssistantContent = content;

    // Counts a pause that ends this round for the log entry only; the state's counter is not
    // changed here. A count of 2 and a pause_turn reason are logged as 3.
    const qint64 pauseTurns = state.pauseTurnCount + (response.stopReason == AgentRoundStopReason::pauseTurn ? 1 : 0);
    Vidiv::logger()->breadcrumb(QStringLiteral("Provider API response parsed"), QStringLiteral("provider_api"),
                                VidivLogLevel::info,
                                LogFields{{QStringLiteral("round"), state.round},
                                          {QStringLiteral("tools_count"), qint64(response.localTools.size())},
                                          {QStringLiteral("message_length"), qint64(response.message.size())},
                                          {QStringLiteral("stop_reason"), enumToString(response.stopReason)},
                                          {QStringLiteral("pause_turn_count"), pauseTurns}});
    return response;
}

AgentRoundResult decodingFailure(const QString& description, const RoundParsingState& state)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Provider API response decoding failed"),
                         {{QStringLiteral("error"), description}, {QStringLiteral("round"), state.round}});
    return VidivError::decodingError(description);
}

} // namespace

AgentRoundStopReason stopReason(const Json* value)
{
    if (!value || !value->is_string())
        return AgentRoundStopReason::unknown;
    return enumFromString<AgentRoundStopReason>(UntypedJson::text(*value)).value_or(AgentRoundStopReason::unknown);
}

// When decoding fails, the totals are left untouched, since usage is counted only after the shape
// check.
AgentRoundResult parse(const QByteArray& body, RoundParsingState& state)
{
    Json root;
    try {
        root = decodeResponseObject(body, state);
    } catch (const JsonDecodeError& error) {
        return decodingFailure(error.message(), state);
    } catch (const NotAResponseObject&) {
        return decodingFailure(QStringLiteral("Invalid JSON"), state);
    }
    return readResponse(root, state);
}

} // namespace duzudevi::AnthropicMessagesResponseParser
