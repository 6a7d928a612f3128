/*
 * Turns the bytes of one chat completion into a round response or a VidivError, logging the
 * outcome either way. parse decodes the JSON and hands the root object to readCompletion, which
 * looks for an error payload, then for a message, then for usable content, and only after that
 * counts tokens and builds the response. Failures come back as values, except a body of the wrong
 * shape, which failParse signals with an exception that parse turns into a decoding error. The
 * RoundParsingState passed along supplies the log fields and takes in the request id and the token
 * totals.
 */
#include "WireFormats/ChatCompletionsResponseParser.h"

#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "Logging/ConsoleLine.h"
#include "WireFormats/LoopMessages.h"
#include "WireFormats/ToolCallArguments.h"

#include <QStringList>
#include <QUuid>

namespace duzudevi::ChatCompletionsResponseParser {

namespace {

const QString emptyResponseMessage = QStringLiteral("The provider returned an empty response.");

// Carries control from failParse up to parse, which catches it, so it stays inside this file. It
// holds no detail because failParse has already logged a sample of the body.
class NotACompletionObject : public std::exception { };

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString missing = QStringLiteral("missing");

QString stringOrMissing(const Json& object, std::string_view key)
{
    return UntypedJson::stringMemberOr(object, key, missing);
}

// Built anew for each log entry, so the fields show the state as it is at that moment.
LogFields requestFields(const RoundParsingState& state)
{
    LogFields fields = state.requestLogFields();
    fields.insert(QStringLiteral("provider_request_id"), state.requestIDForLog());
    return fields;
}

// Does not return, so callers may use the value they checked without a further test. The failure
// gives two log entries: this one with the data sample, then the one decodingFailure writes once
// parse has caught the exception.
[[noreturn]] void failParse(const QByteArray& body, const RoundParsingState& state)
{
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("data_sample"), UntypedJson::dataSample(body, 200));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("OpenAI-compatible API JSON parsing failed"), fields);
    throw NotACompletionObject();
}

AgentRoundResult decodingFailure(const QString& description, const RoundParsingState& state)
{
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("error"), description);
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("OpenAI-compatible API response decoding failed"),
                         fields);
    return VidivError::decodingError(description);
}

// Ends the round with the provider's own code and message, filling in defaults for what the
// payload leaves out.
AgentRoundResult providerError(const Json& error, const RoundParsingState& state)
{
    const Json* codeValue = UntypedJson::member(error, "code");
    // Falls back to 200 when there is no code or it does not read as an integer: {"code": 429}
    // gives 429, while a payload with only a message gives 200.
    const qint64 code = (codeValue ? UntypedJson::integerValue(*codeValue) : std::nullopt).value_or(200);
    const QString message = UntypedJson::stringMember(error, "message")
                                .value_or(QStringLiteral("The provider failed while generating a response."));
    const Json* metadata = UntypedJson::objectMember(error, "metadata");
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("error_code"), code);
    fields.insert(QStringLiteral("error_type"), metadata ? UntypedJson::stringMember(*metadata, "error_type")
                                                               .value_or(QStringLiteral("unknown"))
                                                         : QStringLiteral("unknown"));
    // Only the logged copy is cut to 500 characters; the returned error keeps the whole message.
    fields.insert(QStringLiteral("error_message"), message.left(500));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("OpenAI-compatible API returned an error payload"),
                         fields);
    return VidivError::apiError(code, message, displayName(state.provider));
}

// count covers every entry of the list, so it equals usable plus droppedNames. Three entries of
// which one has no function object give count 3, two usable and one dropped.
struct ToolCalls {
    std::vector<AgentTool> usable;
    QStringList droppedNames;
    qint64 count = 0;
};

// Keeps the order of the provider's list. Without a "tool_calls" array the result is empty with
// count 0.
ToolCalls readToolCalls(const Json& message)
{
    ToolCalls calls;
    const Json* list = UntypedJson::arrayMember(message, "tool_calls");
    if (!list)
        return calls;
    calls.count = qint64(list->size());
    for (const Json& call : *list) {
        const Json* function = UntypedJson::objectMember(call, "function");
        if (!function) {
            calls.droppedNames.append(QStringLiteral("<no function>"));
            continue;
        }
        const Json* arguments = UntypedJson::member(*function, "arguments");
        // Absent arguments become an empty object, and a call without a text name stays usable
        // under an empty name. When the provider sent no text id, one is made up here;
        // rawAssistantContent later writes the id from this same AgentTool, so the tool_use block
        // and the local tool agree on it.
        calls.usable.push_back(AgentTool{UntypedJson::stringMemberOrEmpty(*function, "name"),
                                         arguments ? ToolCallArguments::parsed(*arguments) : Json::object(),
                                         UntypedJson::stringMemberOr(call, "id", QStringLiteral("call_") + newUUID()),
                                         newUUID()});
    }
    return calls;
}

// Changes the running totals, so it must run once per round; a second call would count the same
// tokens twice. Without a usage object the totals stay as they are and nothing is printed.
void countUsage(const Json& root, RoundParsingState& state)
{
    const Json* usage = UntypedJson::objectMember(root, "usage");
    if (!usage)
        return;
    const qint64 prompt = UntypedJson::countOrZero(usage, "prompt_tokens");
    const qint64 completion = UntypedJson::countOrZero(usage, "completion_tokens");
    const qint64 cached =
        UntypedJson::countOrZero(UntypedJson::objectMember(*usage, "prompt_tokens_details"), "cached_tokens");
    // The round is added before accumulatedLine is read below, so the second console line already
    // includes it.
    state.totals.addRound(prompt, completion, cached);
    writeConsoleLine(QStringLiteral("Round %1 tokens - Prompt: %2, Output: %3, Cached: %4")
                         .arg(state.round)
                         .arg(prompt)
                         .arg(completion)
                         .arg(cached));
    writeConsoleLine(state.totals.accumulatedLine());
}

// Rebuilds the assistant turn as content blocks in a fixed order: reasoning details, reasoning
// text, answer text, then tool calls.
Json rawAssistantContent(const Json& message, const QString& text, const std::vector<AgentTool>& tools)
{
    Json blocks = Json::array();
    const Json* details = UntypedJson::arrayMember(message, "reasoning_details");
    if (details && !details->empty())
        blocks.push_back(Json{{"type", "openai_reasoning_details"}, {"details", *details}});
    // At most one reasoning text block is made, and a non-empty "reasoning" wins over
    // "reasoning_content". The "field" value records which member the text came from.
    if (const auto reasoning = UntypedJson::nonEmptyStringMember(message, "reasoning"))
        blocks.push_back(Json{{"type", "openai_reasoning"}, {"field", "reasoning"}, {"text", *reasoning}});
    else if (const auto reasoningContent = UntypedJson::nonEmptyStringMember(message, "reasoning_content"))
        blocks.push_back(
            Json{{"type", "openai_reasoning"}, {"field", "reasoning_content"}, {"text", *reasoningContent}});
    // Tests for empty, not for blank: a text of two spaces beside a tool call still becomes a text
    // block.
    if (!text.isEmpty())
        blocks.push_back(LoopMessages::textBlock(text));
    // The id is dereferenced unchecked, which holds because readToolCalls gives each usable tool
    // one.
    for (const AgentTool& tool : tools)
        blocks.push_back(
            Json{{"type", "tool_use"}, {"id", *tool.toolUseId}, {"name", tool.name}, {"input", tool.parameters}});
    return blocks;
}

// The choice's own reason wins over one at the root, and "missing" stands in when neither has it.
QString nativeFinishReason(const Json& root, const Json& choice)
{
    if (const auto reason = UntypedJson::stringMember(choice, "native_finish_reason"))
        return *reason;
    return stringOrMissing(root, "native_finish_reason");
}

// Reached when the message has neither visible text nor a usable tool call. It returns an error
// and logs what did arrive, such as finish reasons, reasoning size, dropped calls and usage, so
// that the cause can be told from the log entry.
AgentRoundResult emptyResponse(const QByteArray& body, const Json& root, const Json& choice, const Json& message,
                               const QString& text, const ToolCalls& calls, const RoundParsingState& state)
{
    const Json* usage = UntypedJson::objectMember(root, "usage");
    const Json* details = UntypedJson::arrayMember(message, "reasoning_details");
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("routed_provider"), stringOrMissing(root, "provider"));
    fields.insert(QStringLiteral("response_model"), stringOrMissing(root, "model"));
    fields.insert(QStringLiteral("finish_reason"), stringOrMissing(choice, "finish_reason"));
    fields.insert(QStringLiteral("native_finish_reason"), nativeFinishReason(root, choice));
    // Counts the untrimmed text, so an answer of three spaces shows as 3 here and can be told from
    // no text at all.
    fields.insert(QStringLiteral("content_chars"), qint64(text.size()));
    fields.insert(QStringLiteral("reasoning_chars"),
                  qint64(UntypedJson::stringMemberOrEmpty(message, "reasoning").size()
                         + UntypedJson::stringMemberOrEmpty(message, "reasoning_content").size()));
    fields.insert(QStringLiteral("reasoning_details_count"), qint64(details ? details->size() : 0));
    fields.insert(QStringLiteral("tool_call_count"), calls.count);
    fields.insert(QStringLiteral("dropped_tool_names"), calls.droppedNames.join(QLatin1Char(',')));
    fields.insert(QStringLiteral("usage"),
                  QString::fromUtf8(JsonText::compact(usage ? *usage : Json::object())).left(300));
    fields.insert(QStringLiteral("data_sample"), UntypedJson::dataSample(body, 1000));
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("OpenAI-compatible API returned an empty response"),
                         fields);
    return VidivError::apiError(200, emptyResponseMessage, displayName(state.provider));
}

AgentRoundResult readCompletion(const QByteArray& body, const Json& root, RoundParsingState& state)
{
    // Stored before any check, so the id is kept even when the round then fails. A body without an
    // id leaves the earlier value in place.
    if (const auto id = UntypedJson::nonEmptyStringMember(root, "id"))
        state.latestProviderRequestID = id;
    // Checked before the choices, so an error payload wins even when a message came with it. Only
    // an object counts: "error": null does not end the round.
    if (const Json* error = UntypedJson::objectMember(root, "error"))
        return providerError(*error, state);

    const Json* choices = UntypedJson::arrayMember(root, "choices");
    // Only the first choice is read. An absent list, an empty list and a first entry that is no
    // object all lead to a null message and so to failParse.
    const Json* choice = choices && !choices->empty() && choices->front().is_object() ? &choices->front() : nullptr;
    const Json* message = choice ? UntypedJson::objectMember(*choice, "message") : nullptr;
    if (!message)
        failParse(body, state);

    const QString text = messageText(*message);
    const ToolCalls calls = readToolCalls(*message);
    // A dropped call is only a warning; the round goes on with its text and the remaining calls.
    if (!calls.droppedNames.isEmpty()) {
        LogFields fields = requestFields(state);
        fields.insert(QStringLiteral("dropped_tool_names"), calls.droppedNames.join(QLatin1Char(',')));
        Vidiv::logger()->log(VidivLogLevel::warning,
                             QStringLiteral("OpenAI-compatible response contained unrecognized tool calls"), fields);
    }
    // Blank text counts as no answer, and so does reasoning alone. A text of "\n" without calls
    // ends here, while the same text with one usable call goes on.
    if (text.trimmed().isEmpty() && calls.usable.empty())
        return emptyResponse(body, root, *choice, *message, text, calls, state);

    // Must come before state.totals.usage() is read below, or the response would lack this round's
    // tokens. Rounds that ended in one of the returns above add nothing to the totals.
    countUsage(root, state);
    const auto finishReason = UntypedJson::stringMember(*choice, "finish_reason");

    AgentRoundResponse response;
    response.message = text;
    // Asks for usable calls, not for calls.count, so when all calls were dropped the finish reason
    // decides.
    response.stopReason = stopReason(finishReason, !calls.usable.empty());
    // This is the running total over the rounds counted so far, not the usage of this round alone.
    response.usage = state.totals.usage();
    response.rawAssistantContent = rawAssistantContent(*message, text, calls.usable);
    response.localTools = calls.usable;

    const Json* usage = UntypedJson::objectMember(root, "usage");
    LogFields fields = requestFields(state);
    fields.insert(QStringLiteral("response_model"), stringOrMissing(root, "model"));
    fields.insert(QStringLiteral("routed_provider"), stringOrMissing(root, "provider"));
    fields.insert(QStringLiteral("tools_count"), qint64(response.localTools.size()));
    fields.insert(QStringLiteral("message_length"), qint64(text.size()));
    fields.insert(QStringLiteral("stop_reason"), enumToString(response.stopReason));
    fields.insert(QStringLiteral("finish_reason"), finishReason.value_or(QStringLiteral("missing")));
    fields.insert(QStringLiteral("native_finish_reason"), nativeFinishReason(root, *choice));
    // Goes to the breadcrumb only; the totals do not take reasoning tokens separately.
    fields.insert(QStringLiteral("reasoning_tokens"),
                  UntypedJson::countOrZero(
                      usage ? UntypedJson::objectMember(*usage, "completion_tokens_details") : nullptr,
                      "reasoning_tokens"));
    Vidiv::logger()->breadcrumb(QStringLiteral("OpenAI-compatible API response parsed"),
                                QStringLiteral("provider_api"), VidivLogLevel::info, fields);
    return response;
}

} // namespace

// Without a usable call the exact text decides, case included: "length" gives maxTokens, while
// "Length" gives unknown, as does an absent reason.
AgentRoundStopReason stopReason(const std::optional<QString>& finishReason, bool hasToolCalls)
{
    if (hasToolCalls)
        return AgentRoundStopReason::toolUse;
    if (!finishReason)
        return AgentRoundStopReason::unknown;
    if (*finishReason == QStringLiteral("tool_calls"))
        return AgentRoundStopReason::toolUse;
    if (*finishReason == QStringLiteral("stop"))
        return AgentRoundStopReason::endTurn;
    if (*finishReason == QStringLiteral("length") || *finishReason == QStringLiteral("model_context_window_exceeded"))
        return AgentRoundStopReason::maxTokens;
    if (*finishReason == QStringLiteral("sensitive") || *finishReason == QStringLiteral("content_filter"))
        return AgentRoundStopReason::refusal;
    return AgentRoundStopReason::unknown;
}

// A message with "content": null, as can come with tool calls, gives an empty text and is not an
// error.
QString messageText(const Json& message)
{
    const Json* content = UntypedJson::member(message, "content");
    if (!content)
        return {};
    if (content->is_string())
        return UntypedJson::text(*content);
    if (content->is_array())
        return LoopMessages::plainText(*content);
    return {};
}

AgentRoundResult parse(const QByteArray& body, RoundParsingState& state)
{
    // To keep parse from throwing, a failure added further down must use one of the two exception
    // types caught here or come back as a value.
    try {
        const Json root = JsonText::parse(body);
        // Valid JSON such as [] or 5 gets past the decoder, so the shape needs its own check
        // before members are read.
        if (!root.is_object())
            failParse(body, state);
        return readCompletion(body, root, state);
    } catch (const JsonDecodeError& error) {
        return decodingFailure(error.message(), state);
    } catch (const NotACompletionObject&) {
        return decodingFailure(QStringLiteral("Invalid OpenAI-compatible JSON"), state);
    }
}

} // namespace duzudevi::ChatCompletionsResponseParser
