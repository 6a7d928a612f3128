/*
 * Stands in for the App Store's subscription settings on a computer that has none. It can still
 * tell whether an application window is active, but showing the settings ends in a user-facing
 * error.
 */
#include "Core/Accounts/AppStoreSubscriptions.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace vosk {

AppStoreUnavailableError::AppStoreUnavailableError()
    : UserFacingError(QStringLiteral("Subscriptions bought in the App Store are managed on an Apple device; this "
                                     "computer cannot open them."),
                      QStringLiteral("app_store_unavailable"))
{
}

std::shared_ptr<AppStoreSubscriptions> AppStoreSubscriptions::platform()
{
    return std::make_shared<AppStoreSubscriptions>();
}

bool AppStoreSubscriptions::hasForegroundActiveScene() const
{
    // Without a GUI (a QCoreApplication) there is no window at all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // An active application can lack an active top-level window, and an empty list gives false.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow* window) { return window->isActive(); });
}

QCoro::Task<> AppStoreSubscriptions::showManageSubscriptions()
{
    throw AppStoreUnavailableError();
    // Never reached, but it makes the function a coroutine, so the error is thrown where the task
    // is awaited, not at the call.
    co_return;
}

} // namespace vosk
