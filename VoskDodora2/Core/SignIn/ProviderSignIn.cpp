/*
 * Runs the Apple and Google buttons' sign-ins and records how each ended. Both entry points pass
 * their provider's identity task to signInWithIdentity(), which awaits it and trades the
 * credential for a backend session. No credential is recorded as cancelled, an exception from the
 * provider's step as provider_error, and one from the backend's step as forbidden or server_error.
 * Success identifies the account, captures the event and turns training sharing on.
 */
#include "Core/SignIn/ProviderSignIn.h"

#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAuthError.h"
#include "Configuration/Vidiv.h"
#include "Core/SignIn/AppleWebSignIn.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Core/SignIn/GoogleWebSignIn.h"

namespace vosk::VoskAuth {

namespace {

QString failureReasonOfExchange(const std::exception_ptr& failure)
{
    // Rethrowing is the way to get at the type behind an exception_ptr. Only a VoskAuthError of
    // kind refused means forbidden; its other kinds and all foreign exceptions, such as a failed
    // connection, count as server_error.
    try {
        std::rethrow_exception(failure);
    } catch (const VoskAuthError& error) {
        return error.kind() == VoskAuthError::Kind::refused ? FailureReason::forbidden : FailureReason::serverError;
    } catch (...) {
        return FailureReason::serverError;
    }
}

// What "user_authenticated" starts with: Apple says whether the person
// hides their address behind its relay.
QVariantMap startingProperties(Provider provider, const IdentityCredential& credential)
{
    if (provider != Provider::apple)
        return {};
    const bool isPrivateRelay = credential.email && credential.email->contains(applePrivateRelayDomain);
    return {{QStringLiteral("is_private_relay_email"), isPrivateRelay}};
}

void recordSuccess(Provider provider, const SignIn& signedIn, QVariantMap properties)
{
    const QString method = rawValue(provider);
    // Comes before the capture, so the account is already identified when the event is recorded.
    ProductAnalyticsManager::identify(signedIn.account, provider);
    properties.insert(QStringLiteral("method"), method);
    properties.insert(QStringLiteral("claimed_intro_credits"), signedIn.claimedIntroCredits);
    ProductAnalyticsManager::capture(AnalyticsEvent::userAuthenticated, properties);
    // Every sign-in by these buttons turns sharing on, whatever was chosen before.
    AITrainingSharing::shared().autoOptIn(method);
}

// The provider's identity, then the backend's session for it; each failure
// is recorded with its reason before it goes on to the caller.
QCoro::Task<std::optional<SignIn>> signInWithIdentity(Provider provider,
                                                      QCoro::Task<std::optional<IdentityCredential>> identity)
{
    const QString method = rawValue(provider);
    std::optional<IdentityCredential> credential;
    try {
        // The provider's coroutine keeps its exceptions in the task until it is awaited, so even a
        // failure before its first wait surfaces here. Missing Google endpoints are therefore
        // recorded as provider_error, unlike a missing client id, which signInWithGoogle() throws
        // itself.
        credential = co_await std::move(identity);
    } catch (...) {
        captureAuthenticationFailure(method, FailureReason::providerError);
        throw;
    }
    if (!credential) {
        // Declining at Google and being replaced by a newer sign-in look the same from here, so
        // both are recorded as cancelled.
        captureAuthenticationFailure(method, FailureReason::cancelled);
        co_return std::nullopt;
    }

    const QVariantMap properties = startingProperties(provider, *credential);
    std::optional<SignIn> signedIn;
    try {
        signedIn = co_await signIn(provider, credential->identityToken, credential->email, credential->name);
    } catch (...) {
        captureAuthenticationFailure(method, failureReasonOfExchange(std::current_exception()));
        throw;
    }
    // Outside the try block, so an exception from the recording would not be reported as a failed
    // sign-in.
    recordSuccess(provider, *signedIn, properties);
    co_return signedIn;
}

} // namespace

QCoro::Task<std::optional<SignIn>> signInWithApple(duzudevi::BrowserOpener openBrowser)
{
    co_return co_await signInWithIdentity(Provider::apple, AppleWebSignIn::signIn(std::move(openBrowser)));
}

QCoro::Task<std::optional<SignIn>> signInWithGoogle(duzudevi::BrowserOpener openBrowser)
{
    const std::optional<QString> clientID = googleClientID();
    // configureGoogle() must have taken an id, yet the sign-in uses the one just read from the
    // configuration.
    if (!configuredGoogleClientID() || !clientID)
        throw VoskAuthError::notConfigured();
    co_return co_await signInWithIdentity(Provider::google, GoogleWebSignIn::signIn(*clientID, std::move(openBrowser)));
}

void captureAuthenticationFailure(const QString& method, const QString& reason)
{
    // Cancelled sign-ins pass through here too and are logged at the same error level as real
    // failures.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("Authentication failed"),
                                   {{QStringLiteral("action"), QStringLiteral("captureAuthenticationFailure")},
                                    {QStringLiteral("method"), method},
                                    {QStringLiteral("reason"), reason}});
    ProductAnalyticsManager::capture(AnalyticsEvent::userAuthenticationFailed,
                                     {{QStringLiteral("method"), method}, {QStringLiteral("reason"), reason}});
}

} // namespace vosk::VoskAuth
