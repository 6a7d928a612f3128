/*
 * Sorts a server's request by its method and starts the answer without making the caller wait.
 * Pings, refusals, unreadable questions and cancellation notices go out with their outcome
 * ignored. A readable question is put to the person first, with the idle limit held meanwhile, and
 * a failed send of that answer is logged. Both paths look at a weak pointer to the connection
 * before sending.
 */
#include "MCP/MCPServerRequestAnswers.h"

#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "MCP/IntegrationErrorDetail.h"
#include "MCP/MCPServerMessages.h"

#include <QPointer>

namespace duzudevi::MCPServerRequestAnswers {

namespace {

// Stands in for the person's answer when there is no handler, the handler throws or the question
// cannot be read.
const MCPElicitationResponse cancelled{MCPElicitationResponse::Action::cancel, std::nullopt};

// Releases a hold on the idle limit exactly once, also when the person's
// answer fails. An exchange that offers no hold is simply not held.
class IdleLimitGuard {
public:
    explicit IdleLimitGuard(IdleLimitHold hold)
        : m_hold(std::move(hold))
        , m_held(bool(m_hold))
    {
        if (m_held)
            m_hold(true);
    }
    // Covers the ways out that miss the explicit release, such as the coroutine being destroyed
    // while the person is still being asked.
    ~IdleLimitGuard() { release(); }
    // A copy would release the same hold a second time.
    IdleLimitGuard(const IdleLimitGuard&) = delete;
    IdleLimitGuard& operator=(const IdleLimitGuard&) = delete;

    void release()
    {
        if (m_held)
            m_hold(false);
        // Makes a later call do nothing, so the destructor may follow an explicit release.
        m_held = false;
    }

private:
    // Must stay declared before m_held, whose initializer tests this member after the callback was
    // moved into it.
    IdleLimitHold m_hold;
    bool m_held;
};

void logUnsentAnswer(const QString& serverHost, const QString& errorDetail)
{
    Vidiv::logger()->log(VidivLogLevel::warning,
                         QStringLiteral("A server's question was answered, but the answer could not be sent"),
                         {{QStringLiteral("action"), QStringLiteral("answer_integration_question")},
                          {QStringLiteral("host"), serverHost},
                          {QStringLiteral("error"), errorDetail}});
}

// Sends a message whose delivery nobody waits on or hears about.
void sendIgnoringOutcome(QObject* connection, JSONValue message, MCPHeaderFields headers, MessageSender send)
{
    QPointer<QObject> weakConnection(connection);
    launchTask(connection, QStringLiteral("answer_server_request"),
               [weakConnection, message = std::move(message), headers = std::move(headers),
                send = std::move(send)]() -> QCoro::Task<> {
                   // The connection may be gone by the time the task runs.
                   if (!weakConnection)
                       co_return;
                   try {
                       co_await send(message, headers);
                   } catch (...) {
                   }
               });
}

QCoro::Task<MCPElicitationResponse> askPerson(MCPElicitationHandler onElicitation, MCPElicitation elicitation)
{
    if (!onElicitation)
        co_return cancelled;
    try {
        co_return co_await onElicitation(std::move(elicitation));
    } catch (...) {
        // A question that could not be put is answered as not answered.
        co_return cancelled;
    }
}

// Takes its arguments by value because the caller does not await it: references would dangle once
// the caller returns at the first suspension.
QCoro::Task<> answerQuestion(QPointer<QObject> connection, JSONValue id, MCPElicitation elicitation,
                             MCPHeaderFields headers, IdleLimitHold holdIdleLimit,
                             MCPElicitationHandler onElicitation, MessageSender send, QString serverHost)
{
    IdleLimitGuard hold(std::move(holdIdleLimit));
    const MCPElicitationResponse response = co_await askPerson(std::move(onElicitation), std::move(elicitation));
    // Released here and not at the end of the scope, so the hold covers the person's thinking time
    // but not the sending.
    hold.release();
    // The person may take long, and the connection may have gone meanwhile. Checked after the
    // release, so the hold is given back in either case.
    if (!connection)
        co_return;
    try {
        co_await send(MCPServerMessages::elicitationAnswer(id, response), headers);
    } catch (const std::exception& error) {
        logUnsentAnswer(serverHost, integrationErrorDetail(error));
    } catch (...) {
        logUnsentAnswer(serverHost, QStringLiteral("unknown"));
    }
}

} // namespace

void handleServerRequest(QObject* connection, MCPServerRequest request, MCPHeaderFields headers,
                         IdleLimitHold holdIdleLimit, MCPElicitationHandler onElicitation, MessageSender send,
                         QString serverHost)
{
    if (request.method == u"ping") {
        sendIgnoringOutcome(connection, MCPServerMessages::pingAnswer(request.id), std::move(headers), std::move(send));
        return;
    }
    if (request.method != u"elicitation/create") {
        sendIgnoringOutcome(connection, MCPServerMessages::refusal(request.id, request.method), std::move(headers),
                            std::move(send));
        return;
    }
    // Missing or malformed params are answered as cancelled, so the server still gets a reply to
    // its id.
    std::optional<MCPElicitation> elicitation = MCPElicitation::init(request.params);
    if (!elicitation) {
        sendIgnoringOutcome(connection, MCPServerMessages::elicitationAnswer(request.id, cancelled), std::move(headers),
                            std::move(send));
        return;
    }
    // Started at once, so the hold is taken before the stream reads on.
    answerQuestion(QPointer<QObject>(connection), request.id, std::move(*elicitation), std::move(headers),
                   std::move(holdIdleLimit), std::move(onElicitation), std::move(send), std::move(serverHost));
}

void cancelRequest(QObject* connection, qint64 requestID, MCPHeaderFields headers, MessageSender send)
{
    sendIgnoringOutcome(connection, MCPServerMessages::cancellationNotice(requestID), std::move(headers),
                        std::move(send));
}

} // namespace duzudevi::MCPServerRequestAnswers
