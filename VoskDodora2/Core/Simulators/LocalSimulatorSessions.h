#pragma once

#include "Core/Simulators/SimulatorPick.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace vosk {

class LocalSimulatorSession;

// The chats' local iOS runs as their workspaces see them: the simulator
// attached to each chat, the runs of each chat that are starting, and the
// simulator picked for each repository. Main thread only.
class LocalSimulatorSessions final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application's, made on first use.
    static LocalSimulatorSessions& shared();

    // The chat's attached simulator, or none.
    LocalSimulatorSession* session(const QString& chatID) const;
    void attach(const QString& chatID, std::shared_ptr<LocalSimulatorSession> session);
    // Ends the chat's session; its run may still go on.
    void release(const QString& chatID);
    // Ends the chat's session and forgets its starting runs.
    void forgetChat(const QString& chatID);
    // Ends every chat's session of the device, which is shutting down.
    void dropDevice(const QString& udid);

    // Whether the chat has a run that is starting, by the run's key.
    bool isStarting(const QString& chatID) const;
    void markStarting(const QString& chatID, const QString& runKey, bool starting);
    // Forgets the chat's starting runs (its Stop) and gives their keys.
    QSet<QString> takeStarting(const QString& chatID);

    // Ends the chat's session, then erases its simulator; the next Run
    // starts the device afresh. Nothing happens without a session.
    QCoro::Task<> eraseSimulator(QString chatID);

    // The simulator chosen for a repository, by its run key; kept while
    // the app runs.
    std::optional<SimulatorPick> pick(const QString& runKey) const;
    void setPick(const QString& runKey, const SimulatorPick& pick);

signals:
    void sessionChanged(const QString& chatID);
    void startingChanged(const QString& chatID);

private:
    std::map<QString, std::shared_ptr<LocalSimulatorSession>> m_sessions;
    std::map<QString, QSet<QString>> m_startingRuns;
    std::map<QString, SimulatorPick> m_picks;
};

} // namespace vosk
