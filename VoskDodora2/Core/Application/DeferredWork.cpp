/*
 * Wraps delayed work in a check that its owner still lives.
 */
#include "Core/Application/DeferredWork.h"

#include <QPointer>
#include <QTimer>

namespace vosk::DeferredWork {

void runAfter(QObject* owner, const Schedule& schedule, std::chrono::milliseconds delay, std::function<void()> work)
{
    // A given schedule knows nothing of the owner, so this guard alone stops the work there.
    QPointer<QObject> guard(owner);
    std::function<void()> guarded = [guard, work = std::move(work)] {
        if (guard)
            work();
    };
    if (schedule)
        schedule(delay, std::move(guarded));
    else
        QTimer::singleShot(delay, owner, std::move(guarded));
}

} // namespace vosk::DeferredWork
