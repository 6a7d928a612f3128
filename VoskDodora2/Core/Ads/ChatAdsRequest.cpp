/*
 * Decides whether a chat reply gets an ad, asks the ad client for one and reports each stage to
 * analytics. requestAd records the reply as its chat's latest, then either sends a skip event or
 * packs the slot, context and event properties into a PendingRequest and launches runRequest. That
 * coroutine adds the user and device fields, tries up to three times and hands the last answer to
 * reportOutcome, which places an ad only if the reply is still the latest. m_latestReplies ties
 * these steps together: requestAd writes it, and isStillLatest reads it between attempts and
 * before placing.
 */
#include "Core/Ads/ChatAds.h"

#include "Core/Ads/TrackingAuthorization.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/ChatLookup/ChatLookup.h"

#include "Configuration/Vidiv.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTextBoundaryFinder>

#include <sys/utsname.h>

#include <charconv>
#include <chrono>

namespace vosk {

namespace {

// Counts every attempt, the first included, so a request is retried at most twice.
constexpr int adAttemptLimit = 3;

// A chat outside any project has a null pointer here, and its event then goes out without project
// details.
void captureForChat(AnalyticsEvent event, const std::shared_ptr<duzudevi::ProjectModel>& project,
                    const QVariantMap& properties)
{
    if (project)
        ProductAnalyticsManager::captureProject(event, *project, properties);
    else
        ProductAnalyticsManager::capture(event, properties);
}

// Counts what a reader sees as characters rather than UTF-16 units: "e" followed by a combining
// accent has size 2 but counts as 1. Empty text has no next boundary and gives 0.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

// Sorts an answer that carries an error by its status. Status 0 means no HTTP answer arrived; a
// 2xx with an error means the answer came but could not be used, hence decodingError. Everything
// else, 404 as much as 503, reads serverError.
QString errorCategory(int status)
{
    if (status == 0)
        return QStringLiteral("networkError");
    if (status >= 200 && status <= 299)
        return QStringLiteral("decodingError");
    return QStringLiteral("serverError");
}

// A 4xx answer ends the retry loop in runRequest, since the same request would be sent again
// unchanged.
bool isRefusal(int status)
{
    return status >= 400 && status <= 499;
}

// The system's version as major.minor.patch ("12" reads "12.0.0").
QString threePartVersion(const QString& version)
{
    QStringList parts = version.split(u'.', Qt::SkipEmptyParts).mid(0, 3);
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    return parts.join(u'.');
}

// The hardware name as the kernel gives it, for example "x86_64", or an empty string when uname
// fails.
QString machineName()
{
    utsname system{};
    return uname(&system) == 0 ? QString::fromLocal8Bit(system.machine) : QString();
}

QVariantMap deviceFields()
{
    QVariantMap fields{{QStringLiteral("ua"), ChatAds::userAgent()}};
    if (const std::optional<QString> device = ProductAnalyticsManager::deviceID())
        fields.insert(QStringLiteral("id"), *device);
    return fields;
}

} // namespace

const QString& ChatAds::userAgent()
{
    // Built at the first call and kept for the rest of the run, so the application version has to
    // be set before then; a later change would not show.
    static const QString agent = [] {
        const QString version = QCoreApplication::applicationVersion();
        // One arg call with all three values fills the places in a single pass, so a percent sign
        // inside a value is not taken for another place.
        return QStringLiteral("Tarnwick/%1 (%2; Linux %3) OrvaneSDK/1.0")
            .arg(version.isEmpty() ? QStringLiteral("1.0") : version, machineName(),
                 threePartVersion(QSysInfo::productVersion()));
    }();
    return agent;
}

// Gives the reply preceded by the nearest user prompt before it, oldest first. With prompt, reply,
// prompt, other entry, reply and responseIndex 4, the walk passes index 3, stops at 2 and returns
// entries 2 and 4. Without an earlier prompt the reply stands alone. The index must lie within the
// history, or at() throws.
QList<ChatAdRequest::Message> ChatAds::contextMessages(const std::vector<duzudevi::ConversationEntry>& history,
                                                       qsizetype responseIndex)
{
    QList<ChatAdRequest::Message> messages{{QStringLiteral("assistant"), history.at(size_t(responseIndex)).displayText()}};
    for (qsizetype index = responseIndex - 1; index >= 0; --index) {
        const duzudevi::ConversationEntry& entry = history.at(size_t(index));
        if (entry.type() == duzudevi::ConversationEntry::EntryType::userPrompt) {
            messages.prepend({QStringLiteral("user"), entry.displayText()});
            break;
        }
    }
    return messages;
}

// The same index and date give the same id again. Index 3 at 1700000000 seconds becomes
// "chat-ad-3-1700000000.0"; a time with a fraction, such as 1700000000.5, already has its point
// and is left as it is.
QString ChatAds::slotID(qsizetype responseIndex, duzudevi::Date replyDate)
{
    // The general shortest form would write 1.7e+09.
    char digits[64];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), replyDate.unixSeconds(), std::chars_format::fixed);
    QString seconds = QString::fromLatin1(digits, written.ptr - digits);
    if (!seconds.contains(u'.'))
        seconds += QStringLiteral(".0");
    return QStringLiteral("chat-ad-%1-%2").arg(responseIndex).arg(seconds);
}

// Returns nothing when the reply is skipped, otherwise a future that runRequest settles once the
// outcome is reported, whether or not an ad came.
std::optional<QFuture<void>> ChatAds::requestAd(const QString& chatID, duzudevi::Date replyDate,
                                                const std::vector<duzudevi::ConversationEntry>& history)
{
    // Recorded before the skip checks, so even a reply that gets no ad request makes a request
    // still running for an older reply of this chat stale.
    m_latestReplies.insert(chatID, replyDate);
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID);
    const std::optional<qsizetype> index = responseIndex(history, replyDate);
    // The first reason that applies wins: without a client the event says sdk_not_configured even
    // when the feature is off as well.
    std::optional<QString> skipReason;
    if (!m_adClient)
        skipReason = QStringLiteral("sdk_not_configured");
    else if (!m_isEnabled)
        skipReason = QStringLiteral("feature_flag_off");
    else if (!index)
        skipReason = QStringLiteral("entry_not_response");
    if (skipReason) {
        QVariantMap properties{{QStringLiteral("reason"), *skipReason}};
        if (index)
            properties.insert(QStringLiteral("response_index"), *index);
        captureForChat(AnalyticsEvent::adSkipped, project, properties);
        return std::nullopt;
    }

    // The index is dereferenced only from here on, after the skip branch has ruled out an empty
    // one.
    PendingRequest pending{chatID, {slotID(*index, replyDate), *index, replyDate, {}}, project, {}, {}};
    if (project)
        pending.slot.projectID = project->id();
    pending.request.messages = contextMessages(history, *index);
    pending.request.sessionID = chatID;
    qsizetype characters = 0;
    for (const ChatAdRequest::Message& message : std::as_const(pending.request.messages))
        characters += characterCount(message.text);
    // These properties are put together once, from the context as it was when the reply came;
    // runRequest adds the user details to a copy.
    pending.properties = {{QStringLiteral("slot_id"), pending.slot.id},
                          {QStringLiteral("response_index"), *index},
                          {QStringLiteral("context_message_count"), pending.request.messages.size()},
                          {QStringLiteral("context_character_count"), characters},
                          {QStringLiteral("context_object_count"), 0}};
    auto done = std::make_shared<duzudevi::FirstOutcome<void>>();
    const QFuture<void> finished = done->future();
    // The task holds its own shared pointer to the client, so the client outlives the wait even if
    // this object lets go of it. The captures are moved into runRequest's parameters, which live
    // in the coroutine's own frame for as long as it runs.
    duzudevi::launchTask(this, QStringLiteral("chatAds"),
                         [self = QPointer(this), client = m_adClient, pending = std::move(pending), done]() mutable {
                             return runRequest(self, std::move(client), std::move(pending), std::move(done));
                         });
    return finished;
}

QCoro::Task<> ChatAds::runRequest(QPointer<ChatAds> self, std::shared_ptr<ChatAdClient> client, PendingRequest pending,
                                  std::shared_ptr<duzudevi::FirstOutcome<void>> done)
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    ChatAdRequest& request = pending.request;
    // The placeholder keeps the field filled for someone signed out; has_user_id below looks at
    // the account instead and so still reads false.
    request.userID = account ? account->id : QStringLiteral("anonymous");
    request.deviceFields = deviceFields();
    // The person's e-mail and address go to the ad network only with their leave to be tracked.
    const bool trackingAuthorized = TrackingAuthorization::current() == TrackingAuthorization::Status::authorized;
    // TrackingAuthorization::current() answers restricted, so this branch is passed over, and
    // has_email_hash and has_user_ip report false.
    if (trackingAuthorized) {
        request.email = account ? account->email : std::nullopt;
        request.userIP = self->m_clientIP;
    }
    QVariantMap requested = pending.properties;
    requested.insert(QStringLiteral("has_user_id"), account.has_value());
    requested.insert(QStringLiteral("has_email_hash"), request.email.has_value());
    requested.insert(QStringLiteral("has_user_ip"), request.userIP.has_value());
    requested.insert(QStringLiteral("tracking_authorized"), trackingAuthorized);
    captureForChat(AnalyticsEvent::adRequested, pending.project, requested);

    // The clock starts once, outside the loop, so the reported latency spans all attempts. A
    // steady clock is not thrown off by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    ChatAdAnswer answer;
    int attempts = 0;
    bool again = true;
    while (again) {
        ++attempts;
        answer = co_await client->request(request);
        // The object may have been destroyed during the wait. Every use of self after this point
        // in the loop and below relies on this check.
        if (!self)
            co_return;
        // Sent for each failed attempt, not once per request: three answers of 503 with an error
        // give three of these events, numbered 1 to 3.
        if (answer.error)
            ProductAnalyticsManager::capture(AnalyticsEvent::adFailed,
                                             {{QStringLiteral("error_code"), answer.status},
                                              {QStringLiteral("error"), *answer.error},
                                              {QStringLiteral("error_category"), errorCategory(answer.status)},
                                              {QStringLiteral("attempt"), attempts}});
        // Retries follow at once; the client's own time-out bounds each.
        again = answer.ads.isEmpty() && attempts < adAttemptLimit && !isRefusal(answer.status) && self->m_isEnabled
            && self->isStillLatest(pending.chatID, pending.slot.replyDate);
    }
    const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    self->reportOutcome(pending, answer, attempts, latency.count());
    done->settle();
}

// False also for a chat with no recorded reply, so removing a chat's entry is enough to make its
// running requests stale.
bool ChatAds::isStillLatest(const QString& chatID, duzudevi::Date replyDate) const
{
    const auto latest = m_latestReplies.constFind(chatID);
    return latest != m_latestReplies.constEnd() && *latest == replyDate;
}

// Ends in one of three ways, error, no_fill or loaded, and each sends adRequestCompleted with its
// outcome. The error check comes first, so an answer with an error counts as failed whatever else
// it holds.
void ChatAds::reportOutcome(const PendingRequest& pending, const ChatAdAnswer& answer, int attempts, qint64 latency)
{
    QVariantMap outcome{{QStringLiteral("slot_id"), pending.slot.id},
                        {QStringLiteral("response_index"), pending.slot.responseIndex},
                        {QStringLiteral("latency_ms"), latency},
                        {QStringLiteral("sdk_latency_ms"), answer.durationMilliseconds},
                        {QStringLiteral("attempts"), attempts},
                        {QStringLiteral("server_request_id"), QStringLiteral("none")},
                        {QStringLiteral("request_payload_bytes"), 0},
                        {QStringLiteral("response_payload_bytes"), 0},
                        {QStringLiteral("response_payload"), QStringLiteral("<not captured>")},
                        {QStringLiteral("has_diagnostics_entry"), false}};
    if (answer.error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Orvane ad request failed"),
                                       {{QStringLiteral("action"), QStringLiteral("chatAds")},
                                        {QStringLiteral("status"), answer.status},
                                        {QStringLiteral("error"), *answer.error},
                                        {QStringLiteral("attempts"), attempts}});
        outcome.insert(QStringLiteral("error"), *answer.error);
        outcome.insert(QStringLiteral("outcome"), QStringLiteral("error"));
        captureForChat(AnalyticsEvent::adRequestCompleted, pending.project, outcome);
        captureForChat(AnalyticsEvent::adRequestError, pending.project, outcome);
        return;
    }
    if (answer.ads.isEmpty()) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Orvane returned no ad"),
                                       {{QStringLiteral("action"), QStringLiteral("chatAds")},
                                        {QStringLiteral("status"), answer.status},
                                        {QStringLiteral("attempts"), attempts}});
        outcome.insert(QStringLiteral("reason"), QStringLiteral("noBids"));
        outcome.insert(QStringLiteral("outcome"), QStringLiteral("no_fill"));
        captureForChat(AnalyticsEvent::adRequestCompleted, pending.project, outcome);
        captureForChat(AnalyticsEvent::adNoFill, pending.project, outcome);
        return;
    }
    // The list is known to be non-empty here, and only its first ad is used.
    ChatAd ad{pending.slot, answer.ads.first(), false};
    ProductAnalyticsManager::capture(AnalyticsEvent::adLoaded, ad.impressionProperties());
    // Merges the ad's own properties into the outcome; where a key is in both, the ad's value
    // replaces the earlier one, and the inserts below replace both.
    outcome.insert(ad.analyticsProperties());
    outcome.insert(QStringLiteral("network_id"), QStringLiteral("orvane"));
    outcome.insert(QStringLiteral("has_image"), !ad.response.imageURL.isEmpty());
    outcome.insert(QStringLiteral("has_cta"), !ad.response.callToAction.isEmpty());
    outcome.insert(QStringLiteral("outcome"), QStringLiteral("loaded"));
    captureForChat(AnalyticsEvent::adRequestCompleted, pending.project, outcome);
    // A newer reply or a new turn has moved the chat on: the ad is dropped unseen.
    if (isStillLatest(pending.chatID, pending.slot.replyDate))
        placeAd(pending.chatID, std::move(ad));
}

} // namespace vosk
