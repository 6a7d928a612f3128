#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vosk {

enum class ProjectDeepLinkAction { run, chat, resume };

std::optional<ProjectDeepLinkAction> projectDeepLinkAction(const QString& rawValue);
QString rawValue(ProjectDeepLinkAction action);

// What a window should open: a project, with what to do there, or a chat.
struct ProjectDeepLink {
    std::optional<QString> projectID;
    ProjectDeepLinkAction action = ProjectDeepLinkAction::chat;
    std::optional<QString> threadID;
    // The window that should act; none when no window is open.
    std::optional<QString> sceneID;

    bool operator==(const ProjectDeepLink&) const = default;
};

// Which windows are open, for choosing the one that acts on a link.
struct SceneQueries {
    std::function<bool(const QString& sceneID)> isSceneConnected;
    std::function<std::optional<QString>()> frontSceneID;
};

// Turns "tarnwick:" links, taps on the app's notifications and requests to
// show a chat into one published link that the windows act on. It never
// navigates itself. Main thread only.
class DeepLinkRouter : public QObject {
    Q_OBJECT

public:
    static inline const QString scheme = QStringLiteral("tarnwick");

    static DeepLinkRouter& shared();

    explicit DeepLinkRouter(QObject* parent = nullptr);

    // Until the app shell answers for its windows, none is open.
    void setSceneQueries(SceneQueries scenes);

    // False for a link of another scheme, which other handlers may take.
    bool handleDeepLink(const QUrl& url, const std::optional<QString>& sceneID);
    void openChat(const QString& chatID, const std::optional<QString>& sceneID);
    void handleNotification(const QVariantMap& userInfo, const std::optional<QString>& sceneID);

    const std::optional<ProjectDeepLink>& pendingProjectLink() const { return m_pendingProjectLink; }
    void setPendingProjectLink(std::optional<ProjectDeepLink> link);

signals:
    void pendingProjectLinkChanged();

private:
    void handleProjectLink(const QUrl& url, const std::optional<QString>& sceneID);
    std::optional<QString> chooseScene(const std::optional<QString>& sceneID) const;

    SceneQueries m_scenes;
    std::optional<ProjectDeepLink> m_pendingProjectLink;
};

} // namespace vosk
