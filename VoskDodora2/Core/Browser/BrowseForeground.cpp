/*
 * Answers the agent's request to have the app on screen. The answer asks whether the app is
 * active, posts the notification if it is not, waits for activation up to the limit, and words the
 * outcome for the model. The three steps are replaceable functions, and standard() ties them to
 * Qt's application state and the notification center. A cancellation is not turned into an answer:
 * its exception passes through to the caller.
 */
#include "Core/Browser/BrowseForeground.h"

#include "Core/Notifications/NotificationCenter.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

namespace vosk {

namespace {

const QString foregroundNotificationIdentifier = QStringLiteral("browse-foreground");

bool applicationIsActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void postNotification(const QString& message)
{
    // Without a center the message is dropped silently, and the wait that follows still runs.
    const std::shared_ptr<NotificationCenter> center = NotificationCenter::shared();
    if (!center)
        return;
    center->post(
        {foregroundNotificationIdentifier, QStringLiteral("Tarnwick"), message, {}, NotificationUrgency::normal});
}

// Settles with true on the first change to the active state, false at the
// limit, or with a cancellation.
QCoro::Task<bool> untilActive(std::chrono::milliseconds limit, duzudevi::CancellationToken cancellation)
{
    // The signal below reports changes only, so an app that became active before the connection
    // would otherwise be waited for until the limit.
    if (applicationIsActive())
        co_return true;
    // Shared by the state change, the deadline and the cancellation, whose callbacks each hold
    // their own reference to it.
    auto outcome = std::make_shared<duzudevi::FirstOutcome<bool>>();
    // As the context of both connections, this local object cuts them when the coroutine ends,
    // whichever way that happens.
    QObject watcher;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &watcher, [outcome](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            outcome->settle(true);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &watcher, [outcome] { outcome->settle(false); });
    deadline.start(limit);
    std::function<void()> cancelled = [outcome] { outcome->fail(std::make_exception_ptr(duzudevi::CancelledError())); };
    // Must stay a named local: it lives across the co_await below, for as long as a cancellation
    // has to be able to end the wait.
    const duzudevi::CancellationRegistration registration(cancellation, std::move(cancelled));
    const QFuture<bool> active = outcome->future();
    co_return co_await active;
}

} // namespace

BrowseForeground BrowseForeground::standard()
{
    // The order must follow the member declarations, as this is aggregate initialization.
    return {applicationIsActive, postNotification, untilActive};
}

QCoro::Task<QString> BrowseForeground::answer(QString message, duzudevi::CancellationToken cancellation) const
{
    if (isAppActive()) {
        co_return QStringLiteral("The app is on screen already, so nothing was sent. Every page renders in full while "
                                 "the app stays on screen, whether or not the user has the browser open; each "
                                 "result's mode says if it leaves.");
    }
    // The notification goes out before the wait starts; an activation in between is caught by the
    // first check in untilActive.
    notify(message);
    QCoro::Task<bool> waiting = waitUntilActive(waitLimit, std::move(cancellation));
    const bool active = co_await std::move(waiting);
    if (active) {
        co_return QStringLiteral("The app is on screen now. Every page renders in full while it stays there; each "
                                 "result's mode says if it leaves.");
    }
    // The wording repeats the value of waitLimit, so the two have to change together.
    co_return QStringLiteral("The user did not bring the app on screen within 2 minutes, so pages still render in the "
                             "background (static mode). Carry on with what the background shows, and say where it "
                             "fell short.");
}

} // namespace vosk
