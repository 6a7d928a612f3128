/*
 * Turns the JSON body of one Responses answer into the result of a round. parse decodes the body
 * and requires an object; readResponse then stores the response id, turns away failed responses,
 * collects the output items, derives the stop reason from them and decides whether the answer
 * counts. Tokens reach the shared RoundParsingState only after that last test, so failed and empty
 * answers leave the totals as they were. Failures are returned as VidivError values, each after an
 * error log event.
 */
#include "WireFormats/ResponsesResponseParser.h"

#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "Logging/ConsoleLine.h"
#include "ProviderTransport/ProviderErrorMapping.h"
#include "WireFormats/ResponsesInputItems.h"
#include "WireFormats/ToolCallArguments.h"

#include <QStringList>
#include <QUuid>

namespace duzudevi::ResponsesResponseParser {

namespace {

const QString missing = QStringLiteral("missing");

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

LogFields requestFields(const RoundParsingState& state)
{
    LogFields fields = state.requestLogFields();
    fields.insert(QStringLiteral("provider_request_id"), state.requestIDForLog());
    return fields;
}

// parse comes here before it has read an id from this body, so the logged provider_request_id is
// whatever the state held before.
AgentRoundResult decodingFailure(const QString& description, const QByteArray& body, const RoundParsingState& state)
{
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("error"), description);
    fields.insert(QStringLiteral("data_sample"), UntypedJson::dataSample(body, 300));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Responses API response decoding failed"), fields);
    return VidivError::decodingError(description);
}

// error is null when the status is "failed" but no error object came with it. The log then shows
// "unknown" and an empty message, and the missing code cannot match the context-length test, so
// the result is a service error.
AgentRoundResult failedResponse(const Json* error, const RoundParsingState& state)
{
    const auto code = error ? UntypedJson::stringMember(*error, "code") : std::nullopt;
    const auto message = error ? UntypedJson::stringMember(*error, "message") : std::nullopt;
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("error_code"), code.value_or(QStringLiteral("unknown")));
    // Only the logged message is cut, to 500 characters; the returned error is built from the
    // whole one.
    fields.insert(QStringLiteral("error_message"), message.value_or(QString()).left(500));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Responses API returned a failed response"), fields);
    if (code == QStringLiteral("context_length_exceeded"))
        return VidivError::contextWindowExceeded();
    return VidivError::serviceError(ProviderErrorMapping::providerErrorMessage(code, message));
}

// What the output items of one response give the round.
struct OutputItems {
    QStringList texts;
    std::vector<AgentTool> tools;
    Json rawContent = Json::array();
    qint64 reasoningItems = 0;
    // Length of the output array, so it also counts items that readOutput does not keep.
    qint64 count = 0;
};

// The result has a toolUseId even when the item lacks a call_id: a generated "call_" id stands in.
// toolUseBlock and readOutput dereference it without a check and depend on this. The last field is
// a fresh UUID, separate from the provider's id.
AgentTool toolOfCall(const Json& item, const QString& name)
{
    const Json* arguments = UntypedJson::member(item, "arguments");
    return AgentTool{name, arguments ? ToolCallArguments::parsed(*arguments) : Json::object(),
                     UntypedJson::stringMemberOr(item, "call_id", QStringLiteral("call_") + newUUID()),
                     newUUID()};
}

// Holds the call twice: as the loop's own tool_use block, and as the provider's item under
// "openai_responses_item", so a later request can send the item back in its own shape.
Json toolUseBlock(const AgentTool& tool, Json item)
{
    return Json{{"type", "tool_use"},
                {"id", *tool.toolUseId},
                {"name", tool.name},
                {"input", tool.parameters},
                {"openai_responses_item", std::move(item)}};
}

// A search call that does not say where it runs counts as the client's. One with another execution
// value, such as "server", matches no branch of readOutput and yields neither a tool nor raw
// content.
bool isClientToolSearch(const Json& item)
{
    return UntypedJson::stringMemberOr(item, "execution", QStringLiteral("client")) == QStringLiteral("client");
}

// Keeps the items in the order the provider sent them. A missing output array gives an empty
// result, not an error; whether that is acceptable is left to isAccepted.
OutputItems readOutput(const Json& root)
{
    OutputItems output;
    const Json* items = UntypedJson::arrayMember(root, "output");
    if (!items)
        return output;
    output.count = qint64(items->size());
    for (const Json& item : *items) {
        if (UntypedJson::hasStringType(item, "message")) {
            const QString text = ResponsesInputItems::messageItemText(item);
            // A message without text still goes into the raw content, but not into texts, where it
            // would add a blank paragraph to the joined message.
            output.rawContent.push_back(Json{{"type", "text"}, {"text", text}, {"openai_responses_item", item}});
            if (!text.isEmpty())
                output.texts.append(text);
        } else if (UntypedJson::hasStringType(item, "function_call")) {
            AgentTool tool = toolOfCall(item, UntypedJson::stringMemberOrEmpty(item, "name"));
            // The block has to be built before the tool is moved into the list on the next line.
            output.rawContent.push_back(toolUseBlock(tool, item));
            output.tools.push_back(std::move(tool));
        } else if (UntypedJson::hasStringType(item, "tool_search_call") && isClientToolSearch(item)) {
            AgentTool tool = toolOfCall(item, QStringLiteral("tool_search"));
            Json carried = item;
            // Writes the id into the copied item, so that the block's "id" and the item's call_id
            // agree even when the id was generated here.
            carried["call_id"] = *tool.toolUseId;
            output.rawContent.push_back(toolUseBlock(tool, std::move(carried)));
            output.tools.push_back(std::move(tool));
        } else if (UntypedJson::hasStringType(item, "reasoning")) {
            output.rawContent.push_back(Json{{"type", "openai_responses_item"}, {"item", item}});
            ++output.reasoningItems;
        }
    }
    return output;
}

// An absent, null or non-boolean end_turn gives no value, so the comparison with false in
// stopReason holds only for an explicit false.
std::optional<bool> endTurn(const Json& root)
{
    const Json* value = UntypedJson::member(root, "end_turn");
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<QString> incompleteReason(const Json& root)
{
    const Json* details = UntypedJson::objectMember(root, "incomplete_details");
    return details ? UntypedJson::stringMember(*details, "reason") : std::nullopt;
}

// A missing or unlisted reason becomes unknown, which isAccepted lets through only if the answer
// has text.
AgentRoundStopReason incompleteStopReason(const std::optional<QString>& reason)
{
    if (reason == QStringLiteral("max_output_tokens"))
        return AgentRoundStopReason::maxTokens;
    if (reason == QStringLiteral("content_filter"))
        return AgentRoundStopReason::refusal;
    if (reason == QStringLiteral("interrupted"))
        return AgentRoundStopReason::pauseTurn;
    return AgentRoundStopReason::unknown;
}

// The order of the tests matters. Tool calls win over everything, so an "incomplete" response with
// a function call is still toolUse, and an explicit end_turn of false wins over the status
// "completed". For a pause without raw content, earlier pause counts 0 to 2 keep pauseTurn; at 3
// it turns into unknown, which isAccepted rejects, and the round ends in emptyResponse.
AgentRoundStopReason stopReason(const Json& root, const OutputItems& output, const RoundParsingState& state)
{
    AgentRoundStopReason reason = AgentRoundStopReason::unknown;
    const auto status = UntypedJson::stringMember(root, "status");
    if (!output.tools.empty())
        reason = AgentRoundStopReason::toolUse;
    else if (endTurn(root) == false)
        reason = AgentRoundStopReason::pauseTurn;
    else if (status == QStringLiteral("completed"))
        reason = AgentRoundStopReason::endTurn;
    else if (status == QStringLiteral("incomplete"))
        reason = incompleteStopReason(incompleteReason(root));

    // A pause that brings nothing may repeat only a few times.
    if (reason == AgentRoundStopReason::pauseTurn && output.rawContent.empty() && state.pauseTurnCount > 2)
        return AgentRoundStopReason::unknown;
    return reason;
}

// Text of only white space counts as no text. Without text or tools, a pause or a token cut-off is
// accepted, and so is a normal end from round 2 on or while form cards are pending. A completed
// but empty round 1 without cards is rejected, as is an empty refusal.
bool isAccepted(const QString& message, const OutputItems& output, AgentRoundStopReason reason,
                const RoundParsingState& state)
{
    if (!message.trimmed().isEmpty() || !output.tools.empty())
        return true;
    if (reason == AgentRoundStopReason::pauseTurn || reason == AgentRoundStopReason::maxTokens)
        return true;
    return reason == AgentRoundStopReason::endTurn && (state.round >= 2 || state.hasPendingFormCards);
}

// Counts that readResponse needs only for its log fields; the totals have been advanced by then.
struct RoundUsage {
    qint64 cachedTokens = 0;
    qint64 reasoningTokens = 0;
};

// Call it once per accepted round, since each call adds to the totals. Reasoning tokens are
// reported but not passed to addRound. Without a usage object the totals stay unchanged and no
// console line is written.
RoundUsage countUsage(const Json& root, RoundParsingState& state)
{
    const Json* usage = UntypedJson::objectMember(root, "usage");
    if (!usage)
        return {};
    const qint64 input = UntypedJson::countOrZero(usage, "input_tokens");
    const qint64 output = UntypedJson::countOrZero(usage, "output_tokens");
    const qint64 cached =
        UntypedJson::countOrZero(UntypedJson::objectMember(*usage, "input_tokens_details"), "cached_tokens");
    const qint64 reasoning =
        UntypedJson::countOrZero(UntypedJson::objectMember(*usage, "output_tokens_details"), "reasoning_tokens");
    state.totals.addRound(input, output, cached);
    writeConsoleLine(QStringLiteral("Round %1 tokens - Input: %2, Cached: %3, Output: %4, Reasoning: %5")
                         .arg(state.round)
                         .arg(input)
                         .arg(cached)
                         .arg(output)
                         .arg(reasoning));
    writeConsoleLine(state.totals.accumulatedLine());
    return {cached, reasoning};
}

// Keeps an absent end_turn apart from an explicit false in the log.
QString endTurnForLog(const Json& root)
{
    const auto value = endTurn(root);
    if (!value)
        return QStringLiteral("missing");
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

// The logged counts help tell the causes apart: output_items 1 with reasoning_items 1 means the
// model only reasoned, while 0 and 0 means it sent no items.
AgentRoundResult emptyResponse(const QByteArray& body, const Json& root, const OutputItems& output,
                               const RoundParsingState& state)
{
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("status"), UntypedJson::stringMemberOr(root, "status", missing));
    fields.insert(QStringLiteral("end_turn"), endTurnForLog(root));
    fields.insert(QStringLiteral("incomplete_reason"), incompleteReason(root).value_or(QStringLiteral("none")));
    fields.insert(QStringLiteral("output_items"), output.count);
    fields.insert(QStringLiteral("reasoning_items"), output.reasoningItems);
    fields.insert(QStringLiteral("data_sample"), UntypedJson::dataSample(body, 1000));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Responses API returned an empty response"), fields);
    return VidivError::apiError(200, QStringLiteral("The provider returned an empty response."),
                                displayName(state.provider));
}

AgentRoundResult readResponse(const QByteArray& body, const Json& root, RoundParsingState& state)
{
    // Stored before the first return, so the log events of failed and empty answers carry this
    // response's id. A missing or empty id keeps the earlier one.
    if (const auto id = UntypedJson::nonEmptyStringMember(root, "id"))
        state.latestProviderRequestID = id;
    const Json* error = UntypedJson::objectMember(root, "error");
    // Either sign is enough: an error object whatever the status says, or the status "failed"
    // without one.
    if (error || UntypedJson::stringMember(root, "status") == QStringLiteral("failed"))
        return failedResponse(error, state);

    OutputItems output = readOutput(root);
    const QString message = output.texts.join(QStringLiteral("\n\n"));
    const AgentRoundStopReason reason = stopReason(root, output, state);
    if (!isAccepted(message, output, reason, state))
        return emptyResponse(body, root, output, state);

    const RoundUsage roundUsage = countUsage(root, state);
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("response_model"), UntypedJson::stringMemberOr(root, "model", missing));
    fields.insert(QStringLiteral("tools_count"), qint64(output.tools.size()));
    fields.insert(QStringLiteral("message_length"), qint64(message.size()));
    fields.insert(QStringLiteral("stop_reason"), enumToString(reason));
    fields.insert(QStringLiteral("status"), UntypedJson::stringMemberOr(root, "status", missing));
    fields.insert(QStringLiteral("incomplete_reason"), incompleteReason(root).value_or(QStringLiteral("none")));
    fields.insert(QStringLiteral("reasoning_items"), output.reasoningItems);
    fields.insert(QStringLiteral("cached_tokens"), roundUsage.cachedTokens);
    fields.insert(QStringLiteral("reasoning_tokens"), roundUsage.reasoningTokens);
    Vidiv::logger()->breadcrumb(QStringLiteral("Responses API response parsed"), QStringLiteral("provider_api"),
                                VidivLogLevel::info, fields);

    // The moves come last because the log fields above still read output. The usage is taken from
    // the running totals, which already include this round.
    return AgentRoundResponse{message, std::move(output.tools), state.totals.usage(), reason,
                              std::move(output.rawContent)};
}

} // namespace

AgentRoundResult parse(const QByteArray& body, RoundParsingState& state)
{
    Json root;
    try {
        root = JsonText::parse(body);
    } catch (const JsonDecodeError& error) {
        return decodingFailure(error.message(), body, state);
    }
    // Well-formed JSON such as an array or a bare string is turned away here, because all later
    // reads look up members of root.
    if (!root.is_object())
        return decodingFailure(QStringLiteral("Invalid Responses API JSON"), body, state);
    return readResponse(body, root, state);
}

} // namespace duzudevi::ResponsesResponseParser
