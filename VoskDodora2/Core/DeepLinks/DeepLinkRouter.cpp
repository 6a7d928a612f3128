/*
 * Reduces links, notification taps and chat requests to one pending ProjectDeepLink and signals
 * each change of it. Every path that yields a link picks its window through chooseScene and ends
 * in setPendingProjectLink, so a later link replaces an earlier one. Notification taps are also
 * recorded for analytics, including those that open nothing.
 */
#include "Core/DeepLinks/DeepLinkRouter.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatLookup/ChatLookup.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <QUrlQuery>

namespace vosk {

namespace {

using duzudevi::VidivLogLevel;

void warn(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(VidivLogLevel::warning, message, fields);
}

// The value of the first "action" query item; empty when there is none.
QString actionText(const QUrl& url)
{
    // Decoded before comparing, so an escaped value such as "r%75n" reads as "run".
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items) {
        if (name == QLatin1StringView("action"))
            return value;
    }
    return {};
}

// Null also when there is no projects manager, so callers need a single check.
std::shared_ptr<duzudevi::ProjectModel> knownProject(const QString& projectID)
{
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    return manager ? manager->project(projectID) : nullptr;
}

} // namespace

// Compares with the text rawValue() gives each action, so the spelling is kept in one place. The
// match is exact: "run" gives run, while "Run" or an empty text gives nullopt. A new action must
// be added to this list to be recognized.
std::optional<ProjectDeepLinkAction> projectDeepLinkAction(const QString& rawValue)
{
    for (ProjectDeepLinkAction action : {ProjectDeepLinkAction::run, ProjectDeepLinkAction::chat, ProjectDeepLinkAction::resume}) {
        // Qualified because the parameter hides the function of the same name.
        if (vosk::rawValue(action) == rawValue)
            return action;
    }
    return std::nullopt;
}

QString rawValue(ProjectDeepLinkAction action)
{
    switch (action) {
    case ProjectDeepLinkAction::run:
        return QStringLiteral("run");
    case ProjectDeepLinkAction::chat:
        return QStringLiteral("chat");
    case ProjectDeepLinkAction::resume:
        return QStringLiteral("resume");
    }
    return QStringLiteral("chat");
}

DeepLinkRouter& DeepLinkRouter::shared()
{
    // Never deleted, so the router stays usable while other static objects are destroyed at exit.
    static DeepLinkRouter* const instance = new DeepLinkRouter;
    return *instance;
}

DeepLinkRouter::DeepLinkRouter(QObject* parent)
    : QObject(parent)
    , m_scenes{[](const QString&) { return false; }, [] { return std::optional<QString>(); }}
{
}

void DeepLinkRouter::setSceneQueries(SceneQueries scenes)
{
    m_scenes = std::move(scenes);
}

// The link is stored before the signal, so slots read the new value. The signal is sent even when
// the link equals the old one, so tapping the same link twice is noticed twice; nullopt clears the
// link.
void DeepLinkRouter::setPendingProjectLink(std::optional<ProjectDeepLink> link)
{
    m_pendingProjectLink = std::move(link);
    emit pendingProjectLinkChanged();
}

// Keeps the requested window only while it is still connected; otherwise the front window acts, or
// none when there is none.
std::optional<QString> DeepLinkRouter::chooseScene(const std::optional<QString>& sceneID) const
{
    if (sceneID && m_scenes.isSceneConnected(*sceneID))
        return sceneID;
    return m_scenes.frontSceneID();
}

bool DeepLinkRouter::handleDeepLink(const QUrl& url, const std::optional<QString>& sceneID)
{
    // QUrl stores the scheme in lower case, so a link written "TARNWICK:" passes too.
    if (url.scheme() != scheme)
        return false;
    if (url.host() == QLatin1StringView("project")) {
        handleProjectLink(url, sceneID);
        return true;
    }
    warn(QStringLiteral("Unrecognized tarnwick:// deep link host"),
         {{QStringLiteral("action"), QStringLiteral("handleDeepLink")},
          {QStringLiteral("host"), url.host().isEmpty() ? QStringLiteral("nil") : url.host()}});
    // Still true: the scheme is the app's own, so the link counts as handled though it opened
    // nothing.
    return true;
}

void DeepLinkRouter::handleProjectLink(const QUrl& url, const std::optional<QString>& sceneID)
{
    const QString projectID = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts).value(0);
    if (projectID.isEmpty()) {
        warn(QStringLiteral("Project deep link missing project ID"), {{QStringLiteral("action"), QStringLiteral("handleProjectLink")}});
        return;
    }
    // A missing or unknown action falls back to chat instead of rejecting the link.
    const ProjectDeepLinkAction action = projectDeepLinkAction(actionText(url)).value_or(ProjectDeepLinkAction::chat);
    setPendingProjectLink(ProjectDeepLink{projectID, action, std::nullopt, chooseScene(sceneID)});
}

void DeepLinkRouter::openChat(const QString& chatID, const std::optional<QString>& sceneID)
{
    // An unknown chat leaves the pending link as it was and sends no signal.
    const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(chatID);
    if (!chat)
        return;
    // A chat outside any project passes on an empty projectID, so the link then names only the
    // chat.
    setPendingProjectLink(ProjectDeepLink{chat->projectID, ProjectDeepLinkAction::chat, chatID, chooseScene(sceneID)});
}

void DeepLinkRouter::handleNotification(const QVariantMap& userInfo, const std::optional<QString>& sceneID)
{
    const QVariant kind = userInfo.value(QStringLiteral("kind"));
    QVariantMap properties{{QStringLiteral("kind"), kind.typeId() == QMetaType::QString ? kind.toString() : QStringLiteral("other")}};

    const QVariant chatValue = userInfo.value(QStringLiteral("chatID"));
    // The type is checked first because toString() would also turn a number into text; only a
    // real, non-empty string counts as a chat ID.
    if (chatValue.typeId() == QMetaType::QString && !chatValue.toString().isEmpty()) {
        const QString chatID = chatValue.toString();
        properties.insert(QStringLiteral("chat_id"), chatID);
        const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(chatID);
        properties.insert(QStringLiteral("opened"), !chat ? QStringLiteral("missing_chat")
                                                   : chat->projectID ? QStringLiteral("project_chat")
                                                                     : QStringLiteral("chat"));
        // Looked up for the analytics event only; a chat whose project is not found is still
        // opened, and its tap recorded without the project.
        const auto project = chat && chat->projectID ? knownProject(*chat->projectID) : nullptr;
        if (project)
            ProductAnalyticsManager::captureProject(AnalyticsEvent::notificationTapped, *project, properties);
        else
            ProductAnalyticsManager::capture(AnalyticsEvent::notificationTapped, properties);
        // Looks the chat up again and does nothing when it is gone. A notification with a chat ID
        // ends here either way, so its projectID is not tried.
        openChat(chatID, sceneID);
        return;
    }

    const QVariant projectValue = userInfo.value(QStringLiteral("projectID"));
    if (projectValue.typeId() == QMetaType::QString) {
        // An unknown project falls through to the end, where the tap is recorded as "app" and no
        // link is set.
        if (const auto project = knownProject(projectValue.toString())) {
            properties.insert(QStringLiteral("opened"), QStringLiteral("project"));
            ProductAnalyticsManager::captureProject(AnalyticsEvent::notificationTapped, *project, properties);
            setPendingProjectLink(
                ProjectDeepLink{projectValue.toString(), ProjectDeepLinkAction::chat, std::nullopt, chooseScene(sceneID)});
            return;
        }
    }

    properties.insert(QStringLiteral("opened"), QStringLiteral("app"));
    ProductAnalyticsManager::capture(AnalyticsEvent::notificationTapped, properties);
}

} // namespace vosk
