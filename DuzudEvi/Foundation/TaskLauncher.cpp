#include "Foundation/TaskLauncher.h"

#include "Logging/ProcessLogger.h"
#include "Foundation/UserFacingError.h"

#include <QPointer>

namespace duzudevi {

namespace {

void logFailure(const QString& action, const QString& description)
{
    ProcessLogger::current()->log(VidivLogLevel::error, QStringLiteral("Background task failed"),
                         {{QStringLiteral("action"), action}, {QStringLiteral("error"), description}});
}

// Arguments are taken by value: the frame owns them across suspensions.
QCoro::Task<> runGuarded(QPointer<QObject> owner, QString action, std::function<QCoro::Task<>()> work)
{
    if (!owner)
        co_return;
    try {
        co_await work();
    } catch (const UserFacingError& error) {
        logFailure(action, error.message());
    } catch (const std::exception& error) {
        logFailure(action, QString::fromUtf8(error.what()));
    } catch (...) {
        logFailure(action, QStringLiteral("Unknown error"));
    }
}

} // namespace

void launchTask(QObject* owner, QString action, std::function<QCoro::Task<>()> work)
{
    // A QCoro task that is not awaited runs on by itself once started.
    runGuarded(QPointer<QObject>(owner), std::move(action), std::move(work));
}

} // namespace duzudevi
