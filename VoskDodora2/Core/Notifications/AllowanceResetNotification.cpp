/*
 * Carries out plans for the allowance notice through three pieces of state: m_scheduledRefill is
 * the refill last planned, m_timed holds the notification that is waiting, and m_generation counts
 * cancels. A schedule plan records its refill and queues addRequest, which checks the permission
 * and arms m_timed; when that comes due, show hands the notification to the services. The planned
 * and the waiting refill can differ until the queued call has run, so queued steps compare their
 * refill or generation before they act.
 */
#include "Core/Notifications/AllowanceResetNotification.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppState.h"
#include "Core/Notifications/AllowanceResetTiming.h"
#include "Core/Notifications/AllowanceResetWording.h"
#include "Core/Notifications/CompletionNotificationController.h"

#include "Configuration/Vidiv.h"
#include "Settings/UserDefaults.h"

#include <QRandomGenerator>

#include <bit>
#include <cmath>

namespace vosk {

namespace {

const QString allowanceKindName = QStringLiteral("allowance_reset");
// The refill travels inside the notification under this key: request writes it and
// announcedRefillOf reads it back, so both must keep to seconds since 1970.
const QString allowanceRefillKey = QStringLiteral("refill");

QString storedBottleFlavor()
{
    return duzudevi::UserDefaults::shared()->string(AllowanceResetNotification::flavorKey).value_or(QString());
}

bool isNumericValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return true;
    default:
        return false;
    }
}

// The refill a notification announces; none when its user info holds no number for it.
std::optional<QDateTime> announcedRefillOf(const LocalNotification& notification)
{
    // A missing key gives an invalid QVariant, which fails the type check just as a number written
    // as text does.
    const QVariant refill = notification.userInfo.value(allowanceRefillKey);
    if (!isNumericValue(refill))
        return std::nullopt;
    // Rounded, not cut off: a double such as 1700000000.123 times 1000 may land just below the
    // whole millisecond, and show compares the result for equality with m_scheduledRefill.
    return QDateTime::fromMSecsSinceEpoch(std::llround(refill.toDouble() * 1000), QTimeZone::utc());
}

} // namespace

AllowanceResetNotification::Services AllowanceResetNotification::Services::app()
{
    return {[] { return QDateTime::currentDateTimeUtc(); }, [] { return QTimeZone::systemTimeZone(); },
            &AppState::shared(), [] { return NotificationCenter::shared(); },
            [](const LocalNotification& notification) {
                return CompletionNotificationController::shared().showNow(notification);
            }};
}

AllowanceResetNotification& AllowanceResetNotification::shared()
{
    // Not deleted, so no QObject destructor runs among the static ones at exit.
    static AllowanceResetNotification* const instance = new AllowanceResetNotification(Services::app());
    return *instance;
}

AllowanceResetNotification::AllowanceResetNotification(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_timed([this](const LocalNotification& notification) { show(notification); })
{
}

quint64 AllowanceResetNotification::seed()
{
    const auto settings = duzudevi::UserDefaults::shared();
    // Kept as a signed number of the same bits: the settings hold 64-bit integers.
    if (const std::optional<qint64> stored = settings->integer(seedKey))
        return std::bit_cast<quint64>(*stored);
    // Drawn once and kept, so that a refill has the same offset after a restart and whenever its
    // notification is rebuilt.
    const quint64 drawn = QRandomGenerator::system()->generate64();
    // A draw of 2^64 - 1, for example, is stored as -1 and comes back unchanged.
    settings->setValue(seedKey, std::bit_cast<qint64>(drawn));
    return drawn;
}

void AllowanceResetNotification::apply(const AllowanceResetPlan& plan)
{
    switch (plan.kind) {
    case AllowanceResetPlan::Kind::leave:
        return;
    case AllowanceResetPlan::Kind::cancel:
        cancel();
        return;
    case AllowanceResetPlan::Kind::full:
        applyFull();
        return;
    case AllowanceResetPlan::Kind::schedule:
        schedule(plan.at);
        return;
    }
}

void AllowanceResetNotification::cancel()
{
    // Makes an addRequest still in the queue return, since its refill no longer matches.
    m_scheduledRefill.reset();
    ++m_generation;
    // A notification already shown stays until the app comes to the front.
    m_timed.cancel();
}

// A refill at local midnight may wait until 09:00, while a reading at 02:00 already says full; a
// plain cancel would then drop the notice before anyone saw it. With the app in front, no refill
// planned or the refill still ahead, there is nothing to keep.
void AllowanceResetNotification::applyFull()
{
    // The refill it announces has happened while the person was away: let it be seen.
    if (m_scheduledRefill && *m_scheduledRefill <= m_services.now() && !isAppActive())
        return;
    cancel();
}

void AllowanceResetNotification::schedule(const QDateTime& refill)
{
    // Repeated readings with an unchanged refill stop here, so they neither arm the timer nor
    // count the analytics event again.
    if (m_scheduledRefill == refill)
        return;
    // Recorded before the call is queued, so a second plan in the same turn is compared with this
    // one and addRequest can tell whether it is still current.
    m_scheduledRefill = refill;
    QMetaObject::invokeMethod(this, [this, refill] { addRequest(refill); }, Qt::QueuedConnection);
}

void AllowanceResetNotification::addRequest(const QDateTime& refill)
{
    // Never asked here: the app shell asks for the permission.
    if (m_services.center()->authorization() != NotificationCenter::Authorization::authorized) {
        // Forgetting the refill lets the next reading get past the check in schedule and try
        // again, perhaps with permission by then. A newer plan stays recorded.
        if (m_scheduledRefill == refill)
            m_scheduledRefill.reset();
        return;
    }
    // When refill A and then B are planned in one turn, A's call finds B here and returns, and B's
    // call arms the timer.
    if (m_scheduledRefill != refill)
        return;
    const QDateTime now = m_services.now();
    const QDateTime fire = fireTime(refill);
    m_timed.schedule(request(refill), AllowanceResetTiming::triggerInterval(fire, now));
    // Worked out again without the offset, so that "held" reports a move to the morning; the fire
    // time differs from the refill by the offset as well.
    const QDateTime delivery = AllowanceResetTiming::deliveryDate(refill, m_services.timeZone());
    ProductAnalyticsManager::capture(AnalyticsEvent::notificationScheduled,
                                     {{QStringLiteral("kind"), allowanceKindName},
                                      {QStringLiteral("theme"), AllowanceResetWording::themeName(storedBottleFlavor())},
                                      {QStringLiteral("minutes_ahead"), qint64(now.secsTo(fire) / 60)},
                                      {QStringLiteral("held"), delivery != refill},
                                      {QStringLiteral("app_active"), isAppActive()}});
}

void AllowanceResetNotification::reword()
{
    // Copied now and compared in the later turn: a cancel in between raises the counter and the
    // rewording is dropped.
    const qint64 generation = m_generation;
    QMetaObject::invokeMethod(this, [this, generation] { rewordPending(generation); }, Qt::QueuedConnection);
}

void AllowanceResetNotification::rewordPending(qint64 generation)
{
    // Goes by what is waiting, not by what is planned. A refill whose addRequest is still queued
    // needs no rewording, because request reads the flavour when it runs.
    const std::optional<QDateTime> refill = pendingRefill();
    if (!refill)
        return;
    const QDateTime now = m_services.now();
    const QDateTime fire = fireTime(*refill);
    // Once the fire time is reached the notification is left as it is, since arming it again would
    // put it off by at least another second.
    if (fire <= now || m_generation != generation)
        return;
    m_timed.schedule(request(*refill), AllowanceResetTiming::triggerInterval(fire, now));
}

void AllowanceResetNotification::clearDelivered()
{
    m_services.center()->remove({identifier});
    QMetaObject::invokeMethod(this, [this] { withdrawPassedRefill(); }, Qt::QueuedConnection);
}

void AllowanceResetNotification::withdrawPassedRefill()
{
    // With a refill at 00:00 held until 09:00, opening the app at 08:00 withdraws the notice. The
    // later plan is checked because cancel would clear that one too.
    const std::optional<QDateTime> refill = pendingRefill();
    const QDateTime now = m_services.now();
    // Still ahead, it has news to bring; and a later planned refill keeps its own.
    if (!refill || *refill > now || (m_scheduledRefill && *m_scheduledRefill > now))
        return;
    cancel();
}

void AllowanceResetNotification::show(const LocalNotification& notification)
{
    // True also covers a notification the app's rules hid. m_scheduledRefill then stays set, so
    // another reading with the same refill does not announce it twice.
    if (m_services.show(notification))
        return;
    // A later reading that plans the same refill tries again.
    if (m_scheduledRefill && announcedRefillOf(notification) == m_scheduledRefill)
        m_scheduledRefill.reset();
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("The allowance's notification could not be scheduled"),
                                   {{QStringLiteral("action"), QStringLiteral("scheduleAllowanceNotification")},
                                    {QStringLiteral("error"), QStringLiteral("The desktop's notification service refused it.")}});
}

LocalNotification AllowanceResetNotification::request(const QDateTime& refill) const
{
    // The flavour is read at this moment, which is why building the request again is enough to
    // reword it.
    const AllowanceResetWording::Wording words = AllowanceResetWording::of(refill, storedBottleFlavor());
    return {identifier, words.title, words.body,
            {{QStringLiteral("kind"), allowanceKindName}, {allowanceRefillKey, double(refill.toMSecsSinceEpoch()) / 1000.0}}};
}

QDateTime AllowanceResetNotification::fireTime(const QDateTime& refill) const
{
    return AllowanceResetTiming::fireTime(refill, m_services.timeZone(), seed());
}

std::optional<QDateTime> AllowanceResetNotification::pendingRefill() const
{
    const std::optional<LocalNotification>& pending = m_timed.pending();
    return pending ? announcedRefillOf(*pending) : std::nullopt;
}

bool AllowanceResetNotification::isAppActive() const
{
    return m_services.appState->isActive();
}

} // namespace vosk
