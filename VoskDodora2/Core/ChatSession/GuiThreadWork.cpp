/*
 * Posts the work to the application object's thread and suspends the caller on a future that the
 * posted call settles once the work has returned.
 */
#include "Core/ChatSession/GuiThreadWork.h"

#include "Foundation/FirstOutcome.h"
#include "Foundation/UnrunQueuedCalls.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMetaObject>

namespace vosk {

QCoro::Task<> awaitGuiThreadWork(std::function<void()> work)
{
    auto outcome = std::make_shared<duzudevi::FirstOutcome<void>>();
    // Taken before `outcome` is moved into the lambda, which leaves the queued call as its only
    // holder.
    QFuture<void> done = outcome->future();
    duzudevi::dropUnrunQueuedCallsBeforeTheApplicationEnds();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [outcome = std::move(outcome), work = std::move(work)] {
            work();
            outcome->settle();
        },
        Qt::QueuedConnection);
    try {
        co_await done;
    } catch (const duzudevi::AbandonedError&) {
    }
}

} // namespace vosk
