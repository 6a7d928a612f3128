#include "Core/Backend/VoskSharedRefresh.h"

#include "Core/Backend/VoskAuth.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/UnrunQueuedCalls.h"

#include <QCoreApplication>

#include <mutex>
#include <optional>

namespace vosk::VoskAuth::SharedRefresh {

namespace {

struct Slot {
    std::mutex mutex;
    std::optional<QFuture<QString>> running;
    // Which refresh fills the slot, so that a refresh that was forgotten
    // cannot empty the slot of a later one.
    quint64 runningID = 0;
};

Slot& slot()
{
    static Slot shared;
    return shared;
}

void emptySlotOf(quint64 id)
{
    std::scoped_lock lock(slot().mutex);
    if (slot().runningID == id)
        slot().running.reset();
}

// Never awaited: the outcome is its owner and hears its end and its failure.
QCoro::Task<> runRefresh(QString refreshToken, quint64 generation, quint64 id,
                         std::shared_ptr<duzudevi::FirstOutcome<QString>> outcome)
{
    std::optional<QString> accessToken;
    std::exception_ptr failure;
    try {
        accessToken = co_await refreshTokens(refreshToken, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Callers from now on start a refresh of their own.
    emptySlotOf(id);
    if (accessToken)
        outcome->settle(*accessToken);
    else
        outcome->fail(failure);
}

} // namespace

QFuture<QString> join(const QString& refreshToken, quint64 sessionGeneration)
{
    std::shared_ptr<duzudevi::FirstOutcome<QString>> outcome;
    QFuture<QString> future;
    quint64 id = 0;
    {
        std::scoped_lock lock(slot().mutex);
        if (slot().running)
            return *slot().running;
        outcome = std::make_shared<duzudevi::FirstOutcome<QString>>();
        future = outcome->future();
        id = ++slot().runningID;
        slot().running = future;
    }
    // Started outside the lock: a refresh that fails before its first
    // suspension empties the slot, which takes the lock.
    auto start = [refreshToken, sessionGeneration, id, outcome] {
        runRefresh(refreshToken, sessionGeneration, id, outcome);
    };
    duzudevi::dropUnrunQueuedCallsBeforeTheApplicationEnds();
    QMetaObject::invokeMethod(QCoreApplication::instance(), start, Qt::AutoConnection);
    return future;
}

void forget()
{
    std::scoped_lock lock(slot().mutex);
    slot().running.reset();
    ++slot().runningID;
}

} // namespace vosk::VoskAuth::SharedRefresh
