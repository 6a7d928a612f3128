/*
 * Holds or drops a sleep lock from logind by asking for a file descriptor and keeping it open.
 * setHeld() passes the wish through the handle to apply(), which drops the lock or sends one
 * request, and answered() stores the descriptor if it is still wanted. The wish is kept apart from
 * the lock because it can change while a request is under way.
 */
#include "Core/Notifications/LogindSleepInhibitor.h"

#include "Configuration/Vidiv.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vosk {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepInhibitor::LogindSleepInhibitor(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_self(this)
{
}

LogindSleepInhibitor::~LogindSleepInhibitor()
{
    // Released before the members are destroyed, since work passed through the handle uses them.
    m_self.release();
}

void LogindSleepInhibitor::setHeld(bool held)
{
    m_self.invoke([held](LogindSleepInhibitor& inhibitor) { inhibitor.apply(held); });
}

void LogindSleepInhibitor::apply(bool held)
{
    // Recorded before anything else, because answered() reads it when an open request returns.
    m_wanted = held;
    if (!held) {
        // Closing logind's descriptor ends the inhibitor.
        m_lock.reset();
        return;
    }
    // Hold, release and hold again during one open request sends no second one; the single answer
    // is kept because the last wish was to hold.
    if (!m_lock && !m_asking && !m_unavailable)
        ask();
}

void LogindSleepInhibitor::ask()
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, managerPath, managerInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Tarnwick") << reason << QStringLiteral("block");
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    // A connection that is not there fails the call at once, without an answer to wait for.
    if (pending.isFinished()) {
        // m_asking has not been set on this path, so there is nothing to clear.
        answered(pending);
        return;
    }
    m_asking = true;
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        m_asking = false;
        answered(*finished);
    });
}

void LogindSleepInhibitor::answered(const QDBusPendingCall& call)
{
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = call;
    // A reply without an error can still carry an unusable descriptor, which counts as a failure
    // too.
    if (reply.isError() || !reply.value().isValid()) {
        m_unavailable = true;
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info,
                                       QStringLiteral("The system's sleep inhibitor is not available"),
                                       {{QStringLiteral("action"), QStringLiteral("inhibit_sleep")},
                                        {QStringLiteral("error"), reply.error().name()}});
        return;
    }
    // A release that came while logind was answering closes the descriptor at once.
    if (m_wanted)
        m_lock = reply.value();
}

} // namespace vosk
