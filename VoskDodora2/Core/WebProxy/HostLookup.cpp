/*
 * Races a resolver against a timer: both settle one shared outcome, and the awaiting coroutine
 * takes whichever came first. The outcome is held by shared pointer, so a resolver that finishes
 * late still has something valid to settle.
 */
#include "Core/WebProxy/HostLookup.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QTimer>

#include <memory>

namespace vosk {

namespace {

using LookupOutcome = duzudevi::FirstOutcome<HostLookupAnswer>;

// Runs on by itself: a lookup past its wait settles nothing.
QCoro::Task<> settleWithLookup(std::shared_ptr<LookupOutcome> outcome, duzudevi::WebAddressPolicy::Resolver resolve,
                               QString host)
{
    // Left as it is when the resolver throws: no addresses and timedOut false, which reads as not
    // found rather than as too slow.
    HostLookupAnswer answer;
    try {
        answer.addresses = co_await resolve(host);
    } catch (...) {
        // Whatever the resolver threw, the name did not resolve.
    }
    outcome->settle(std::move(answer));
}

} // namespace

QCoro::Task<HostLookupAnswer> lookUpWithin(duzudevi::WebAddressPolicy::Resolver resolve, QString host,
                                           std::chrono::milliseconds wait)
{
    auto outcome = std::make_shared<LookupOutcome>();
    QFuture<HostLookupAnswer> answered = outcome->future();
    // Lives in the coroutine's frame, so it is destroyed, and can no longer fire, once the answer
    // is returned.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [outcome] { outcome->settle(HostLookupAnswer{std::nullopt, true}); });
    deadline.start(wait);
    // Not awaited: the task starts at once and runs on its own, so only the outcome decides when
    // the wait ends.
    settleWithLookup(outcome, std::move(resolve), std::move(host));
    HostLookupAnswer answer = co_await answered;
    co_return answer;
}

} // namespace vosk
