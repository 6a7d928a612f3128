/*
 * Deletes the account on the backend, then erases the local work, and last clears the session and
 * resets analytics.
 */
#include "Core/Backend/VoskAuthSignIn.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/WorkRemoval/WorkRemoval.h"

namespace vosk::VoskAuth {

QCoro::Task<> deleteAccount()
{
    const QString path = QStringLiteral("auth/me");
    VoskAPI::Request request;
    request.method = QByteArrayLiteral("DELETE");
    request.path = path;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(request);
    VoskAPI::requireSuccess(response, QStringLiteral("DELETE"), path);

    // The backend's refresh token died with the account: nothing to revoke.
    co_await WorkRemoval::eraseAllWork();
    // The event is captured ahead of clearSession and reset, while the session and the analytics
    // state it belongs to are still in place.
    ProductAnalyticsManager::capture(AnalyticsEvent::accountDeleted);
    ProductAnalyticsManager::resetPromptCount();
    clearSession();
    ProductAnalyticsManager::reset();
}

} // namespace vosk::VoskAuth
