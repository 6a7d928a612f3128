#pragma once

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/Simulators/SimulatorSessionStore.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <optional>

namespace vosk::LocalIOSRuns {

// What the chats' workspaces show of their iOS runs, kept apart from any
// one window: the run target each chat's simulator column shows, the chats
// whose workspace is off screen, the chats that wait to see a run the agent
// starts, and the one request to show a run that a workspace takes. Main
// thread only.
class RunColumns final : public QObject {
    Q_OBJECT

public:
    using Target = SimulatorSessionStore::SimulatorRunTarget;

    static RunColumns& shared();
    using QObject::QObject;

    std::optional<Target> columnTarget(const QString& chatID) const;
    void setColumnTarget(const QString& chatID, std::optional<Target> target);

    bool isAway(const QString& chatID) const { return m_chatsAway.contains(chatID); }
    void setAway(const QString& chatID, bool away);

    // The run key a chat waits to see; one per chat.
    std::optional<QString> waitingToOpen(const QString& chatID) const;
    void setWaitingToOpen(const QString& chatID, std::optional<QString> runKey);

    // The workspace of the request's chat clears it before it acts on it.
    const std::optional<OpenRequest>& openRequest() const { return m_openRequest; }
    void setOpenRequest(std::optional<OpenRequest> request);

signals:
    void columnTargetChanged(const QString& chatID);
    void openRequestChanged();

private:
    std::map<QString, Target> m_columnTargets;
    QSet<QString> m_chatsAway;
    std::map<QString, QString> m_waitingToOpen;
    std::optional<OpenRequest> m_openRequest;
};

} // namespace vosk::LocalIOSRuns
