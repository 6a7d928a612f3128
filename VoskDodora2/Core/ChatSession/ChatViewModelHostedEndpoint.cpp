/*
 * Holds back a turn until the hosted endpoints are prepared, then runs one of two callbacks. The
 * wait is a coroutine tied to the chat by a QPointer; its outcome goes to hostedEndpointPrepared,
 * which either lets the turn begin or shows and reports why it can't. If the chat is destroyed
 * during the wait, neither callback runs.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/Backend/VoskAPIErrorBody.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/ChatSession/AgentFailureTexts.h"
#include "Foundation/EventLoopResumption.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/ChatModelPicks.h"
#include "Text/CharacterLimit.h"

namespace vosk {

namespace {

constexpr qsizetype longestReportedText = 500;

// Rethrowing is the way to reach the exception behind the pointer. A null pointer, or an exception
// not derived from std::exception, ends in the fixed text.
QString errorLogText(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return VoskAPI::errorLogText(error);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace

void ChatViewModel::awaitHostedEndpoint(TurnCallback onNotReady, TurnCallback onReady)
{
    duzudevi::launchTask(this, QStringLiteral("awaitHostedEndpoint"),
                         [model = QPointer<ChatViewModel>(this), onNotReady = std::move(onNotReady),
                          onReady = std::move(onReady)] { return waitForHostedEndpoint(model, onNotReady, onReady); });
}

// The parameters are taken by value so that they live in the coroutine's frame across both waits.
// The chat can be destroyed during either one, hence a check after each.
QCoro::Task<> ChatViewModel::waitForHostedEndpoint(QPointer<ChatViewModel> model, TurnCallback onNotReady,
                                                   TurnCallback onReady)
{
    // The caller's own work comes first, even when the endpoints are at hand.
    co_await duzudevi::laterEventLoopTurn();
    if (!model)
        co_return;
    const VoskProxy::Readiness readiness = co_await VoskProxy::shared().prepare(false);
    if (model)
        model->hostedEndpointPrepared(readiness, onNotReady, onReady);
}

// onReady is called without a test, so callers must supply it; onNotReady may be empty.
void ChatViewModel::hostedEndpointPrepared(const VoskProxy::Readiness& readiness, const TurnCallback& onNotReady,
                                           const TurnCallback& onReady)
{
    // Another turn took the chat while the endpoints were prepared.
    if (m_isProcessing) {
        // No error is shown here, as it would land on the turn that is now running.
        if (onNotReady)
            onNotReady();
        return;
    }
    if (const auto error = AgentFailureTexts::readinessError(readiness)) {
        showProviderNotReady(*error, readiness);
        if (onNotReady)
            onNotReady();
        return;
    }
    onReady();
}

void ChatViewModel::showProviderNotReady(const duzudevi::VidivError& error, const VoskProxy::Readiness& readiness)
{
    setTurnError(error);
    const auto pick = ChatModelPicks::shared().pick(m_threadID);
    // The error message and the detail are each cut to 500 characters. A reason is added for the
    // signed-out and unreachable states, and a detail for the latter alone.
    QVariantMap properties{
        {QStringLiteral("error_type"), QStringLiteral("provider_not_ready")},
        {QStringLiteral("error_message"), duzudevi::firstCharacters(error.message(), longestReportedText)},
        {QStringLiteral("provider"), duzudevi::enumToString(pick.provider)},
        {QStringLiteral("model"), duzudevi::AIProviderSettings::resolvedModel(pick.provider, pick.model)}};
    switch (readiness.state) {
    case VoskProxy::Readiness::State::signedOut:
        properties.insert(QStringLiteral("not_ready_reason"), QStringLiteral("signed_out"));
        break;
    case VoskProxy::Readiness::State::unreachable:
        properties.insert(QStringLiteral("not_ready_reason"), QStringLiteral("unreachable"));
        properties.insert(QStringLiteral("not_ready_detail"),
                          duzudevi::firstCharacters(errorLogText(readiness.error), longestReportedText));
        break;
    case VoskProxy::Readiness::State::ready:
        break;
    }
    trackEvent(AnalyticsEvent::chatFailed, properties);
}

} // namespace vosk
