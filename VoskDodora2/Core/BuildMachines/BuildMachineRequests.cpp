/*
 * Sends a machine its job requests and turns the answers into outcomes, texts or exceptions.
 * startExec() posts the job, takes its id from the answer and hands over to the event stream, with
 * a cancel request armed for as long as that runs. The cancel request is a task of its own, since
 * the caller's coroutine is already being torn down when it is needed. bindXcode() stands apart
 * and reports trouble as text.
 */
#include "Core/BuildMachines/BuildMachineRequests.h"

#include "Core/BuildMachines/AnswerText.h"
#include "Core/BuildMachines/BuildEventStream.h"
#include "Core/BuildMachines/BuildMachineAddress.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Foundation/HttpClient.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonText.h"

#include <QCoreApplication>

namespace vosk::BuildMachineRequests {

namespace {

using duzudevi::Json;



InstanceProviderError refusedStart(const duzudevi::HttpResponse& response)
{
    // The body itself serves when it has no usable message; if it is not UTF-8 either, the text
    // ends after the dash.
    const QString detail = errorDetail(response.body).value_or(AnswerText::utf8OrEmpty(response.body));
    return InstanceProviderError(InstanceProviderError::Kind::buildFailed,
                       QStringLiteral("Build start failed: HTTP %1 — ").arg(response.status) + detail);
}

std::optional<QString> execIDOf(const duzudevi::HttpResponse& response)
{
    // A lower status alone is not enough: an answer without a textual "execId" leaves nothing to
    // follow, so startExec() treats it as a refusal too.
    if (response.status >= 400)
        return std::nullopt;
    const std::optional<Json> object = duzudevi::JsonText::parseObject(response.body);
    return object ? AnswerText::stringMember(*object, "execId") : std::nullopt;
}

// The cancel goes out on its own, from the main thread, whoever cancelled.
std::function<void()> cancelLater(QString apiUrl, QString execID, QString token)
{
    // The strings are copied, because the queued call may run after startExec() and its parameters
    // are gone.
    return [apiUrl, execID, token] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [apiUrl, execID, token] {
                // No token is passed on: the caller's is already cancelled and would stop this
                // request as well.
                duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("exec_cancel"),
                                     [apiUrl, execID, token] { return cancelExec(apiUrl, execID, token); });
            },
            Qt::QueuedConnection);
    };
}

} // namespace

std::optional<QString> errorDetail(const QByteArray& body)
{
    const std::optional<Json> object = duzudevi::JsonText::parseObject(body);
    if (!object)
        return std::nullopt;
    // A "message" that is present but not a string falls through to "error".
    if (std::optional<QString> message = AnswerText::stringMember(*object, "message"))
        return message;
    return AnswerText::stringMember(*object, "error");
}

QCoro::Task<BuildJobOutcome> startExec(std::optional<XcodeInstanceState> instance, Json body, BuildMachineContext context,
                                       std::function<void()> keepAlive, duzudevi::CancellationToken cancellation)
{
    if (!instance)
        throw InstanceProviderError(InstanceProviderError::Kind::buildFailed, QStringLiteral("No build machine"));
    if (!instance->instanceId.isEmpty())
        keepAlive();
    const std::optional<QUrl> url = BuildMachineAddress::url(instance->apiUrl, QStringLiteral("/exec"));
    if (!url)
        throw InstanceProviderError(InstanceProviderError::Kind::buildFailed, QStringLiteral("Invalid instance URL"));
    // The 60 seconds cover only the start; the job's output comes over separate connections with
    // their own limits.
    duzudevi::HttpRequest request = BuildMachineAddress::request(*url, "POST", instance->token, std::chrono::seconds(60));
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(body.dump());
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await client.send(request, cancellation);
    const std::optional<QString> execID = execIDOf(response);
    if (!execID)
        throw refusedStart(response);
    // Registered only now, since the cancel request needs the job's id. A cancellation during the
    // post itself ends the send but sends no cancel request.
    const duzudevi::CancellationRegistration cancelOnMachine(cancellation,
                                                             cancelLater(instance->apiUrl, *execID, instance->token));
    // Awaited here rather than returned as a task, so that the registration above lives until the
    // stream has ended.
    co_return co_await BuildEventStream::follow(*instance, *execID, context, keepAlive, cancellation);
}

QCoro::Task<> cancelExec(QString apiUrl, QString execID, QString token)
{
    const std::optional<QUrl> url = BuildMachineAddress::url(apiUrl, QStringLiteral("/exec/") + execID + QStringLiteral("/cancel"));
    if (!url)
        co_return;
    duzudevi::HttpClient client;
    // Nobody waits for the result, so a machine that cannot be reached must not turn into an
    // error.
    try {
        co_await client.send(BuildMachineAddress::request(*url, "POST", token, std::chrono::seconds(60)));
    } catch (...) {
    }
}

QCoro::Task<std::optional<QString>> bindXcode(QString apiUrl, QString token, QString version)
{
    const std::optional<QUrl> url = BuildMachineAddress::url(apiUrl, QStringLiteral("/xcode"));
    if (!url)
        co_return QStringLiteral("Invalid instance URL");
    // Binding gets 300 seconds, five times the limit for starting a job.
    duzudevi::HttpRequest request = BuildMachineAddress::request(*url, "POST", token, std::chrono::seconds(300));
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(Json{{"version", version}}.dump());
    duzudevi::HttpClient client;
    duzudevi::HttpResponse response;
    try {
        response = co_await client.send(request);
    } catch (const std::exception& error) {
        // Failures derived from std::exception become the returned text, so the caller has a
        // single way to learn of them.
        co_return duzudevi::UserFacingError::descriptionOf(error);
    }
    // The machine's own words come first; a 500 without any gives "HTTP 500".
    if (response.status > 399)
        co_return errorDetail(response.body).value_or(QStringLiteral("HTTP %1").arg(response.status));
    co_return std::nullopt;
}

} // namespace vosk::BuildMachineRequests
