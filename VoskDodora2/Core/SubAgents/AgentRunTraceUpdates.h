#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vosk {

// A counter per sub-agent run, by run thread id, that rises whenever the
// run's stored record changes, so a screen showing the run's trace knows to
// read it again. Kept in memory only, for the life of the app. Main thread.
class AgentRunTraceUpdates : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static AgentRunTraceUpdates& shared();

    const QHash<QString, qint64>& revisions() const { return m_revisions; }
    // 0 for a run never bumped.
    qint64 revision(const QString& runThreadID) const { return m_revisions.value(runThreadID, 0); }
    void bump(const QString& runThreadID);

signals:
    void revisionChanged(const QString& runThreadID, qint64 revision);

private:
    QHash<QString, qint64> m_revisions;
};

} // namespace vosk
