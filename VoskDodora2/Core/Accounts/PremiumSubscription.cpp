/*
 * Keeps the signed-in account's plan in step with the backend and sends the requests that cancel
 * it, refresh it or read the balance. An account change or a stale plan launches refresh, which
 * wraps fetchSubscription and logs its errors. Each result passes through publish, the one place
 * that sets the plan and signals it. Since the account, the plan or this object can change while a
 * request is awaited, the code checks them again after the wait before it applies an answer.
 */
#include "Core/Accounts/PremiumSubscription.h"

#include "Core/Accounts/BalanceResponse.h"
#include "Core/Accounts/PlanDates.h"
#include "Core/Accounts/Sips.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "Json/JsonText.h"

#include <QDateTime>
#include <QPointer>

namespace vosk {

namespace {

using duzudevi::Json;

const QString subscriptionPath = QStringLiteral("payments/subscription");
const QString cancelPath = QStringLiteral("payments/cancel-subscription");
const QString appleRefreshPath = QStringLiteral("payments/apple/subscription/refresh");
const QString balancePath = QStringLiteral("auth/me/balance");

struct CancelResponse {
    bool canceledAtPeriodEnd = false;

    static CancelResponse fromJson(const duzudevi::JsonObjectReader& object)
    {
        return {object.get<bool>("canceledAtPeriodEnd")};
    }
};

// A record of an answer written in snake case; an empty body reads as {}.
template<class T>
T decodeSnakeCase(const QByteArray& body)
{
    const Json parsed = body.isEmpty() ? Json::object() : duzudevi::JsonText::parse(body);
    // The records look for names such as canceledAtPeriodEnd, so a key written
    // canceled_at_period_end has to be converted before decoding.
    return duzudevi::decodeJson<T>(SnakeCaseKeys::converted(parsed));
}

void logWarning(const QString& message, const QString& action, const std::exception& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
}

// One authorised route of the plan, with the plan's time-out of 60 seconds.
QCoro::Task<duzudevi::HttpResponse> send(QByteArray method, QString path, std::optional<Json> body)
{
    // The arguments arrive by value and so live in the coroutine itself while the request is
    // awaited.
    VoskAPI::Request request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    co_return co_await VoskAPI::accountPinnedRequest(std::move(request));
}

// The moment written as the backend writes its dates: 2025-03-05T14:02:11Z.
QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

PremiumSubscription::ManageError PremiumSubscription::ManageError::noScene()
{
    return ManageError(QStringLiteral("The App Store's subscription settings couldn't open. Try again."),
                       QStringLiteral("no_scene"));
}

PremiumSubscription::PremiumSubscription(duzudevi::BootClock::Source clock,
                                         std::shared_ptr<AppStoreSubscriptions> appStore)
    : m_reads(staleAfter, std::move(clock))
    , m_appStore(std::move(appStore))
{
}

PremiumSubscription& PremiumSubscription::shared()
{
    static PremiumSubscription* subscription = [] {
        auto* instance = new PremiumSubscription;
        // The first call may come from any thread; moving the object gives it the application's
        // thread, where its queued slots then run. Without an application it stays where it was
        // made.
        if (QCoreApplication* application = QCoreApplication::instance())
            instance->moveToThread(application->thread());
        return instance;
    }();
    return *subscription;
}

void PremiumSubscription::start()
{
    // The unique connection keeps a repeated start from handling each change twice. Connecting
    // before the first look leaves no gap in which a change could be missed.
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this,
            &PremiumSubscription::accountDidChange, Qt::UniqueConnection);
    accountDidChange();
}

void PremiumSubscription::accountDidChange()
{
    // The callback clears the plan by publishing none; a read starts only when follow returns
    // true.
    if (m_reads.follow(VoskAuth::currentAccountID(), [this] { publish(std::nullopt); }))
        startRefresh();
}

void PremiumSubscription::refreshIfStale()
{
    if (!VoskAuth::currentAccount() || !m_reads.isStale())
        return;
    startRefresh();
}

void PremiumSubscription::startRefresh()
{
    // Marked before the task is launched, so that a window activated in the meantime does not ask
    // again.
    m_reads.markAsked();
    duzudevi::launchTask(this, QStringLiteral("premium_subscription_refresh"), [this] { return refresh(); });
}

void PremiumSubscription::publish(std::optional<Subscription> subscription)
{
    m_subscription = std::move(subscription);
    emit subscriptionChanged();
}

QCoro::Task<> PremiumSubscription::refresh()
{
    try {
        co_await fetchSubscription();
    } catch (const std::exception& error) {
        // The error ends here, and the plan shown before stays, because a failed read throws
        // before it publishes.
        logWarning(QStringLiteral("Subscription could not be read"), QStringLiteral("premium_subscription_refresh"),
                   error);
    }
}

QCoro::Task<std::optional<Subscription>> PremiumSubscription::fetchSubscription()
{
    // The number is taken before the account is checked, so a call made while signed out also
    // outdates a read in flight. If read 4 answers after read 5 has begun, 4 no longer equals the
    // count and its plan is not published, though its own caller still receives it.
    const qint64 readNumber = ++m_readCount;
    const std::optional<QString> accountID = VoskAuth::currentAccountID();
    if (!accountID) {
        publish(std::nullopt);
        co_return std::nullopt;
    }
    m_reads.markAsked();

    QPointer<PremiumSubscription> self(this);
    const duzudevi::HttpResponse response = co_await send("GET", subscriptionPath, std::nullopt);
    std::optional<Subscription> plan = VoskAPI::routeAnswer<std::optional<Subscription>>(
        response, QStringLiteral("GET"), subscriptionPath, &Subscription::decodeAnswer);
    // A plan that is no longer current is treated as no plan, both for the signal and for the
    // caller.
    if (plan && !plan->isCurrent())
        plan.reset();
    // The pointer is tested first because m_readCount belongs to an object that may have been
    // destroyed during the request.
    if (self && m_readCount == readNumber && VoskAuth::currentAccountID() == accountID)
        publish(plan);
    co_return plan;
}

QCoro::Task<> PremiumSubscription::cancel()
{
    QPointer<PremiumSubscription> self(this);
    const duzudevi::HttpResponse response = co_await send("POST", cancelPath, Json::object());
    const CancelResponse answer = VoskAPI::routeAnswer<CancelResponse>(response, QStringLiteral("POST"), cancelPath,
                                                                       &decodeSnakeCase<CancelResponse>);
    // The shown plan changes only if the backend confirms a cancellation at the period's end and
    // there is still a plan to mark.
    if (!self || !answer.canceledAtPeriodEnd || !m_subscription)
        co_return;
    // A read still in flight would bring back the plan as it was.
    ++m_readCount;
    // Only the cancellation time changes; the plan stays shown, and outOfCreditsMessage stops
    // promising a refill.
    Subscription cancelled = *m_subscription;
    cancelled.canceledAt = isoNow();
    publish(cancelled);
}

QCoro::Task<> PremiumSubscription::manageInAppStore()
{
    // Checked before anything is shown or sent, so this error means nothing has happened yet.
    if (!m_appStore->hasForegroundActiveScene())
        throw ManageError::noScene();
    QPointer<PremiumSubscription> self(this);
    // This copy keeps the App Store object alive while its settings are open, even if the
    // subscription object goes.
    const std::shared_ptr<AppStoreSubscriptions> appStore = m_appStore;
    co_await appStore->showManageSubscriptions();
    try {
        const duzudevi::HttpResponse response = co_await send("POST", appleRefreshPath, Json::object());
        VoskAPI::requireSuccess(response, QStringLiteral("POST"), appleRefreshPath);
    } catch (const std::exception& error) {
        // A failed refresh request is only logged and the plan is read all the same. An error from
        // showing the settings lies outside this block and reaches the caller.
        logWarning(QStringLiteral("App Store subscription could not be read again"),
                   QStringLiteral("premium_subscription_apple_refresh"), error);
    }
    if (self)
        co_await refresh();
}

QCoro::Task<qint64> PremiumSubscription::readBalance()
{
    const duzudevi::HttpResponse response = co_await send("GET", balancePath, std::nullopt);
    const BalanceResponse balance = VoskAPI::routeAnswer<BalanceResponse>(response, QStringLiteral("GET"), balancePath,
                                                                          &BalanceResponse::decode);
    // No member is touched after the wait, so this method needs no check that the object still
    // exists.
    co_return Sips::fromCredits(balance.total());
}

QString PremiumSubscription::outOfCreditsMessage() const
{
    // A cancelled plan will not renew, so its period end is not offered as a refill date. An
    // absent or unreadable date leads to the same shorter message.
    const std::optional<QDateTime> periodEnd =
        m_subscription && !m_subscription->canceledAt ? PlanDates::periodEnd(*m_subscription) : std::nullopt;
    if (!periodEnd)
        return QStringLiteral("You're out of sips. Pick a free model to keep going.");
    return QStringLiteral("You're out of sips. They refill on %1, when your subscription renews. Until then, pick a "
                          "free model to keep going.")
        .arg(PlanDates::formattedDate(*periodEnd));
}

} // namespace vosk
