/*
 * Fetches the remote configuration, applies its switches and returns the gateway credentials with
 * a time stamp. The tool round limit is set where the coroutine runs, while the ads and rating
 * switches are handed to the main thread and awaited, so they are in force before the credentials
 * are checked or returned.
 */
#include "Core/RemoteConfigs/VoskAPIConfigs.h"

#include "Core/Ads/ChatAds.h"
#include "Core/Backend/ConfigsResponse.h"
#include "Core/Backend/OnMainThread.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Configuration/Vidiv.h"
#include "Core/Rating/ReviewPromptTriggers.h"

namespace vosk::VoskAPI {

namespace {

const QString configsPath = QStringLiteral("auth/configs");

std::optional<QString> trimmedAddress(const std::optional<QString>& address)
{
    // An address of blanks only counts as none.
    if (!address || address->trimmed().isEmpty())
        return std::nullopt;
    return address->trimmed();
}

// The application's switches of the answer; they belong to the main thread.
bool applySwitches(const ConfigsResponse& answer)
{
    ChatAds::shared().applyRemoteFlag(answer.adsEnabled);
    ChatAds::shared().setClientIP(trimmedAddress(answer.clientIP));
    // An answer that leaves the rating switch out turns the prompt off.
    ReviewPromptTriggers::shared().setEnabled(answer.ratingPromptEnabled.value_or(false));
    return true;
}

bool isPresent(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

QCoro::Task<VoskConfigs> fetchConfigs(duzudevi::BootClock::Source clock)
{
    Request request;
    request.method = "GET";
    request.path = configsPath;
    request.query = {{QStringLiteral("build_channel"), QStringLiteral("quiverbox")}};
    const duzudevi::HttpResponse response = co_await accountPinnedRequest(std::move(request));
    const ConfigsResponse answer = routeAnswer<ConfigsResponse>(response, QStringLiteral("GET"), configsPath,
                                                                &ConfigsResponse::decode);

    duzudevi::Vidiv::setMaxToolRounds(answer.maxToolRounds);
    // The lambda holds its own copy of the answer, so it does not depend on this coroutine's
    // locals while it waits for the main thread.
    std::function<bool()> switches = [answer] { return applySwitches(answer); };
    co_await onMainThread(std::move(switches));

    if (!isPresent(answer.apiKey) || !isPresent(answer.baseUrl))
        throw VoskAPIError::invalidResponse();
    // The clock is read after both awaits, so the stamp is when the credentials are handed out,
    // not when the request began.
    co_return VoskConfigs{*answer.apiKey, *answer.baseUrl, clock()};
}

} // namespace vosk::VoskAPI
