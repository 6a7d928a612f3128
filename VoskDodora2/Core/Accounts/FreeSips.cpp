/*
 * Holds the signed-in account's latest accepted allowance reading and derives from it the
 * reset-notification plan, the model tier limits and the texts about them. Account changes, stale
 * refreshes, explicit refreshes and finished turns all lead to one read coroutine, which asks the
 * backend and then publishes. A counter and the account ID decide whether an answer still counts
 * after the wait. The coroutines hold the store through a QPointer, because it may be destroyed
 * while they are suspended.
 */
#include "Core/Accounts/FreeSips.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Core/Backend/VoskAuth.h"
#include "Configuration/Vidiv.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/HostedModels.h"
#include "Core/Notifications/AllowanceResetNotification.h"
#include "Core/Notifications/AllowanceResetTiming.h"

#include <QCoreApplication>
#include <QLocale>

namespace vosk {

namespace {

constexpr std::chrono::seconds pauseBeforeReadingAgain(2);
constexpr std::chrono::seconds staleAfter(30);

// The refill the notification announces: the reading's own while it lies
// ahead, else the next 00:00 UTC.
QDateTime announcedRefill(const SipsBalance& balance, const QDateTime& now)
{
    // The comparison is strict: a refill time equal to now counts as past and gives way to the
    // computed reset.
    if (balance.nextRefill && *balance.nextRefill > now)
        return *balance.nextRefill;
    return AllowanceResetTiming::nextResetDate(now);
}

AllowanceResetPlan planAfterReading(const SipsBalance& balance, const QDateTime& now)
{
    if (!balance.dailySips || *balance.dailySips < 1)
        return AllowanceResetPlan::cancel();
    // With 20 a day, a balance of 20 or more counts as full, and 19 schedules the notification for
    // the refill.
    if (balance.sips >= *balance.dailySips)
        return AllowanceResetPlan::full();
    return AllowanceResetPlan::schedule(announcedRefill(balance, now));
}

// A balance at exactly the daily allowance schedules here; the read that
// follows the turn corrects it.
AllowanceResetPlan planAfterTurn(const std::optional<SipsBalance>& balance, const QDateTime& now)
{
    // Without a usable balance the current plan is left alone, not cancelled. With 20 a day, 21
    // held also leaves it, while 20 schedules.
    if (!balance || !balance->dailySips || *balance->dailySips < 1 || balance->sips > *balance->dailySips)
        return AllowanceResetPlan::leave();
    return AllowanceResetPlan::schedule(announcedRefill(*balance, now));
}

} // namespace

FreeSips& FreeSips::shared()
{
    // Never deleted, so no destructor runs for it during static destruction at exit.
    static FreeSips* const instance = new FreeSips;
    return *instance;
}

FreeSips::FreeSips(Sleep sleep, duzudevi::BootClock::Source clock, PlanReceiver plans, QObject* parent)
    : QObject(parent)
    , m_sleep(std::move(sleep))
    , m_plans(std::move(plans))
    , m_reads(staleAfter, std::move(clock))
{
    // Queued slots run on the object's own thread, so an instance first made elsewhere moves to
    // the application's. Qt cannot move an object that has a parent, hence the check.
    if (QCoreApplication* application = QCoreApplication::instance(); application && !parent)
        moveToThread(application->thread());
}

FreeSips::Sleep FreeSips::defaultSleep()
{
    return [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, std::move(cancellation));
    };
}

FreeSips::PlanReceiver FreeSips::sharedNotificationPlans()
{
    return [](const AllowanceResetPlan& plan) { AllowanceResetNotification::shared().apply(plan); };
}

void FreeSips::start()
{
    // The unique connection keeps a repeated start() from handling each account change twice,
    // though each call still reads the balance.
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &FreeSips::accountChanged,
            Qt::UniqueConnection);
    accountChanged();
}

void FreeSips::accountChanged()
{
    // The callback runs only when the account differs, clearing the old balance and its planned
    // notification before a new read starts. An unchanged signed-in account skips it but is read
    // again.
    if (m_reads.follow(VoskAuth::currentAccountID(), [this] {
            publish(std::nullopt);
            m_plans(AllowanceResetPlan::cancel());
        }))
        startRead();
}

void FreeSips::refreshIfStale()
{
    if (!VoskAuth::currentAccount() || !m_reads.isStale())
        return;
    startRead();
}

void FreeSips::startRead()
{
    m_reads.markAsked();
    duzudevi::launchTask(this, QStringLiteral("free_sips_refresh"), [self = QPointer(this)] { return read(self); });
}

QCoro::Task<> FreeSips::refresh()
{
    return read(QPointer(this));
}

QCoro::Task<> FreeSips::read(QPointer<FreeSips> self)
{
    // Taken before any suspension, so the newest read owns the count. If read 1 is waiting when
    // read 2 starts, the count is 2 and read 1's answer is dropped. A signed-out read raises it
    // too, which drops answers still on their way.
    const qint64 ticket = ++self->m_readCount;
    const std::optional<QString> accountID = VoskAuth::currentAccountID();
    if (!accountID) {
        self->publish(std::nullopt);
        self->m_plans(AllowanceResetPlan::cancel());
        co_return;
    }
    // Needed for reads that do not come through startRead(), such as refresh(), so that they also
    // postpone the next stale refresh.
    self->m_reads.markAsked();
    std::optional<BalanceResponse> answer;
    try {
        VoskAPI::Request request;
        request.method = "GET";
        request.path = balancePath;
        const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
        answer = VoskAPI::routeAnswer<BalanceResponse>(response, QStringLiteral("GET"), balancePath,
                                                       &BalanceResponse::decode);
    } catch (const std::exception& error) {
        // Logging is all that happens here: the answer stays empty, so the check below ends the
        // read with the old balance and plan in place.
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Sips could not be read"),
                                       {{QStringLiteral("action"), QStringLiteral("free_sips_refresh")},
                                        {QStringLiteral("error"), VoskAPI::errorLogText(error)}});
    }
    // A newer read, or another account, has the last word.
    if (!answer || !self || self->m_readCount != ticket || VoskAuth::currentAccountID() != accountID)
        co_return;
    const SipsBalance balance = SipsBalance::fromResponse(*answer);
    self->publish(balance);
    self->m_plans(planAfterReading(balance, QDateTime::currentDateTimeUtc()));
}

void FreeSips::afterTurn(bool planNow)
{
    if (!VoskAuth::currentAccount())
        return;
    // Plans from the balance held before the delayed read; that read then replaces the plan if it
    // succeeds.
    if (planNow)
        m_plans(planAfterTurn(m_balance, QDateTime::currentDateTimeUtc()));
    duzudevi::launchTask(this, QStringLiteral("free_sips_after_turn"),
                         [self = QPointer(this)] { return readAfterPause(self); });
}

QCoro::Task<> FreeSips::readAfterPause(QPointer<FreeSips> self)
{
    const duzudevi::CancellationToken uncancelled;
    try {
        co_await self->m_sleep(pauseBeforeReadingAgain, uncancelled);
    } catch (const duzudevi::CancelledError&) {
        // An interrupted pause still reads.
    }
    // The store may have been destroyed during the pause.
    if (self)
        co_await read(self);
}

bool FreeSips::isAllUsedUp() const
{
    // Needs a known daily allowance and exactly zero left; with no reading it is false.
    return m_balance && m_balance->dailySips && m_balance->sips == 0;
}

std::optional<ModelLimit> FreeSips::usedUpTier(const std::optional<QString>& modelID) const
{
    // Below 1 the whole allowance is the limit, so no tier is named.
    if (!modelID || !m_balance || m_balance->sips < 1)
        return std::nullopt;
    const std::optional<ModelLimit> tier = HostedModels::limit(*modelID);
    if (!tier)
        return std::nullopt;
    const auto entry = m_balance->limits.constFind(tier->key);
    // The tier binds when it has no more left than the balance: with 8 sips, a tier with 3 left is
    // returned, while one with 10 left is not, because the allowance runs out first.
    if (entry == m_balance->limits.constEnd() || m_balance->sips < entry->leftSips)
        return std::nullopt;
    return tier;
}

std::optional<ModelLimit> FreeSips::blockingTier(const QString& modelID) const
{
    // A fully spent allowance takes precedence, so no single tier is reported as the cause.
    if (isAllUsedUp() || !m_balance)
        return std::nullopt;
    const std::optional<ModelLimit> tier = HostedModels::limit(modelID);
    if (!tier)
        return std::nullopt;
    return m_balance->isLimitUsedUp(tier->key) ? tier : std::nullopt;
}

QString FreeSips::refillSentence() const
{
    if (!m_balance || !m_balance->dailySips || *m_balance->dailySips < 1 || !m_balance->nextRefill)
        return {};
    // Converted to local time because the person reads it as a clock time. The sentence starts
    // with a space so it can be appended directly, and the empty result adds nothing.
    const QTime refill = m_balance->nextRefill->toLocalTime().time();
    return QStringLiteral(" It refills at ") + SipsBalance::shortTimeText(refill) + u'.';
}

QString FreeSips::limitMessage(const std::optional<QString>& modelID) const
{
    if (const auto tier = usedUpTier(modelID))
        return QStringLiteral("You've used today's allowance for ") + tier->name + QStringLiteral(" models.")
            + refillSentence();
    return QStringLiteral("You've used all of today's allowance.") + refillSentence();
}

void FreeSips::publish(std::optional<SipsBalance> balance)
{
    // Stored before the signal, so directly connected slots that call balance() see the new value.
    // The signal goes out even when the value is unchanged.
    m_balance = std::move(balance);
    emit balanceChanged();
}

} // namespace vosk
