#pragma once

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QString>

#include <functional>

namespace vosk::LocalIOSRuns {

// The runs that are starting, by run key: a start of a key that starts
// already waits for that run's outcome instead of starting a second one.
// Main thread only.
class RunStarts {
public:
    using Run = std::function<QCoro::Task<Outcome>(duzudevi::CancellationToken cancellation)>;

    static RunStarts& shared();

    // The outcome of the key's run, started with `run` unless one is under way.
    QCoro::Task<Outcome> join(QString key, Run run);
    bool isStarting(const QString& key) const;
    // Cancels the key's run; it ends `stopped` at its next check.
    void cancel(const QString& key);

private:
    struct Start {
        QFuture<Outcome> outcome;
        duzudevi::CancellationToken cancellation;
    };
    QHash<QString, Start> m_starts;
};

} // namespace vosk::LocalIOSRuns
