/*
 * Asks the ChatGPT backend how much of the plan's rate limits is used and turns the JSON answer
 * into limit windows with values fit for display. A fetch checks the address, gets credentials,
 * sends the request and decodes the body, going round once more with new credentials after a 401.
 * Decoding runs from the usage object through its limits to the single windows, whose label and
 * remaining percent are computed on demand. Failures reach the caller as exceptions.
 */
#include "ChatGPTAuth/ChatGPTUsage.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Json/JsonText.h"

#include <algorithm>
#include <cmath>

namespace duzudevi {

namespace {

constexpr qint64 secondsPerWeek = 604'800;
constexpr qint64 secondsPerHour = 3'600;
constexpr qint64 secondsPerMinute = 60;
constexpr int unauthorizedStatus = 401;

// Built anew for each attempt, because the bearer token is fixed in the header here. The time
// limits belong to one request, so a fetch that retries can spend them twice.
HttpRequest usageRequest(const QUrl& url, const ChatGPTCredentials& credentials)
{
    HttpRequest request;
    request.url = url;
    request.setHeader("Authorization", "Bearer " + credentials.accessToken.toUtf8());
    request.setHeader("Accept", "application/json");
    const QMap<QString, QString> headers = credentials.requestHeaders();
    for (auto header = headers.begin(); header != headers.end(); ++header)
        request.setHeader(header.key().toUtf8(), header.value().toUtf8());
    request.idleTimeout = ChatGPTUsage::requestTimeout;
    request.totalTimeout = ChatGPTUsage::requestTimeout;
    return request;
}

// Only the status goes into the log and the message; the body of the answer is left out of both.
ChatGPTAuth::AuthError unavailable(int status)
{
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("ChatGPT usage request failed"),
                         {{"action", "fetch_chatgpt_usage"}, {"status", status}});
    return ChatGPTAuth::AuthError::failed(QStringLiteral("Usage is unavailable from OpenAI (HTTP %1).").arg(status));
}

ChatGPTAuth::AuthError insecureAddress(const QUrl& url)
{
    return ChatGPTAuth::AuthError::failed(
        QStringLiteral("Usage is unavailable from OpenAI: %1 is not a secure (https) address.")
            .arg(HttpAddress::forLog(url)));
}

} // namespace

// Units are tried from the largest down and integer division drops the rest: 604800 gives
// "Weekly", 18000 "5h", 5400 "1h" and 90 "1m". Without the lower bound of one, 30 seconds would
// read "0m". Only exactly one week is "Weekly"; eight days give "192h".
QString ChatGPTUsage::Window::label() const
{
    if (limitWindowSeconds == secondsPerWeek)
        return QStringLiteral("Weekly");
    if (limitWindowSeconds >= secondsPerHour)
        return QStringLiteral("%1h").arg(limitWindowSeconds / secondsPerHour);
    return QStringLiteral("%1m").arg(std::max<qint64>(1, limitWindowSeconds / secondsPerMinute));
}

qint64 ChatGPTUsage::Window::remainingPercent() const
{
    const double remaining = 100.0 - usedPercent;
    // NaN fails the comparison and counts as nothing used.
    if (!(remaining < 100.0))
        return 100;
    // Rounds down, so 37.2 used leaves 62 and 99.5 used leaves 0. Use above 100 makes the rest
    // negative and is raised to 0 before the conversion, which is undefined for a double outside
    // the range of qint64.
    return qint64(std::max(0.0, std::floor(remaining)));
}

Date ChatGPTUsage::Window::resetDate() const
{
    return Date::fromUnixSeconds(resetAt);
}

ChatGPTUsage::Window ChatGPTUsage::Window::fromJson(const JsonObjectReader& reader)
{
    return Window{
        .usedPercent = reader.get<double>("used_percent"),
        .limitWindowSeconds = reader.get<qint64>("limit_window_seconds"),
        .resetAt = reader.get<double>("reset_at"),
    };
}

ChatGPTUsage::Limits ChatGPTUsage::Limits::fromJson(const JsonObjectReader& reader)
{
    return Limits{
        .primaryWindow = reader.getOptional<Window>("primary_window"),
        .secondaryWindow = reader.getOptional<Window>("secondary_window"),
    };
}

ChatGPTUsage ChatGPTUsage::fromJson(const JsonObjectReader& reader)
{
    return ChatGPTUsage{.rateLimit = reader.getOptional<Limits>("rate_limit")};
}

std::vector<ChatGPTUsage::Window> ChatGPTUsage::windows() const
{
    std::vector<Window> present;
    if (!rateLimit)
        return present;
    for (const std::optional<Window>& window : {rateLimit->primaryWindow, rateLimit->secondaryWindow}) {
        if (window)
            present.push_back(*window);
    }
    return present;
}

QUrl ChatGPTUsage::usageURL()
{
    return QUrl(ChatGPTAuth::configuration().chatGPTOrigin + QStringLiteral("/backend-api/wham/usage"));
}

QCoro::Task<ChatGPTUsage> ChatGPTUsage::fetch(CancellationToken cancellation)
{
    return fetch([](std::optional<QString> refused) { return ChatGPTAuth::currentCredentials(std::move(refused)); },
                 std::move(cancellation));
}

QCoro::Task<ChatGPTUsage> ChatGPTUsage::fetch(CredentialsSource credentials, CancellationToken cancellation)
{
    const QUrl url = usageURL();
    // Checked before credentials are asked for, so a refused address costs no token refresh.
    if (!HttpAddress::mayCarryCredentials(url))
        throw insecureAddress(url);

    HttpClient client;
    ChatGPTCredentials current = co_await credentials(std::nullopt);
    bool mayRetry = true;
    while (true) {
        HttpRequest request = usageRequest(url, current);
        const HttpResponse answer = co_await client.send(std::move(request), cancellation);
        if (answer.status == unauthorizedStatus && mayRetry) {
            mayRetry = false;
            // Hands back the token that was just refused, which is how the source knows to refresh
            // it. With mayRetry now false, a second 401 falls through to unavailable(401) instead
            // of looping.
            current = co_await credentials(current.accessToken);
            continue;
        }
        if (answer.isSuccess())
            co_return decodeJson<ChatGPTUsage>(JsonText::parse(answer.body));
        throw unavailable(answer.status);
    }
}

} // namespace duzudevi
