/*
 * Runs the browser sign-in to ChatGPT and reports how it ended. The coroutine start unlocks the
 * keyring, opens the loopback listener, shows the page, waits for the redirect and exchanges it
 * for an account, in that order because the authorization is built on the listener's port.
 * Failures are told apart by the exception's dynamic type, and the resulting reason decides what
 * goes to analytics and to the log.
 */
#include "Screens/SignIn/ChatGPTSignIn.h"

#include "Core/Analytics/AnalyticsProperties.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Screens/SignIn/ShownSignInPage.h"
#include "Core/SignIn/SignInPageError.h"
#include "Screens/SignIn/WebSignInSheet.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTBrowserSignIn.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpError.h"

#include <QPointer>

namespace vosk::ChatGPTSignIn {

namespace {

using duzudevi::ChatGPTAuth::AuthError;

// Kinds without a reason of their own leave the switch and share "auth_failed". There is no
// default label, so a compiler can warn when a new kind is not listed.
QString authErrorReason(const AuthError& error)
{
    switch (error.kind()) {
    case AuthError::Kind::cancelled:
        return QStringLiteral("cancelled");
    case AuthError::Kind::stateMismatch:
        return QStringLiteral("state_mismatch");
    case AuthError::Kind::expired:
        return QStringLiteral("code_expired");
    case AuthError::Kind::failed:
    case AuthError::Kind::notSignedIn:
    case AuthError::Kind::sessionExpired:
        break;
    }
    return QStringLiteral("auth_failed");
}

// Success and failure share these properties. The latency is worked out during this call, so
// tracking belongs right after the sign-in ends.
QVariantMap eventProperties(Method method, const QString& entryPoint, std::chrono::steady_clock::time_point startedAt)
{
    return {{QStringLiteral("method"), methodText(method)},
            {QStringLiteral("entry_point"), entryPoint},
            {QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt)}};
}

// Why a sign-in did not start when the keyring stayed locked for its save.
QString unlockRefusalText(const duzudevi::KeychainChange& unlocked)
{
    if (unlocked.outcome == duzudevi::KeychainChange::Outcome::cancelled)
        return QStringLiteral("Unlocking the keyring was cancelled, so you weren't signed in to ChatGPT. "
                              "Nothing was changed.");
    return unlocked.failureSentence();
}

} // namespace

QString methodText(Method method)
{
    return method == Method::browser ? QStringLiteral("browser") : QStringLiteral("device_code");
}

QCoro::Task<duzudevi::ChatGPTAccount> start(WebSignInSheet* sheet, duzudevi::CancellationToken cancellation)
{
    // While locked, the keyring asks before the browser opens.
    if (const duzudevi::KeychainChange unlocked = duzudevi::ChatGPTAuth::unlockForSignIn(); !unlocked)
        throw AuthError::failed(unlockRefusalText(unlocked));
    // The coroutine owns the listener, which therefore lives through both waits below and stops
    // when the coroutine ends or throws.
    const std::unique_ptr<duzudevi::LoopbackCallbackServer> server = duzudevi::LoopbackCallbackServer::start(
        duzudevi::ChatGPTAuth::loopbackPorts(), duzudevi::ChatGPTAuth::callbackPath,
        duzudevi::LoopbackCallbackServer::defaultSuccessPage);
    const duzudevi::ChatGPTAuth::BrowserAuthorization authorization =
        duzudevi::ChatGPTAuth::startBrowserAuthorization(server->port());
    // A stray request to the listener is refused; only this attempt's redirect ends the wait.
    server->expectState(authorization.state);

    // The person giving up in the waiting window ends the wait with a cancellation.
    const QPointer<duzudevi::LoopbackCallbackServer> listener(server.get());
    // The sheet keeps this handler while the coroutine owns the listener, so the guarded pointer
    // turns a call after the listener is gone into nothing.
    WebSignInSheet::EndHandler giveUp = [listener] {
        if (listener)
            listener->cancelWaiting();
    };
    // Made before the sheet starts, so that its destructor closes the waiting window when anything
    // below throws, a cancelled wait included.
    ShownSignInPage page(sheet);
    // A missing sheet is treated like a page that could not be opened.
    if (!sheet || !sheet->start(authorization.url, std::move(giveUp)))
        throw SignInPageError();

    // The token is not moved here because the exchange below still needs it.
    const QUrl callback = co_await server->waitForCallback(cancellation);
    // Closing now, not in the destructor, takes the waiting window away before the exchange
    // begins.
    page.close();
    // The listener stops when the exchange has ended, so the browser gets its whole page.
    co_return co_await duzudevi::ChatGPTAuth::completeBrowserAuthorization(callback, authorization,
                                                                            std::move(cancellation));
}

// A cancel arrives in two forms, a CancelledError or an AuthError of the cancelled kind, and both
// must be recognised here.
bool isCancellation(const std::exception& error)
{
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return true;
    const auto* authError = dynamic_cast<const AuthError*>(&error);
    return authError && authError->kind() == AuthError::Kind::cancelled;
}

// The first matching type wins, so a case for a derived error must stand above the one for its
// base.
QString failureReason(const std::exception& error)
{
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return QStringLiteral("cancelled");
    if (const auto* authError = dynamic_cast<const AuthError*>(&error))
        return authErrorReason(*authError);
    if (dynamic_cast<const duzudevi::LoopbackCallbackServer::ServerError*>(&error))
        return QStringLiteral("no_free_port");
    if (dynamic_cast<const duzudevi::HttpError*>(&error))
        return QStringLiteral("network");
    return QStringLiteral("other");
}

void trackSuccess(const std::optional<QString>& plan, Method method, const QString& entryPoint,
                  Clock::time_point startedAt)
{
    QVariantMap properties = eventProperties(method, entryPoint, startedAt);
    // An empty plan counts as none: the key is left out, not sent blank.
    if (plan && !plan->isEmpty())
        properties.insert(QStringLiteral("plan"), *plan);
    ProductAnalyticsManager::capture(AnalyticsEvent::chatGPTSignInSucceeded, properties);
}

void trackFailure(const std::exception& error, Method method, const QString& entryPoint, Clock::time_point startedAt)
{
    const QString reason = failureReason(error);
    const QString errorText = AnalyticsProperties::errorText(error);
    QVariantMap properties = eventProperties(method, entryPoint, startedAt);
    properties.insert(QStringLiteral("reason"), reason);
    // A cancel sends its reason without the error text; an expired code sends the text but logs no
    // warning; a reason such as "network" does both.
    if (reason != u"cancelled")
        properties.insert(QStringLiteral("error"), errorText);
    if (reason != u"cancelled" && reason != u"code_expired") {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("ChatGPT sign-in failed"),
                                       {{QStringLiteral("action"), QStringLiteral("chatGPTSignIn")},
                                        {QStringLiteral("method"), methodText(method)},
                                        {QStringLiteral("reason"), reason},
                                        {QStringLiteral("error"), errorText}});
    }
    ProductAnalyticsManager::capture(AnalyticsEvent::chatGPTSignInFailed, properties);
}

} // namespace vosk::ChatGPTSignIn
