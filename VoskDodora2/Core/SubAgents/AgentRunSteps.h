#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

// The one-line step each running sub-agent run is on, by run thread id; a
// run without an entry has no step. Kept in memory only. Main thread.
class AgentRunSteps : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static AgentRunSteps& shared();

    const QHash<QString, QString>& currentSteps() const { return m_currentSteps; }
    std::optional<QString> currentStep(const QString& runThreadID) const;

    void setStep(const QString& text, const QString& runThreadID);
    // The same, but a text the run already shows changes nothing.
    void showStep(const QString& text, const QString& runThreadID);
    // The run ended.
    void clearStep(const QString& runThreadID);

signals:
    void currentStepsChanged(const QHash<QString, QString>& currentSteps);

private:
    QHash<QString, QString> m_currentSteps;
};

} // namespace vosk
