/*
 * Defers the work through a zero timer, then runs it in a wrapper coroutine that handles how it
 * ends.
 */
#include "RADurerirEdad/Async/UnstructuredTask.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QTimer>

namespace radureriredad {

namespace {

// Arguments by value: the frame owns them across suspensions.
QCoro::Task<> runUnstructured(QString action, std::function<QCoro::Task<>()> work)
{
    // The work is called inside the try, so an exception thrown before it yields a task is handled
    // as well.
    try {
        co_await work();
    } catch (const duzudevi::CancelledError&) {
    } catch (const std::exception& error) {
        ControlCoreGlobalConfiguration::defaultLogger()->error()->log(action + QStringLiteral(" failed: ")
                                                                      + duzudevi::UserFacingError::descriptionOf(error));
    }
}

} // namespace

void startUnstructuredTask(QString action, std::function<QCoro::Task<>()> work)
{
    // The timer's callback is gone long before the work ends, so the wrapper takes its own copies;
    // a coroutine lambda's captures live in that copy.
    QTimer::singleShot(0, [action = std::move(action), work = std::move(work)] { runUnstructured(action, work); });
}

} // namespace radureriredad
