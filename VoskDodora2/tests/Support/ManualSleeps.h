#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vosk::testing {

// Sleeps that end when the test says so: each one waits until the test
// lets it run out, or until its token is cancelled (CancelledError), so a
// test plays a ten-minute wait in no time.
class ManualSleeps {
public:
    struct Sleep {
        std::chrono::milliseconds duration;
        duzudevi::CancellationToken cancellation;
        std::shared_ptr<duzudevi::FirstOutcome<bool>> wake;
    };

    std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)> function()
    {
        return [this](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
            auto wake = std::make_shared<duzudevi::FirstOutcome<bool>>();
            m_sleeps.push_back({duration, cancellation, wake});
            return waitFor(wake, cancellation);
        };
    }

    const std::vector<Sleep>& sleeps() const { return m_sleeps; }
    // Lets the sleep run out, as if its whole time had passed.
    void runOut(std::size_t index) { m_sleeps.at(index).wake->settle(true); }
    bool isCancelled(std::size_t index) const { return m_sleeps.at(index).cancellation.isCancelled(); }

    // A sleep that ends when `wake` is settled with true, and with
    // CancelledError when it is settled with false or the token is cancelled.
    static QCoro::Task<> waitFor(std::shared_ptr<duzudevi::FirstOutcome<bool>> wake,
                                 duzudevi::CancellationToken cancellation)
    {
        std::function<void()> stop = [wake] { wake->settle(false); };
        const duzudevi::CancellationRegistration registration(cancellation, std::move(stop));
        const QFuture<bool> woken = wake->future();
        const bool elapsed = co_await woken;
        if (!elapsed)
            throw duzudevi::CancelledError();
    }

private:
    std::vector<Sleep> m_sleeps;
};

} // namespace vosk::testing
