/*
 * Checks whether a deep link is meant for a given workspace and, separately, for a given window.
 * Links and workspaces are built with and without their optional ids, because a missing id means
 * something different on each side.
 */
#include "Core/Workspace/ProjectLinkMatch.h"

#include <gtest/gtest.h>

namespace vosk::project_link_match_tests {
namespace {

using ProjectLinkMatch::Workspace;

// Leaving out the scene makes a link that names no window.
ProjectDeepLink link(std::optional<QString> projectID, std::optional<QString> threadID,
                     std::optional<QString> sceneID = std::nullopt)
{
    return {std::move(projectID), ProjectDeepLinkAction::chat, std::move(threadID), std::move(sceneID)};
}

TEST(ProjectLinkMatch, ALinkIsForTheWorkspaceOfItsWindowAndChatOrElseOfItsProject)
{
    const Workspace projectChat{QString("scene-1"), "chat-1", QString("project-1")};
    const Workspace loneChat{QString("scene-1"), "chat-9", std::nullopt};
    const Workspace unnamedWindow{std::nullopt, "chat-1", QString("project-1")};
    struct Case {
        const char* name;
        ProjectDeepLink link;
        Workspace workspace;
        bool matches;
    };
    // The window is a condition of its own: "scene-2" fails even though chat and project agree.
    // After that a chat named in the link decides alone, so project-2 with chat-1 still matches a
    // workspace in project-1. Only a link without a chat compares projects, and there two missing
    // projects count as equal, which is how a bare link reaches the lone chat but not the
    // project's.
    const std::vector<Case> cases{
        {"its chat", link("project-1", "chat-1"), projectChat, true},
        {"another chat of the project", link("project-1", "chat-2"), projectChat, false},
        {"the chat wins over the project", link("project-2", "chat-1"), projectChat, true},
        {"its project, no chat", link("project-1", std::nullopt), projectChat, true},
        {"another project, no chat", link("project-2", std::nullopt), projectChat, false},
        {"no project link, project chat", link(std::nullopt, std::nullopt), projectChat, false},
        {"no project link, lone chat", link(std::nullopt, std::nullopt), loneChat, true},
        {"a project link, lone chat", link("project-1", std::nullopt), loneChat, false},
        {"its window", link("project-1", "chat-1", "scene-1"), projectChat, true},
        {"another window", link("project-1", "chat-1", "scene-2"), projectChat, false},
        {"a window's link, window without id", link("project-1", "chat-1", "scene-1"), unnamedWindow, false},
        {"no window named, window without id", link("project-1", "chat-1"), unnamedWindow, true},
    };
    for (const Case& row : cases)
        EXPECT_EQ(ProjectLinkMatch::isForWorkspace(row.link, row.workspace), row.matches) << row.name;
}

TEST(ProjectLinkMatch, ALinkWithoutAWindowPassesEveryWindow)
{
    EXPECT_TRUE(ProjectLinkMatch::isForScene(link("p", std::nullopt), std::nullopt));
    EXPECT_TRUE(ProjectLinkMatch::isForScene(link("p", std::nullopt), QString("scene-1")));
    EXPECT_TRUE(ProjectLinkMatch::isForScene(link("p", std::nullopt, "scene-1"), QString("scene-1")));
    EXPECT_FALSE(ProjectLinkMatch::isForScene(link("p", std::nullopt, "scene-1"), QString("scene-2")));
    // A link that names a window is refused by a window without an id, since nothing shows that it
    // is the one meant. The reverse case, a link naming no window, passes.
    EXPECT_FALSE(ProjectLinkMatch::isForScene(link("p", std::nullopt, "scene-1"), std::nullopt));
}

} // namespace
} // namespace vosk::project_link_match_tests
