#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

class AccessRequestStore;
class CompletionNotificationController;
class LastOpenChatStore;
class ProjectRoadmapModel;
class SimulatorManager;
class UnreadChatsStore;
class WorkspaceState;

// The bookkeeping one workspace keeps while it shows a chat, shared by every
// window: it counts itself in the chat's simulator manager (as a screen of
// the chat, and as a screen of its simulator while it shows it), marks the
// chat seen, records the project's last open chat, and posts what waits
// unseen in the chat once the chat's last screen has gone. It also stops a
// remote simulator when the app goes to the background and reloads the
// roadmap when a turn ends. Every count it adds is taken back when it goes.
// Main thread only.
class WorkspaceLifecycle final : public QObject {
    Q_OBJECT

public:
    struct Services {
        SimulatorManager* simulator;
        UnreadChatsStore* unreadChats;
        CompletionNotificationController* notifications;
        LastOpenChatStore* lastOpenChats;
        AccessRequestStore* accessRequests;
        // Post, as local notifications, other things waiting in the chat
        // (an integration question, an integration offer).
        std::vector<std::function<void(const QString& chatID)>> postWaiting;

        // The application's stores, with the chat's own simulator manager.
        static Services application(const QString& chatID);
    };

    // What the workspace does at these moments itself.
    struct Hooks {
        // At appearance, after the bookkeeping: the iOS-run check and the
        // browser-presentation claim.
        std::function<void()> afterAppearance;
        // First at disappearance: the screen memory and the browser hand-over.
        std::function<void()> beforeDisappearance;
        // No screen shows the chat's simulator any more.
        std::function<void(const QString& chatID)> markChatAway;
    };

    // Follows the state's shown simulator from now on; the project is the
    // state's until setProjectID says otherwise.
    WorkspaceLifecycle(WorkspaceState& state, Services services, Hooks hooks, QObject* parent = nullptr);
    // Disappears when it has appeared and not yet disappeared.
    ~WorkspaceLifecycle() override;

    void appear();
    void disappear();
    bool hasAppeared() const { return m_hasAppeared; }

    // The workspace's project changed; a set id records the visit.
    void setProjectID(std::optional<QString> projectID);

    // Every window of the app was minimised.
    void enteredBackground();

    // The roadmap to reload when a turn of the chat ends; held weakly.
    void setRoadmap(ProjectRoadmapModel* roadmap);
    void chatProcessingChanged(bool isProcessing);

private:
    void recordVisit();
    void postWaitingNotifications();
    // The screen counts as a screen of the simulator exactly while it shows it.
    void followSimulator();
    void leaveSimulator();

    // Its owner may end the state first.
    QPointer<WorkspaceState> m_state;
    QString m_chatID;
    std::optional<QString> m_projectID;
    Services m_services;
    Hooks m_hooks;
    QPointer<ProjectRoadmapModel> m_roadmap;
    bool m_hasAppeared = false;
};

} // namespace vosk
