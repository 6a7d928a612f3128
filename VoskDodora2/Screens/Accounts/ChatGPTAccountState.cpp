/*
 * Keeps published copies of the stored ChatGPT sign-in and its plan usage. Control meets in
 * reload: the constructor, the auth-change notification, the end of a sign-in and a successful
 * sign-out lead there, and it drops the usage values when the account differs. The coroutines
 * signIn and refreshUsage suspend on outside work, so after their co_await they check that the
 * object still exists before touching a member. refreshUsage also compares a generation id, which
 * resetUsage replaces to disown a running read. A persisted flag tells a lost sign-in from one the
 * person ended.
 */
#include "Screens/Accounts/ChatGPTAccountState.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Screens/SignIn/ChatGPTSignIn.h"
#include "Screens/SignIn/WebSignInSheet.h"

#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpError.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Settings/UserDefaults.h"

#include <QPointer>

namespace vosk {

using duzudevi::ChatGPTAccount;
using duzudevi::ChatGPTUsage;

namespace {

// Caps the error text in the log: a description of 450 characters is logged as its first 200.
constexpr qsizetype loggedErrorCharacters = 200;

// A missing key counts as false, so someone who has not signed in yet is not told that a sign-in
// expired.
bool wasSignedIn()
{
    return duzudevi::UserDefaults::shared()->boolean(ChatGPTAccountState::wasSignedInKey).value_or(false);
}

void setWasSignedIn(bool signedIn)
{
    duzudevi::UserDefaults::shared()->setValue(ChatGPTAccountState::wasSignedInKey, signedIn);
}

// A cancel can surface as its own exception type or as an HttpError of kind cancelled; an
// HttpError of another kind counts as a real failure. Only the usage read uses this test; the
// sign-in uses the one in ChatGPTSignIn.
bool isCancellation(const std::exception& error)
{
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return true;
    const auto* httpError = dynamic_cast<const duzudevi::HttpError*>(&error);
    return httpError && httpError->kind() == duzudevi::HttpError::Kind::cancelled;
}

} // namespace

ChatGPTAccountState& ChatGPTAccountState::shared()
{
    // Never destroyed: screens may read it while the program ends.
    static ChatGPTAccountState* const state = new ChatGPTAccountState;
    return *state;
}

ChatGPTAccountState::ChatGPTAccountState(Environment environment, QObject* parent)
    : QObject(parent)
    , m_now(std::move(environment.now))
    , m_sheet(new WebSignInSheet(std::move(environment.openBrowser), this))
{
    // The connection ends with this object: a late announcement reaches nothing.
    connect(&duzudevi::DuzudEviNotifications::shared(), &duzudevi::DuzudEviNotifications::chatGPTAuthDidChange, this,
            &ChatGPTAccountState::reload);
    // Runs after the connection is made, so no change announced in between is missed. m_account is
    // still empty here, so a sign-in lost between two runs sets isExpired without capturing a
    // signed-out event.
    reload();
}

ChatGPTAccountState::~ChatGPTAccountState()
{
    // Asks a running sign-in or usage read to end. A coroutine that resumes once the object is
    // gone finds its QPointer null and returns without touching members.
    m_lifetime.cancel();
}

void ChatGPTAccountState::clearSignInError()
{
    publish(m_signInError, std::optional<QString>(), &ChatGPTAccountState::signInErrorChanged);
}

void ChatGPTAccountState::reload()
{
    const std::optional<ChatGPTAccount> stored = duzudevi::ChatGPTAuth::currentAccount();
    // Compares the old m_account with the stored one, so it must come before the account is
    // published. signOut clears the flag ahead of its own reload, which keeps that reload from
    // counting as an expiry.
    if (m_account && !stored && wasSignedIn())
        ProductAnalyticsManager::capture(AnalyticsEvent::chatGPTSignedOut, {{QStringLiteral("reason"), QStringLiteral("expired")}});
    if (stored != m_account)
        resetUsage();
    // Published after the usage reset, so a listener to accountChanged does not find the previous
    // account's usage beside the new account.
    publish(m_account, stored, &ChatGPTAccountState::accountChanged);
    if (stored) {
        setWasSignedIn(true);
        publish(m_isExpired, false, &ChatGPTAccountState::isExpiredChanged);
    } else {
        // A sign-in the keyring keeps locked is still saved: it has not expired.
        publish(m_isExpired, wasSignedIn() && !duzudevi::ChatGPTAuth::isSignInLocked(),
                &ChatGPTAccountState::isExpiredChanged);
    }
}

void ChatGPTAccountState::resetUsage()
{
    // A read still under way no longer owns the usage values.
    m_usageGeneration = QUuid::createUuid();
    // Lets the next account be read at once instead of waiting out the previous account's
    // throttle.
    m_lastUsageAttempt.reset();
    publish(m_usage, std::optional<ChatGPTUsage>(), &ChatGPTAccountState::usageChanged);
    publish(m_usageUpdatedAt, std::optional<duzudevi::Date>(), &ChatGPTAccountState::usageUpdatedAtChanged);
    publish(m_usageError, std::optional<QString>(), &ChatGPTAccountState::usageErrorChanged);
    // The disowned read returns before it would lower this flag itself. Left true, the flag would
    // make refreshUsage turn away later reads, forced ones included.
    publish(m_isLoadingUsage, false, &ChatGPTAccountState::isLoadingUsageChanged);
}

QCoro::Task<bool> ChatGPTAccountState::signIn(QString entryPoint)
{
    if (m_isSigningIn)
        co_return false;
    // Raised before the first suspension, so a second call made while the browser is open returns
    // false at the check above.
    publish(m_isSigningIn, true, &ChatGPTAccountState::isSigningInChanged);
    publish(m_signInError, std::optional<QString>(), &ChatGPTAccountState::signInErrorChanged);
    ProductAnalyticsManager::capture(AnalyticsEvent::chatGPTSignInStarted,
                                     {{QStringLiteral("method"), ChatGPTSignIn::methodText(ChatGPTSignIn::Method::browser)},
                                      {QStringLiteral("entry_point"), entryPoint}});
    const ChatGPTSignIn::Clock::time_point startedAt = ChatGPTSignIn::Clock::now();

    const QPointer<ChatGPTAccountState> self(this);
    std::optional<ChatGPTAccount> signedIn;
    std::exception_ptr failure;
    try {
        signedIn = co_await ChatGPTSignIn::start(m_sheet, m_lifetime);
    } catch (...) {
        // Held rather than handled here, so that success and failure alike pass the lifetime check
        // below before a member is used.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    if (signedIn)
        ChatGPTSignIn::trackSuccess(signedIn->planType, ChatGPTSignIn::Method::browser, entryPoint, startedAt);
    // Rethrowing is the way to get from the stored exception_ptr to the std::exception reference
    // that signInFailed takes.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        signInFailed(error, entryPoint, startedAt);
    }
    publish(m_isSigningIn, false, &ChatGPTAccountState::isSigningInChanged);
    // Runs after a failure as well, so the published account follows the store whatever the
    // outcome. The signing-in flag is already down when this reload announces its changes.
    reload();
    co_return signedIn.has_value();
}

void ChatGPTAccountState::signInFailed(const std::exception& error, const QString& entryPoint,
                                       std::chrono::steady_clock::time_point startedAt)
{
    // Tracked before the cancel check: a cancelled sign-in reaches the analytics too, though it
    // shows no error.
    ChatGPTSignIn::trackFailure(error, ChatGPTSignIn::Method::browser, entryPoint, startedAt);
    // The person's own cancel shows nothing.
    if (!ChatGPTSignIn::isCancellation(error)) {
        publish(m_signInError, std::optional<QString>(duzudevi::UserFacingError::descriptionOf(error)),
                &ChatGPTAccountState::signInErrorChanged);
    }
}

void ChatGPTAccountState::signOut(const QString& entryPoint)
{
    // Taken first, because m_account is expected to be empty by the time the event is captured.
    const bool hadAccount = m_account.has_value();
    // When the removal fails, the flag, the account and the usage stay as they were, and the
    // reason is shown through the sign-in error.
    if (const duzudevi::KeychainChange removed = duzudevi::ChatGPTAuth::signOut(); !removed) {
        publish(m_signInError, std::optional<QString>(removed.failureSentence()), &ChatGPTAccountState::signInErrorChanged);
        return;
    }
    // Must precede reload, which reads the flag: still true, it would publish the sign-in as
    // expired and capture that reason as well.
    setWasSignedIn(false);
    reload();
    if (hadAccount) {
        ProductAnalyticsManager::capture(AnalyticsEvent::chatGPTSignedOut,
                                         {{QStringLiteral("reason"), QStringLiteral("user")},
                                          {QStringLiteral("entry_point"), entryPoint}});
    }
}

QCoro::Task<> ChatGPTAccountState::refreshUsage(bool force, duzudevi::CancellationToken caller)
{
    // These two conditions hold for forced reads too; force lifts only the throttle.
    if (!m_account || m_isLoadingUsage)
        co_return;
    // Read once, so the time compared is also the time stored. With the throttle of 60 seconds, a
    // read begun at second 100 holds back an unforced one at 159 (59 < 60) and lets one through at
    // 160.
    const std::chrono::steady_clock::time_point now = m_now();
    // Counted from the start of the previous read, whatever its end.
    if (!force && m_lastUsageAttempt && now - *m_lastUsageAttempt < usageThrottle)
        co_return;

    const QUuid generation = QUuid::createUuid();
    m_usageGeneration = generation;
    publish(m_isLoadingUsage, true, &ChatGPTAccountState::isLoadingUsageChanged);
    m_lastUsageAttempt = now;
    // A copy, since m_account may change during the suspension; usageRead compares it with the
    // account stored by then.
    const ChatGPTAccount readFor = *m_account;

    const QPointer<ChatGPTAccountState> self(this);
    // The read ends with this state or with the caller's wish, whichever comes first.
    const duzudevi::CancellationToken cancellation;
    std::function<void()> cancelRead = [cancellation] { cancellation.cancel(); };
    // Both registrations are locals of the coroutine, so they stay in force while it is suspended
    // and end with it.
    const duzudevi::CancellationRegistration lifetimeEnds(m_lifetime, cancelRead);
    const duzudevi::CancellationRegistration callerCancels(caller, cancelRead);
    std::optional<ChatGPTUsage> usage;
    std::exception_ptr failure;
    try {
        usage = co_await ChatGPTUsage::fetch(cancellation);
        // Catches a cancel that came while the fetch was finishing: the answer is dropped and the
        // usage shown before stays.
        cancellation.throwIfCancelled();
    } catch (...) {
        failure = std::current_exception();
    }
    // A change of account since the read began took the usage values from it.
    if (!self || m_usageGeneration != generation)
        co_return;

    // usage holds a value whenever failure is null, because getting past the fetch without an
    // exception means it was assigned.
    if (failure)
        usageReadFailed(failure);
    else
        usageRead(*usage, readFor);
    // Also reached after a cancel or a discarded answer, so the loading state ends in those cases
    // too.
    publish(m_isLoadingUsage, false, &ChatGPTAccountState::isLoadingUsageChanged);
}

void ChatGPTAccountState::usageRead(const ChatGPTUsage& usage, const ChatGPTAccount& readFor)
{
    // Signed out or another account without a reload: the answer belongs to no one shown.
    if (duzudevi::ChatGPTAuth::currentAccount() != readFor)
        return;
    // The published time is when the answer was taken in, apart from the monotonic start time that
    // paces the reads. Clearing the error also lets the next failure be logged again.
    publish(m_usage, std::optional<ChatGPTUsage>(usage), &ChatGPTAccountState::usageChanged);
    publish(m_usageUpdatedAt, std::optional<duzudevi::Date>(duzudevi::Date::now()), &ChatGPTAccountState::usageUpdatedAtChanged);
    publish(m_usageError, std::optional<QString>(), &ChatGPTAccountState::usageErrorChanged);
}

void ChatGPTAccountState::usageReadFailed(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        // Nothing failed: the last usage, its time and its error stand until a read ends.
        if (isCancellation(error))
            return;
        // Once per run of failures.
        if (!m_usageError) {
            // The first failure sets m_usageError below, so a second one in a row skips the log
            // until a successful read or an account change clears it.
            duzudevi::Vidiv::logger()->log(
                duzudevi::VidivLogLevel::warning, QStringLiteral("ChatGPT usage could not be read"),
                {{QStringLiteral("action"), QStringLiteral("chatGPTUsage")},
                 {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error).left(loggedErrorCharacters)}});
        }
    }
    // A real failure removes the old figures instead of leaving them beside the error. The screens
    // get the fixed sentence; the error's own description goes only to the log.
    publish(m_usage, std::optional<ChatGPTUsage>(), &ChatGPTAccountState::usageChanged);
    publish(m_usageUpdatedAt, std::optional<duzudevi::Date>(), &ChatGPTAccountState::usageUpdatedAtChanged);
    publish(m_usageError, std::optional<QString>(usageUnavailableText), &ChatGPTAccountState::usageErrorChanged);
}

} // namespace vosk
