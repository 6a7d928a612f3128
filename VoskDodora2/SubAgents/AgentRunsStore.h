#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace vosk {

class AgentRunSteps;

// Which sub-agent runs are in progress, by run thread id, for the screens
// that show runs without reading their files. Kept in memory only. Main
// thread.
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

signals:
    void runningChanged(const QSet<QString>& running);

private:
    AgentRunSteps& m_steps;
    QSet<QString> m_running;
};

} // namespace vosk
