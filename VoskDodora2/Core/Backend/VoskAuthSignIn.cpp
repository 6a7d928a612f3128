/*
 * Trades an identity token for a stored session and keeps the flag that asks the person to sign
 * in. signIn sends, decodes and stores, and only then clears the flag and announces the change, so
 * listeners find the account in place. requestSignIn raises the same flag; isSignInRequested
 * weighs it against the configuration and the current account, so a leftover flag alone asks for
 * nothing.
 */
#include "Core/Backend/VoskAuthSignIn.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskRevocations.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>

namespace vosk::VoskAuth {

namespace {

bool isGiven(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

duzudevi::Json signInBody(const QString& identityToken, const std::optional<QString>& email,
                          const std::optional<QString>& name)
{
    duzudevi::Json body = {{"identity_token", identityToken.toStdString()}};
    // Empty texts count as not given. With a name alone user_info holds just the name; with
    // neither, the key is left out rather than sent as an empty object.
    duzudevi::Json userInfo = duzudevi::Json::object();
    if (isGiven(email))
        userInfo["email"] = email->toStdString();
    if (isGiven(name))
        userInfo["name"] = name->toStdString();
    if (!userInfo.empty())
        body["user_info"] = userInfo;
    if (const std::optional<QString> deviceToken = deviceCheckToken())
        body["device_check_token"] = deviceToken->toStdString();
    return body;
}

bool claimedIntroCredits(const TokenResponse& answer)
{
    // An answer without introCredits counts as nothing claimed.
    return answer.introCredits && answer.introCredits->claimed == true;
}

} // namespace

QCoro::Task<SignIn> signIn(Provider provider, QString identityToken, std::optional<QString> email,
                           std::optional<QString> name)
{
    const QString path = QStringLiteral("auth/") + rawValue(provider);
    const duzudevi::Json body = signInBody(identityToken, email, name);
    const QByteArray answerBody = co_await send(path, QByteArrayLiteral("POST"), body);
    const TokenResponse answer = decodeTokenResponse(path, answerBody);
    // Checked before storing: the store keeps the saved account when an answer names none, so the
    // new tokens would end up beside the previous person's account.
    if (!answer.user)
        throw VoskAuthError::invalidResponse();
    if (const duzudevi::KeychainChange stored = storeSession(answer); !stored) {
        // The saved session stays as it was; the new one is kept nowhere.
        if (answer.refreshToken)
            Revocations::shared().start(*answer.refreshToken);
        // The person's own dismissal is told apart from the other ways a save can fail, which
        // share one error.
        if (stored.outcome == duzudevi::KeychainChange::Outcome::cancelled)
            throw VoskAuthError::unlockCancelled();
        throw VoskAuthError::sessionNotSaved();
    }
    duzudevi::UserDefaults::shared()->remove(signInRequestedKey);
    AppNotifications::shared().postVoskAuthDidChange();
    co_return SignIn{*answer.user, claimedIntroCredits(answer)};
}

std::optional<QString> deviceCheckToken()
{
    return std::nullopt;
}

void requestSignIn()
{
    if (!VoskAPI::isConfigured())
        return;
    // Queued onto the application's thread, where check and set run as one step. Of two requests
    // from different threads, the second finds the flag set and announces nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Looked up when the queued call runs, not when the request was made, so a sign-in
            // that finished in between is respected.
            if (currentAccount())
                return;
            const auto settings = duzudevi::UserDefaults::shared();
            if (settings->boolean(signInRequestedKey) == true)
                return;
            settings->setValue(signInRequestedKey, true);
            emit AppNotifications::shared().voskAuthDidChange();
        },
        Qt::QueuedConnection);
}

bool isSignInRequested()
{
    return VoskAPI::isConfigured() && !currentAccount()
        && duzudevi::UserDefaults::shared()->boolean(signInRequestedKey).value_or(false);
}

} // namespace vosk::VoskAuth
