/*
 * Carries one request to its result by repeating a pass: open the session if needed, take an id,
 * build the message, post it and sort the outcome. A plain result ends the loop; a settling helper
 * that returns lets the next pass begin, and one that throws ends the request. The working params
 * and the marks outlive a pass, so input answers reach the next message and a used-up resend stays
 * used up. The session itself lives in the channel, so its state is read anew on each pass.
 */
#include "MCP/MCPRequestLoop.h"

#include "Configuration/Vidiv.h"
#include "MCP/JSONMembers.h"
#include "MCP/MCPElicitation.h"
#include "MCP/MCPError.h"
#include "MCP/MCPMessagePieces.h"
#include "MCP/MCPServerMessages.h"

namespace duzudevi::MCPRequestLoop {

namespace {

using Era = MCPConnectionInfo::Era;

constexpr qint64 elicitationsRequiredCode = -32042;
constexpr qint64 sessionNotFoundCode = -32022;

// The once-only marks of one request: each resend they allow happens at
// most once, and input is answered at most maximumInputRounds times.
struct Marks {
    bool lostStream = false;
    // Tested for the JSON-RPC error code, while lostSession is tested for HTTP statuses.
    bool rpcSessionReset = false;
    bool lostSession = false;
    int inputRounds = 0;

    // Both marks are set together, so the two ways of noticing a lost session share one reset.
    // After a modern 404 has reset the session, a -32022 error on the next pass fails the request.
    void setSessionReset()
    {
        rpcSessionReset = true;
        lostSession = true;
    }
};

void setReplacing(MCPHeaderFields& fields, const QString& name, const QString& value)
{
    // Header names ignore case, but the keys may differ in it: without this, "mcp-name" could stay
    // beside "Mcp-Name" and both would be sent.
    std::erase_if(fields, [&name](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    fields[name] = value;
}


MCPError rpcFailure(const std::optional<JSONValue>& error)
{
    // A missing or non-integer code becomes 0, which matches neither of the codes handled here, so
    // such an error simply fails the request.
    const std::optional<JSONValue> code = JSONMembers::member(error, QStringLiteral("code"));
    return MCPError::rpc(code ? code->intValue().value_or(0) : 0, JSONMembers::string(error, QStringLiteral("message")).value_or(QString()),
                         JSONMembers::member(error, QStringLiteral("data")));
}

// The -32042 questions: true when the person accepted every one, so the
// request may be sent again.
QCoro::Task<bool> acceptedEveryQuestion(JSONValue::Array questions, MCPElicitationHandler onElicitation)
{
    // Questions are put one at a time. The first one that cannot be read or is not accepted ends
    // the asking, and those after it are never shown.
    for (const JSONValue& question : questions) {
        std::optional<MCPElicitation> elicitation = MCPElicitation::init(question);
        if (!elicitation)
            co_return false;
        const MCPElicitationResponse answer = co_await onElicitation(std::move(*elicitation));
        if (answer.action != MCPElicitationResponse::Action::accept)
            co_return false;
    }
    co_return true;
}

// Asks the person each input request, in ascending order of their keys,
// and gives the answers under the same keys.
QCoro::Task<JSONValue::Object> answeredInputRequests(JSONValue::Object inputRequests,
                                                     MCPElicitationHandler onElicitation)
{
    // Checked before anything is read, as without a handler nobody can answer.
    if (!onElicitation)
        throw MCPError::inputRequired();
    JSONValue::Object answers;
    for (const auto& [key, inputRequest] : inputRequests) {
        const std::optional<JSONValue> method = inputRequest[QStringLiteral("method")];
        // One entry of another kind fails the whole request, even when earlier entries were
        // already answered; those answers are dropped with it.
        if (!method || method->stringValue() != QStringLiteral("elicitation/create"))
            throw MCPError::inputRequired();
        std::optional<MCPElicitation> elicitation = MCPElicitation::init(inputRequest[QStringLiteral("params")]);
        if (!elicitation)
            throw MCPError::inputRequired();
        // A declined or cancelled question does not stop the round, unlike in
        // acceptedEveryQuestion: the server gets the response as it is and decides what follows.
        const MCPElicitationResponse answer = co_await onElicitation(std::move(*elicitation));
        answers.emplace(key, answer.json());
    }
    co_return answers;
}

void logInputRoundsCap(const QString& method)
{
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("A server kept asking for input; the request was ended"),
                         {{QStringLiteral("action"), QStringLiteral("mcp_request")},
                          {QStringLiteral("method"), method},
                          {QStringLiteral("rounds"), maximumInputRounds}});
}

// Prepares the working params for the answer to an "input_required"
// result. Fails once the server has asked too often.
QCoro::Task<void> answerInputRequest(JSONValue result, JSONValue::Object* params, Marks* marks, QString method,
                                     MCPElicitationHandler onElicitation)
{
    // The count starts at 0, so with a maximum of 16 the first 16 asks pass and the 17th finds 16
    // and fails.
    if (marks->inputRounds >= maximumInputRounds) {
        logInputRoundsCap(method);
        throw MCPError::invalidResponse(QStringLiteral("The server kept asking for input."));
    }
    ++marks->inputRounds;
    // The params still hold what the previous round put in. Both keys go first, so a round without
    // a requestState does not send the older one again.
    params->erase(QStringLiteral("inputResponses"));
    params->erase(QStringLiteral("requestState"));
    const std::optional<JSONValue> inputRequests = result[QStringLiteral("inputRequests")];
    const JSONValue::Object* requests = inputRequests ? inputRequests->objectValue() : nullptr;
    // Absent, non-object or empty inputRequests need no person and no handler: the request goes
    // again with just the requestState, if there is one.
    if (requests && !requests->empty()) {
        JSONValue::Object answers = co_await answeredInputRequests(*requests, std::move(onElicitation));
        (*params)[QStringLiteral("inputResponses")] = JSONValue(std::move(answers));
    }
    if (const std::optional<JSONValue> requestState = result[QStringLiteral("requestState")])
        (*params)[QStringLiteral("requestState")] = *requestState;
}

bool isInputRequest(const JSONValue& result)
{
    // A result without a "resultType", or with another value in it, counts as the final result.
    const std::optional<JSONValue> resultType = result[QStringLiteral("resultType")];
    return resultType && resultType->stringValue() == QStringLiteral("input_required");
}

// A JSON null "error" is no error.
std::optional<JSONValue> errorOf(const JSONValue& response)
{
    std::optional<JSONValue> error = response[QStringLiteral("error")];
    if (error && error->isNull())
        return std::nullopt;
    return error;
}

// The questions of a -32042 error; none unless there is at least one.
std::optional<JSONValue::Array> questionsOf(const std::optional<JSONValue>& error)
{
    const std::optional<JSONValue> questions
        = JSONMembers::member(JSONMembers::member(error, QStringLiteral("data")), QStringLiteral("elicitations"));
    const JSONValue::Array* list = questions ? questions->arrayValue() : nullptr;
    if (!list || list->empty())
        return std::nullopt;
    return *list;
}

// A JSON-RPC error answer: returns when the request is to be sent again
// (the person accepted the server's questions, or a lost modern session
// was forgotten), else fails with the error.
QCoro::Task<void> settleError(JSONValue error, Era era, MCPRequestChannel* channel, Marks* marks,
                              MCPElicitationHandler onElicitation)
{
    const MCPError failure = rpcFailure(error);
    std::optional<JSONValue::Array> questions = questionsOf(error);
    // Without a handler or a readable list of questions, this code falls through to the last throw
    // like an ordinary error.
    if (failure.rpcCode() == elicitationsRequiredCode && onElicitation && questions) {
        const bool accepted = co_await acceptedEveryQuestion(std::move(*questions), onElicitation);
        if (accepted)
            co_return;
        throw failure;
    }
    // In the legacy era this code is a plain failure; there a lost session is recognised by status
    // 404 in settleMissingResponse.
    if (failure.rpcCode() == sessionNotFoundCode && era == Era::modern && !marks->rpcSessionReset) {
        channel->forgetSession();
        marks->setSessionReset();
        co_return;
    }
    throw failure;
}

// An answer without a JSON-RPC response: forgets a session the server lost
// (once per request) so it is opened anew, else fails with the HTTP status.
void settleMissingResponse(const MCPExchangeResult& exchange, Era era, MCPRequestChannel* channel, Marks* marks)
{
    const int status = exchange.status;
    // A legacy 404 means a lost session only while a session id is held; without one there is
    // nothing to renew and the status is reported. A second loss in the same request also ends in
    // the throw below.
    if (era == Era::legacy && status == 404 && !marks->lostSession && channel->legacySessionID()) {
        channel->forgetLegacySession();
    } else if (era == Era::modern && (status == 400 || status == 404 || status == 405) && !marks->lostSession) {
        // Drops the era as well, so the next pass may find a legacy server and build its message
        // in that form.
        channel->forgetSession();
    } else {
        throw MCPError::http(status, exchange.failureText);
    }
    // Reached only after one of the two forgets, since the other branch throws.
    marks->setSessionReset();
}

// Opens the session when it is not open, and gives the era in force.
QCoro::Task<MCPConnectionInfo> openedConnectionInfo(MCPRequestChannel* channel)
{
    // Two states call for an opening: no description at all, or a known legacy server whose
    // session is closed. A modern server with a description goes straight on.
    if (!channel->hasDescription()) {
        co_await channel->open();
    } else {
        const std::optional<MCPConnectionInfo> known = channel->connectionInfo();
        if (known && known->era == Era::legacy && !channel->isLegacySessionOpen())
            co_await channel->open();
    }
    // Read again rather than reusing the value from above, because the opening may have changed
    // it.
    const std::optional<MCPConnectionInfo> connectionInfo = channel->connectionInfo();
    if (!connectionInfo)
        throw MCPError::invalidResponse(QStringLiteral("The server's revision of MCP is not known."));
    co_return *connectionInfo;
}

} // namespace

OutgoingMessage message(const MCPRequest& request, const JSONValue::Object& workingParams, qint64 id,
                        const MCPConnectionInfo& connectionInfo, const std::optional<QString>& legacySessionID)
{
    if (connectionInfo.era == Era::legacy) {
        // Works on a copy, so "_meta" never enters the working params: the next pass may be in the
        // other era and must build its own. With a progress token, a "_meta" given by the caller
        // is replaced whole. The request's name and own headers are not used in this form.
        JSONValue::Object params = workingParams;
        if (request.progressToken)
            params[QStringLiteral("_meta")] = JSONValue::object({{QStringLiteral("progressToken"), *request.progressToken}});
        return {MCPMessagePieces::requestMessage(id, request.method, JSONValue(std::move(params))),
                MCPServerMessages::applyHeaders(connectionInfo.protocolVersion, legacySessionID)};
    }
    JSONValue::Object params
        = MCPMessagePieces::withMeta(workingParams, connectionInfo.protocolVersion, request.progressToken);
    MCPHeaderFields headers
        = MCPMessagePieces::eraHeaders(request.method, request.name, connectionInfo.protocolVersion);
    // Laid over the era's fields last, so on a clash of names the request's own value wins.
    for (const auto& [name, value] : request.headers)
        setReplacing(headers, name, value);
    return {MCPMessagePieces::requestMessage(id, request.method, JSONValue(std::move(params))), std::move(headers)};
}

// Each pass either returns the result, throws, or falls to the bottom of the loop to send again.
QCoro::Task<JSONValue> run(MCPRequestChannel* channel, MCPRequest request, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    Marks marks;
    // The request itself stays as given; input answers are written to this copy.
    JSONValue::Object params = request.params;
    while (true) {
        // Kept for the whole pass, so the outcome is judged by the era the message was built for,
        // even if the channel's state changes during the post.
        const MCPConnectionInfo connectionInfo = co_await openedConnectionInfo(channel);
        const qint64 id = channel->takeNextRequestID();
        // The session id is read after the opening, which may have just set it.
        OutgoingMessage outgoing = message(request, params, id, connectionInfo, channel->legacySessionID());

        MCPExchangeResult exchange;
        bool streamBroke = false;
        try {
            exchange = co_await channel->post(std::move(outgoing.message), id, std::move(outgoing.headers),
                                              request.onElicitation, request.onNotification, cancellation);
        } catch (const CancelledError&) {
            // The session may have changed during the await, so its present state decides. Only an
            // open legacy session is sent a notice; otherwise the cancellation is just passed on.
            const std::optional<MCPConnectionInfo> now = channel->connectionInfo();
            if (now && now->era == Era::legacy && channel->isLegacySessionOpen())
                channel->cancelRequest(id);
            throw;
        } catch (const MCPError& error) {
            // Other kinds of MCPError go straight to the caller. For a broken stream, mayResend
            // and the mark allow one more pass, so a second break fails the request.
            if (error.kind() != MCPError::Kind::streamEnded || !request.mayResend || marks.lostStream)
                throw;
            marks.lostStream = true;
            streamBroke = true;
        }

        if (streamBroke) {
            // Nothing was answered: the same request goes once more.
        } else if (!exchange.response) {
            settleMissingResponse(exchange, connectionInfo.era, channel, &marks);
        } else if (const std::optional<JSONValue> error = errorOf(*exchange.response)) {
            co_await settleError(*error, connectionInfo.era, channel, &marks, request.onElicitation);
        } else if (const std::optional<JSONValue> result = (*exchange.response)[QStringLiteral("result")]) {
            if (!isInputRequest(*result))
                co_return *result;
            // The pointers refer to locals of this coroutine, which stay alive while it awaits the
            // helper.
            co_await answerInputRequest(*result, &params, &marks, request.method, request.onElicitation);
        } else {
            throw MCPError::invalidResponse(QStringLiteral("A response carried neither a result nor an error."));
        }
        // Catches a cancellation that came while the outcome was being settled, for instance
        // during a question, before another message is built.
        cancellation.throwIfCancelled();
    }
}

} // namespace duzudevi::MCPRequestLoop
