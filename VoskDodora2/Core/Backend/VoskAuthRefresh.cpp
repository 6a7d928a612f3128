/*
 * Hands out an access token that is good enough for the caller, renewing the session when the
 * stored one is not. validAccessToken reads one snapshot and either answers from it or joins the
 * shared refresh. refreshTokens is the renewal itself: it sends, decodes, and stores under the
 * generation the refresh began with. That generation ties both the answer and a refusal to one
 * session, so neither can touch a session that started in the meantime.
 */
#include "Core/Backend/VoskAuth.h"

#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Backend/VoskSharedRefresh.h"
#include "Configuration/Vidiv.h"

#include <QCoroFuture>

namespace vosk::VoskAuth {

namespace {

const QString refreshPath = QStringLiteral("auth/refresh");

bool meetsCaller(const SessionStore::Snapshot& session, double minimumValidity,
                 const std::optional<QString>& refusedToken)
{
    // An adopted earlier sign-in has a refresh token but neither of these, so its first caller
    // goes on to a refresh.
    if (!session.accessToken || !session.expiresAt)
        return false;
    // A refused token is useless however long it still has to run. If the stored token already
    // differs from the refused one, it has been replaced since and is worth handing out.
    if (refusedToken && *refusedToken == *session.accessToken)
        return false;
    // Strictly more: with a minimum of 60, a token with exactly 60 seconds left is renewed and one
    // with 61 is handed out.
    return session.expiresAt->secondsSince(duzudevi::Date::now()) > minimumValidity;
}

bool isRefusal(const VoskAuthError& error)
{
    // Only these two end the session. A 403 arrives as the kind refused and a 500 as http with
    // another status; both are passed on and leave the session in place.
    return error.kind() == VoskAuthError::Kind::http && (error.status() == 401 || error.status() == 404);
}

void logRefresh(duzudevi::VidivLogLevel level, const QString& message)
{
    duzudevi::Vidiv::logger()->log(level, message, {{QStringLiteral("action"), QStringLiteral("vosk_auth_refresh")}});
}

// Sends the refresh; a refusal ends the session it was for, here and once,
// so every waiter then hears signedOut.
QCoro::Task<QByteArray> sendRefresh(QString refreshToken, quint64 generation)
{
    const duzudevi::Json body = {{"refresh_token", refreshToken.toStdString()}};
    try {
        co_return co_await send(refreshPath, QByteArrayLiteral("POST"), body);
    } catch (const VoskAuthError& error) {
        if (!isRefusal(error))
            throw;
    }
    // False when another session has taken over or the keyring kept the token; the caller hears
    // signedOut either way.
    if (signOutSession(generation))
        logRefresh(duzudevi::VidivLogLevel::warning, QStringLiteral("Tarnwick backend refused the session; signed out"));
    throw VoskAuthError::signedOut();
}

} // namespace

QCoro::Task<QString> validAccessToken(double minimumValidity, std::optional<QString> refusedToken)
{
    const SessionStore::Snapshot session = SessionStore::read();
    if (!session.refreshToken)
        throw VoskAuthError::signedOut();
    if (meetsCaller(session, minimumValidity, refusedToken))
        co_return *session.accessToken;
    // Token and generation come from the same snapshot, so they describe the same session.
    const QFuture<QString> refreshed = SharedRefresh::join(*session.refreshToken, session.generation);
    co_return co_await refreshed;
}

QCoro::Task<QString> refreshTokens(QString refreshToken, quint64 sessionGeneration)
{
    const QByteArray body = co_await sendRefresh(refreshToken, sessionGeneration);
    const TokenResponse answer = decodeTokenResponse(refreshPath, body);
    // The old refresh token goes along for an answer that brings no new one: if the tokens must be
    // held in memory, the old one is held with the new access token.
    switch (SessionStore::renew(answer, refreshToken, sessionGeneration)) {
    case SessionStore::RenewalOutcome::stored:
        break;
    case SessionStore::RenewalOutcome::held:
        logRefresh(duzudevi::VidivLogLevel::warning,
                   QStringLiteral("Renewed Tarnwick session kept in memory until the keyring takes it"));
        break;
    case SessionStore::RenewalOutcome::sessionEnded:
        // Signed out, or someone else signed in, while the refresh ran:
        // its tokens belong to a session that is gone.
        logRefresh(duzudevi::VidivLogLevel::info, QStringLiteral("Token refresh outlived its session; answer dropped"));
        throw VoskAuthError::signedOut();
    }
    co_return answer.accessToken;
}

} // namespace vosk::VoskAuth
