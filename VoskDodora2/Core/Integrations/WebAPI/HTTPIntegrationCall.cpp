/*
 * Carries out one web API tool call, from the arguments to the outcome the agent reads. send
 * prepares the request, lets answerOnce run one or two exchanges, then hands an answer to judged
 * or an exception to transportFailure, which report the result through CallSetting. Arguments that
 * cannot be prepared end the call before credentials are looked up or anything is sent. A
 * cancelled token and a session found gone before sending both surface as CancelledError, which
 * changes no state.
 */
#include "Core/Integrations/WebAPI/HTTPIntegrationCall.h"

#include "Core/Integrations/IntegrationFailureReason.h"
#include "Core/Integrations/WebAPI/HTTPAnswerRendering.h"
#include "Core/Integrations/WebAPI/HTTPAuthRefusal.h"
#include "Foundation/HttpClient.h"
#include "MCP/IntegrationErrorDetail.h"
#include "Integrations/IntegrationStateSink.h"
#include "MCP/IntegrationCredentials.h"
#include "MCP/MCPCredentials.h"
#include "MCP/MCPError.h"
#include "MCP/MCPHTTPRequest.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "Integrations/HTTPRequestError.h"
#include "WebAPI/HTTPRequestPreparation.h"
#include "WebAPI/HTTPURLRequest.h"

#include <QCoreApplication>
#include <QPointer>

namespace vosk::HTTPIntegrations {

namespace {

using duzudevi::CancellationRegistration;
using duzudevi::CancellationToken;
using duzudevi::CancelledError;
using duzudevi::HttpClient;
using duzudevi::IntegrationState;
using duzudevi::IntegrationStateSink;
using duzudevi::MCPCredentials;
using duzudevi::MCPError;
using duzudevi::MCPHTTPEvent;
using duzudevi::MCPHTTPRequest;
using duzudevi::MCPTimeouts;
using duzudevi::HTTPIntegrations::Prepared;

// What one call needs beside the request, for judging and reporting.
struct CallSetting {
    duzudevi::Integration integration;
    duzudevi::HTTPAPI api;
    OutcomeRecorder recorder;
    std::shared_ptr<IntegrationStateSink> states;

    bool usesKey() const { return api.auth.headerNames() != nullptr; }

    void record(QString reason, std::optional<QString> detail) const
    {
        // Calling an empty std::function would throw, so a call without a recorder skips this.
        if (recorder)
            recorder(std::move(reason), std::move(detail));
    }

    // From the event loop: the call does not wait for the screens.
    void publish(IntegrationState state) const
    {
        if (!states)
            return;
        // The lambda owns copies of the sink, the id and the state, because it can run after the
        // call and its CallSetting are gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [states = states, id = integration.id, state = std::move(state)] { states->setState(id, state); },
            Qt::QueuedConnection);
    }
};

std::vector<QByteArray> keyHeaderNames(const duzudevi::HTTPAPI& api)
{
    std::vector<QByteArray> names;
    if (const QStringList* headers = api.auth.headerNames()) {
        for (const QString& name : *headers)
            names.push_back(name.toUtf8());
    }
    return names;
}

// The lookup is exact, so it relies on Answer keeping its header names in lower case.
std::optional<QString> headerValue(const std::map<QString, QString>& headers, const QString& lowerCaseName)
{
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::nullopt : std::optional<QString>(found->second);
}

// The transport stops reading at its body cap and fails the exchange.
bool endedAtBodyCap(const MCPError& error, const Answer& answer)
{
    // A status other than 0 shows that the response event arrived, and the size shows that the
    // body reached the cap. An invalidResponse without both stays a failure.
    return error.kind() == MCPError::Kind::invalidResponse && answer.status != 0
        && answer.body.size() >= MCPHTTPRequest::maximumBodyBytes;
}

// Signs and sends the request once and gathers the whole answer.
QCoro::Task<Answer> exchange(Prepared prepared, std::shared_ptr<MCPCredentials> credentials,
                             QPointer<HttpClient> session, MCPTimeouts limits, std::vector<QByteArray> keyHeaders,
                             CancellationToken cancellation)
{
    const duzudevi::MCPHeaderFields signature = co_await credentials->headers();
    // The session can be destroyed or the call cancelled while the signature is awaited, so both
    // are checked before the session is dereferenced.
    if (!session || cancellation.isCancelled())
        throw CancelledError();
    duzudevi::HttpRequest request = duzudevi::HTTPIntegrations::urlRequest(prepared, signature);
    const MCPHTTPRequest running = MCPHTTPRequest::start(std::move(request), *session, limits,
                                                         duzudevi::MCPRedirects::sameOrigin, std::move(keyHeaders));
    // Must live while the events are read, so that cancelling the token reaches the running
    // request. Declared after running, it is also destroyed before it.
    const CancellationRegistration cancelling(cancellation, running.cancel);
    Answer answer;
    try {
        while (true) {
            // An empty event marks the end of the stream. The response event sets status and
            // headers, and the other events add to the body piece by piece.
            std::optional<MCPHTTPEvent> event = co_await running.events.next();
            if (!event)
                break;
            if (event->kind == MCPHTTPEvent::Kind::response) {
                answer.status = event->status;
                answer.headers = std::move(event->headers);
            } else {
                answer.body.append(event->data);
            }
        }
    } catch (const MCPError& error) {
        if (!endedAtBodyCap(error, answer))
            throw;
        // The part read so far is dropped, not shown cut off. Status and headers stay, so a 404
        // with a huge body is still judged as a 404.
        answer.body.clear();
        answer.bodyOverLimit = true;
    }
    // Checked again after the loop, so that a stream that ends quietly once cancelled is not taken
    // for a whole answer.
    if (cancellation.isCancelled())
        throw CancelledError();
    co_return answer;
}

// The answer to judge: the first, or after a 401 that let the credentials
// renew, the one answer to the request sent again.
QCoro::Task<Answer> answerOnce(Prepared prepared, std::shared_ptr<MCPCredentials> credentials,
                               QPointer<HttpClient> session, MCPTimeouts limits, std::vector<QByteArray> keyHeaders,
                               CancellationToken cancellation)
{
    // The request and the key headers are copied, not moved, because a second exchange may need
    // them.
    Answer first = co_await exchange(prepared, credentials, session, limits, keyHeaders, cancellation);
    if (first.status != 401)
        co_return first;
    const std::optional<duzudevi::MCPAuthChallenge> challenge =
        duzudevi::MCPAuthChallenge::init(headerValue(first.headers, QStringLiteral("www-authenticate")));
    const bool renewed = co_await credentials->refresh(challenge);
    // The first 401 goes back as it is, and judged decides whether it is a refusal.
    if (!renewed)
        co_return first;
    // exchange asks the credentials for their headers again, so this request is signed after the
    // renewal. Its answer is final even if it is another 401, which limits a call to two requests.
    Answer second = co_await exchange(prepared, credentials, session, limits, keyHeaders, cancellation);
    co_return second;
}

PackToolOutcome judged(const Prepared& prepared, const Answer& answer, const CallSetting& setting)
{
    const std::optional<duzudevi::MCPAuthChallenge> challenge =
        duzudevi::MCPAuthChallenge::init(headerValue(answer.headers, QStringLiteral("www-authenticate")));
    if (const std::optional<AuthRefusal> refusal =
            AuthRefusal::judge(answer.status, challenge, setting.api.auth, setting.integration.name)) {
        setting.publish(refusal->state);
        setting.record(refusal->reason, refusal->detail);
        return PackToolOutcome::failure(refusal->message);
    }
    // Any answer that is not a refusal shows that the API was reached, so even a 500 publishes
    // ready; the call itself then fails with tool_error and the detail HTTP 500.
    setting.publish(IntegrationState::ready());
    PackToolOutcome result = outcome(prepared, answer);
    if (!result.success)
        setting.record(QStringLiteral("tool_error"), QStringLiteral("HTTP ") + QString::number(answer.status));
    return result;
}

// A request that changes data may have been carried out when the answer
// timed out or the connection broke after it was sent.
bool mayHaveTakenEffect(const std::exception& error, const Prepared& prepared)
{
    // The cast gives null for errors of other types, so those never add the warning.
    const auto* mcp = dynamic_cast<const MCPError*>(&error);
    const bool afterSending =
        mcp && (mcp->kind() == MCPError::Kind::timedOut || mcp->kind() == MCPError::Kind::network);
    return afterSending && !duzudevi::HTTPIntegrations::readOnlyMethods().contains(prepared.method);
}

// Rethrows the stored exception to sort it by type. CancelledError is caught first, so that a
// stopped call is not reported as an unreachable API.
PackToolOutcome transportFailure(std::exception_ptr failure, const Prepared& prepared, const CallSetting& setting)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        setting.record(QStringLiteral("cancelled"), std::nullopt);
        return PackToolOutcome::failure(QStringLiteral("Stopped."));
    } catch (const std::exception& error) {
        setting.record(IntegrationFailureReason::reason(error, setting.usesKey()),
                       duzudevi::integrationErrorDetail(error));
        const QString description = duzudevi::UserFacingError::descriptionOf(error);
        setting.publish(IntegrationState::unreachable(description));
        QString message = prepared.method + u' ' + prepared.url.toString(QUrl::FullyEncoded)
                        + QStringLiteral(" failed: ") + description;
        if (mayHaveTakenEffect(error, prepared))
            message += QStringLiteral(" It may or may not have taken effect; check before sending it again.");
        return PackToolOutcome::failure(message);
    }
}

} // namespace

QCoro::Task<PackToolOutcome> send(duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                  duzudevi::Integration integration, duzudevi::MCPTimeouts limits,
                                  duzudevi::HTTPAPI api, std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                  duzudevi::HttpClient* session, OutcomeRecorder recorder,
                                  std::shared_ptr<duzudevi::IntegrationStateSink> states,
                                  duzudevi::CancellationToken cancellation)
{
    // Takes over the moved parameters, so from here on integration, api, recorder and states are
    // read through setting only.
    const CallSetting setting{std::move(integration), std::move(api), std::move(recorder), std::move(states)};
    Prepared prepared;
    try {
        prepared = duzudevi::HTTPIntegrations::prepare(tool, arguments, setting.api);
    } catch (const duzudevi::HTTPRequestError& error) {
        setting.record(IntegrationFailureReason::reason(error, setting.usesKey()),
                       duzudevi::integrationErrorDetail(error));
        co_return PackToolOutcome::failure(error.message());
    }
    if (!credentials)
        credentials = duzudevi::IntegrationCredentials::credentials(setting.integration);

    // The session can be destroyed while this coroutine is suspended; the QPointer then turns
    // null, which exchange checks before sending.
    const QPointer<HttpClient> client(session);
    const std::vector<QByteArray> keyHeaders = keyHeaderNames(setting.api);
    std::optional<Answer> answer;
    std::exception_ptr failure;
    // After this block either answer or failure is set, which is what makes reading *answer below
    // valid.
    try {
        answer = co_await answerOnce(prepared, credentials, client, limits, keyHeaders, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return transportFailure(failure, prepared, setting);
    co_return judged(prepared, *answer, setting);
}

// Only entry.integration is used. limits comes after session here but before api in send, so the
// order changes below.
QCoro::Task<PackToolOutcome> call(duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                  IntegrationTools::Entry entry, duzudevi::HTTPAPI api,
                                  std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                  duzudevi::HttpClient* session, duzudevi::MCPTimeouts limits,
                                  OutcomeRecorder recorder, std::shared_ptr<duzudevi::IntegrationStateSink> states,
                                  duzudevi::CancellationToken cancellation)
{
    PackToolOutcome result = co_await send(std::move(tool), std::move(arguments), std::move(entry.integration), limits,
                                           std::move(api), std::move(credentials), session, std::move(recorder),
                                           std::move(states), std::move(cancellation));
    co_return result;
}

} // namespace vosk::HTTPIntegrations
