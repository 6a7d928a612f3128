#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// When a run of the agent's work started and finished, for the loading
// bottle: it sloshes while a run is in progress and settles within 1.2
// seconds of its finish. A new playback is finished: a still, calm bottle.
// Main thread only; every change is told by changed().
class AgentLoadingPlayback final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<duzudevi::Date()>;
    // Ends early with CancelledError when its token is cancelled.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    static constexpr double settleSeconds = 1.2;

    // The wall clock and the boot clock's wait unless given.
    explicit AgentLoadingPlayback(QObject* parent = nullptr);
    AgentLoadingPlayback(Clock clock, Sleep sleep, QObject* parent = nullptr);

    std::optional<duzudevi::Date> startedAt() const { return m_startedAt; }
    std::optional<duzudevi::Date> finishAt() const { return m_finishAt; }
    bool isFinished() const { return m_isFinished; }

    // Begins a new run from any state.
    void start(duzudevi::Date date);
    // Marks the run finished; keeps an earlier finish, and does nothing
    // while no run is in progress.
    void finish(duzudevi::Date date);
    // Finishes now and turns finished on once the bottle has settled, unless
    // a new run started meanwhile or the token was cancelled (then nothing
    // changes; the drawing looks settled all the same).
    QCoro::Task<> finishAndSettle(duzudevi::CancellationToken cancellation);

    // 0 while a run is in progress, rising to 1 over the 1.2 seconds after
    // its finish; 1 without a run.
    double calmProgress(duzudevi::Date date) const;

signals:
    void changed();

private:
    Clock m_clock;
    Sleep m_sleep;
    std::optional<duzudevi::Date> m_startedAt;
    std::optional<duzudevi::Date> m_finishAt;
    bool m_isFinished = true;
    // Counts starts, so a settle that outlived its run leaves the next alone.
    quint64 m_run = 0;
};

} // namespace vosk
