/*
 * Sends an attribution token and the analytics distinct id to the backend, and stores a flag on
 * success so that later starts send nothing. start() launches run() as a task; run() loops over
 * attempt(), which skips, fails or sends, and sleeps after a failure. Both coroutines are static
 * and hold a QPointer, because the object can be destroyed while they are suspended. m_isRunning
 * bars a second run, and the cancellation token that start() makes is what cancel() uses to end
 * the loop or its sleep.
 */
#include "Core/Attribution/AppleAdsAttribution.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskRequestParts.h"
#include "Core/Backend/VoskTransport.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/HttpClient.h"
#include "Foundation/TaskLauncher.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>

#include <array>

namespace vosk {

namespace {

// Counts the first attempt too, so there is one wait fewer than attempts. Raising the limit
// without adding a wait would leave a zero wait at the end of the array; lowering it alone would
// not compile.
constexpr int attemptLimit = 4;
// The wait after attempt 1, 2 and 3.
const std::array<std::chrono::seconds, attemptLimit - 1> attributionWaits{std::chrono::seconds(10), std::chrono::seconds(120),
                                                                          std::chrono::seconds(600)};

// Whether the backend found a campaign behind the installation; throws
// when the answer has no Boolean "attributed".
bool decodeAttributed(const QByteArray& body)
{
    const duzudevi::Json answer = duzudevi::JsonText::parse(body);
    // A body such as [] or {"attributed":1} ends here even with a 2xx status, and attempt() then
    // counts the attempt as failed.
    if (!answer.is_object() || !answer.contains("attributed") || !answer.at("attributed").is_boolean())
        throw duzudevi::JsonDecodeError(QStringLiteral("attributed"), QStringLiteral("expected a Boolean"));
    return answer.at("attributed").get<bool>();
}

// Works without an account: no access token and no app version go with it.
QCoro::Task<bool> postToken(QString token, QString distinctID)
{
    // A missing base address throws like a network failure does, so attempt() reports it under the
    // stage "server" and run() tries again.
    const std::optional<QUrl> base = VoskAPI::baseURL();
    if (!base)
        throw VoskAuthError::notConfigured();
    const std::optional<QUrl> url = VoskRequestParts::routeURL(*base, AppleAdsAttribution::path);
    if (!url)
        throw VoskAPIError::invalidResponse();
    duzudevi::HttpRequest request = VoskRequestParts::newRequest(*url, "POST", 60);
    request.setHeader("X-Client-Type", "quiver_box");
    VoskRequestParts::setDeviceID(request, ProductAnalyticsManager::deviceID());
    VoskRequestParts::setJsonBody(request, duzudevi::Json{{"distinct_id", distinctID.toStdString()},
                                                          {"token", token.toStdString()}});
    // The transport gets only a pointer, so the client has to live in this coroutine's frame until
    // the answer is there.
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await VoskTransport::data(request, &client);
    if (response.status < 200 || response.status > 299)
        throw VoskAPIError::http(response.status, VoskAPI::errorMessage(response.body));
    co_return decodeAttributed(response.body);
}

} // namespace

// With this token source a run that has a distinct id ends in its first attempt, at the
// isAvailable() check, and sends nothing.
AppleAdsAttribution::Services AppleAdsAttribution::Services::app()
{
    return {AttributionTokenSource::unavailable(),
            [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
                return duzudevi::sleepFor(duration, std::move(cancellation));
            },
            duzudevi::BootClock::now};
}

AppleAdsAttribution& AppleAdsAttribution::shared()
{
    // Never deleted, so no destructor runs during static teardown.
    static AppleAdsAttribution* const instance = new AppleAdsAttribution(Services::app());
    return *instance;
}

AppleAdsAttribution::AppleAdsAttribution(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The first caller may be on another thread. Qt refuses to move an object that has a parent,
    // so such an object stays where it is.
    if (QCoreApplication* application = QCoreApplication::instance(); application && !parent)
        moveToThread(application->thread());
}

void AppleAdsAttribution::start()
{
    // A missing value counts as not sent.
    if (duzudevi::UserDefaults::shared()->boolean(sentKey).value_or(false)) {
        report(AnalyticsEvent::appleAdsAttributionSkipped, {{QStringLiteral("reason"), QStringLiteral("already_sent")}},
               duzudevi::VidivLogLevel::info, QStringLiteral("Apple Ads attribution already sent"));
        return;
    }
    if (m_isRunning) {
        report(AnalyticsEvent::appleAdsAttributionSkipped, {{QStringLiteral("reason"), QStringLiteral("in_progress")}},
               duzudevi::VidivLogLevel::info, QStringLiteral("Apple Ads attribution already sending"));
        return;
    }
    m_isRunning = true;
    // A new token for each run, so that an earlier cancel() does not end this one before its first
    // attempt.
    m_cancellation = duzudevi::CancellationToken();
    // run() takes both captures by value, so its frame keeps its own copies once the lambda is
    // gone.
    duzudevi::launchTask(this, QStringLiteral("appleAdsAttribution"),
                         [self = QPointer(this), cancellation = m_cancellation] { return run(self, cancellation); });
}

// Does not interrupt an attempt under way, which may still succeed and store the flag. m_isRunning
// stays true until run() has ended, so a start() before that is skipped as in progress.
void AppleAdsAttribution::cancel()
{
    m_cancellation.cancel();
}

QCoro::Task<> AppleAdsAttribution::run(QPointer<AppleAdsAttribution> self, duzudevi::CancellationToken cancellation)
{
    for (int number = 1; number <= attemptLimit && !cancellation.isCancelled(); ++number) {
        const AttemptEnd end = co_await attempt(self, number);
        // The number is checked before the sleep: attempts 1, 2 and 3 read waits 0, 1 and 2 (10,
        // 120 and 600 seconds), and attempt 4 leaves the loop before index 3 could be read.
        if (end == AttemptEnd::endsTheRun || number == attemptLimit || !self)
            break;
        try {
            co_await self->m_services.sleep(attributionWaits.at(number - 1), cancellation);
        } catch (const duzudevi::CancelledError&) {
            // A cancelled run ends here instead of sending its remaining attempts at once.
            break;
        }
        // attempt() uses self unchecked until its first co_await, so the loop may only go on with
        // a live object.
        if (!self)
            co_return;
    }
    // Cleared after failed and cancelled runs too, so a later start() in the same process can try
    // again.
    if (self)
        self->m_isRunning = false;
}

QCoro::Task<AppleAdsAttribution::AttemptEnd> AppleAdsAttribution::attempt(QPointer<AppleAdsAttribution> self, int number)
{
    const QString distinctID = ProductAnalyticsManager::distinctID();
    // Another attempt in this process would find the same.
    if (distinctID.isEmpty()) {
        self->report(AnalyticsEvent::appleAdsAttributionSkipped,
                     {{QStringLiteral("reason"), QStringLiteral("analytics_not_running")}}, duzudevi::VidivLogLevel::info,
                     QStringLiteral("Apple Ads attribution skipped: analytics is not running"));
        co_return AttemptEnd::endsTheRun;
    }
    // Taken before the token is fetched, so the latency covers both the token and the request.
    const std::chrono::nanoseconds startedAt = self->m_services.clock();
    if (!self->m_services.tokens->isAvailable()) {
        self->report(AnalyticsEvent::appleAdsAttributionSkipped,
                     {{QStringLiteral("reason"), QStringLiteral("token_unavailable")}}, duzudevi::VidivLogLevel::info,
                     QStringLiteral("Apple Ads attribution skipped: this computer has no attribution service"));
        co_return AttemptEnd::endsTheRun;
    }
    QString token;
    try {
        token = co_await self->m_services.tokens->token();
    } catch (const std::exception& error) {
        // The object may have gone during the await; the failure is then not reported.
        if (self)
            self->reportFailure(QStringLiteral("token"), number, startedAt, error);
        co_return AttemptEnd::failed;
    }
    bool attributed = false;
    try {
        attributed = co_await postToken(token, distinctID);
    } catch (const std::exception& error) {
        if (self)
            self->reportFailure(QStringLiteral("server"), number, startedAt, error);
        co_return AttemptEnd::failed;
    }
    // Stored whether or not a campaign was found, since the backend has the token either way, and
    // before self is checked, so a success counts even when the object is gone.
    duzudevi::UserDefaults::shared()->setValue(sentKey, true);
    if (self)
        self->report(AnalyticsEvent::appleAdsAttributionSent,
                     {{QStringLiteral("attributed"), attributed},
                      {QStringLiteral("attempt"), number},
                      {QStringLiteral("latency_ms"), self->millisecondsSince(startedAt)}},
                     duzudevi::VidivLogLevel::info, QStringLiteral("Apple Ads attribution sent"));
    co_return AttemptEnd::endsTheRun;
}

void AppleAdsAttribution::reportFailure(const QString& stage, int number, std::chrono::nanoseconds startedAt,
                                        const std::exception& error) const
{
    // will_retry follows from the number alone: true for attempts 1 to 3, false for 4.
    report(AnalyticsEvent::appleAdsAttributionFailed,
           {{QStringLiteral("stage"), stage},
            {QStringLiteral("attempt"), number},
            {QStringLiteral("will_retry"), number < attemptLimit},
            {QStringLiteral("error"), VoskAPI::errorLogText(error)},
            {QStringLiteral("latency_ms"), millisecondsSince(startedAt)}},
           duzudevi::VidivLogLevel::warning, QStringLiteral("Apple Ads attribution failed"));
}

void AppleAdsAttribution::report(AnalyticsEvent event, const QVariantMap& properties, duzudevi::VidivLogLevel level,
                                 const QString& message) const
{
    ProductAnalyticsManager::capture(event, properties);
    // A copy, so the two fields added below reach the log but not analytics.
    duzudevi::LogFields fields = properties;
    fields.insert(QStringLiteral("event"), wireName(event));
    fields.insert(QStringLiteral("action"), QStringLiteral("appleAdsAttribution"));
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

qint64 AppleAdsAttribution::millisecondsSince(std::chrono::nanoseconds startedAt) const
{
    // Rounds down: 1,999,999 nanoseconds give 1 millisecond.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_services.clock() - startedAt).count();
}

} // namespace vosk
