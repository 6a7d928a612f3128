#pragma once

#include "Core/DeepLinks/DeepLinkRouter.h"

#include <QString>

#include <optional>

// Whether a pending project link is addressed to one workspace: its window
// first, then its chat or, for a link without a chat, its project.
namespace vosk::ProjectLinkMatch {

struct Workspace {
    std::optional<QString> sceneID;
    QString chatID;
    // None for a chat outside projects.
    std::optional<QString> projectID;
};

// A link naming a window is for that window only; a window without an id
// takes only links that name none.
bool isForScene(const ProjectDeepLink& link, const std::optional<QString>& sceneID);
bool isForWorkspace(const ProjectDeepLink& link, const Workspace& workspace);

} // namespace vosk::ProjectLinkMatch
