#pragma once

#include "Tools/AgentToolStatusLine.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

namespace vosk {

class AgentRunSteps;

// Which sub-agent runs are in progress, and the tool calls each has in
// flight, by run thread id, for the screens that show runs without reading
// their files. Kept in memory only. Main thread.
class AgentRunsStore : public QObject {
    Q_OBJECT

public:
    // markFinished clears the run's current step in these steps.
    explicit AgentRunsStore(AgentRunSteps& steps, QObject* parent = nullptr);

    // The application's store, over the application's steps.
    static AgentRunsStore& shared();

    const QSet<QString>& running() const { return m_running; }
    bool isRunning(const QString& runThreadID) const { return m_running.contains(runThreadID); }

    // The run starts or resumes.
    void markRunning(const QString& runThreadID);
    // The run ended, however it ended: it leaves the running set and loses its
    // step.
    void markFinished(const QString& runThreadID);

    // The calls the run started and has not seen complete, oldest first;
    // changing it redraws nothing.
    std::vector<duzudevi::AgentToolStatusLine> toolsInFlight(const QString& runThreadID) const;
    bool hasToolsInFlightEntry(const QString& runThreadID) const { return m_toolsInFlight.contains(runThreadID); }
    // The lines carry the calls' running texts; the newest becomes the step.
    void toolsStarted(const QString& runThreadID, const std::vector<duzudevi::AgentToolStatusLine>& lines);
    // The lines carry the calls' finished texts. The step becomes the newest
    // call still running, or the last finished one when none runs.
    void toolsCompleted(const QString& runThreadID, const std::vector<duzudevi::AgentToolStatusLine>& lines);
    // The run ended: its calls are no longer in flight.
    void removeToolsInFlight(const QString& runThreadID) { m_toolsInFlight.remove(runThreadID); }

signals:
    void runningChanged(const QSet<QString>& running);

private:
    AgentRunSteps& m_steps;
    QSet<QString> m_running;
    QHash<QString, std::vector<duzudevi::AgentToolStatusLine>> m_toolsInFlight;
};

} // namespace vosk
