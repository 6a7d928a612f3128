#pragma once

#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Screens/Sidebar/HomeRoutes.h"

#include <functional>
#include <optional>

// What a window does with the project or chat link the router publishes.
namespace vosk::ProjectLinkFollowing {

// What the window knows when it looks at a link.
struct Window {
    std::optional<QString> sceneID;
    ThreadsPath threadsPath;
    std::optional<OpenedProject> openedProject;
    // The project a chat belongs to: none for a chat outside projects, an
    // empty optional of the outer kind for a chat that does not exist.
    std::function<std::optional<std::optional<QString>>(const QString& chatID)> chatProject;
    std::function<bool(const QString& projectID)> projectExists;
    // The path that opens a known project on its initial chat.
    std::function<ThreadsPath(const QString& projectID)> pathOpening;
};

struct Decision {
    enum class Kind {
        // The link names another window, or this one before it knows its
        // scene: it stays pending for that window.
        otherWindow,
        // The link cannot be followed: it is cleared.
        clear,
        // The chat already shows inside the opened project.
        alreadyShown,
        // The threads column shows the path; the link stays pending for the
        // screen that then shows the project.
        showThreads,
    };
    Kind kind = Kind::otherWindow;
    ThreadsPath path;

    friend bool operator==(const Decision&, const Decision&) = default;
};

Decision follow(const ProjectDeepLink& link, const Window& window);

// The one line a window shows for a link it cannot follow.
QString unfollowableText(const ProjectDeepLink& link);

} // namespace vosk::ProjectLinkFollowing
