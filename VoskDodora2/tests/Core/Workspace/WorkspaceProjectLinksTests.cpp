/*
 * Tests how workspaces that share one router decide which of them takes a pending project link. A
 * link is set on the router, the event loop runs once, and the test looks whether the link is
 * still pending. Chat, project and window id each narrow the match, and a link that no workspace
 * matches stays on the router.
 */
#include "Core/Workspace/WorkspaceProjectLinks.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vosk::workspace_project_links_tests {
namespace {

using ProjectLinkMatch::Workspace;

ProjectDeepLink link(std::optional<QString> projectID, std::optional<QString> threadID,
                     std::optional<QString> sceneID = std::nullopt,
                     ProjectDeepLinkAction action = ProjectDeepLinkAction::chat)
{
    // The action comes last among the parameters so that it can have a default, but second in the
    // link itself.
    return {std::move(projectID), action, std::move(threadID), std::move(sceneID)};
}

TEST(WorkspaceProjectLinks, TheWorkspaceOfTheLinksChatTakesItOnTheNextTurnAndOthersLeaveIt)
{
    DeepLinkRouter router;
    // Both workspaces show the same project on one router, so only the chat and window ids tell
    // them apart.
    WorkspaceProjectLinks first(router, Workspace{QString("scene-1"), "chat-1", QString("garden")});
    WorkspaceProjectLinks second(router, Workspace{QString("scene-2"), "chat-2", QString("garden")});

    router.setPendingProjectLink(link("garden", "chat-1", std::nullopt, ProjectDeepLinkAction::resume));
    EXPECT_TRUE(router.pendingProjectLink()) << "taken only once every window heard it";
    QCoreApplication::processEvents();
    EXPECT_FALSE(router.pendingProjectLink());

    const ProjectDeepLink otherChat = link("garden", "chat-3");
    router.setPendingProjectLink(otherChat);
    QCoreApplication::processEvents();
    EXPECT_EQ(router.pendingProjectLink(), otherChat) << "left for the chat's own workspace";

    // This link names the chat of the first workspace and the window of the second. Neither
    // matches both, so it must stay pending.
    const ProjectDeepLink otherWindow = link("garden", "chat-1", "scene-2");
    router.setPendingProjectLink(otherWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(router.pendingProjectLink(), otherWindow) << "scene-2 shows another chat; scene-1 is not named";
}

TEST(WorkspaceProjectLinks, ALinkReplacedBeforeItsTurnIsNotTaken)
{
    DeepLinkRouter router;
    WorkspaceProjectLinks shown(router, Workspace{std::nullopt, "chat-1", QString("garden")});
    router.setPendingProjectLink(link("garden", "chat-1"));
    // The replacement names a project this workspace does not show. If the turn queued for the
    // first link took whatever is pending by then, the replacement would be lost.
    const ProjectDeepLink replacement = link("orchard", std::nullopt);
    router.setPendingProjectLink(replacement);
    QCoreApplication::processEvents();
    EXPECT_EQ(router.pendingProjectLink(), replacement);
}

TEST(WorkspaceProjectLinks, AProjectsLinkWithoutAChatGoesToAWorkspaceOfThatProject)
{
    DeepLinkRouter router;
    WorkspaceProjectLinks lone(router, Workspace{std::nullopt, "chat-9", std::nullopt});
    router.setPendingProjectLink(link("garden", std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_TRUE(router.pendingProjectLink()) << "a chat outside projects";

    WorkspaceProjectLinks garden(router, Workspace{std::nullopt, "chat-1", QString("garden")});
    router.setPendingProjectLink(link("garden", std::nullopt, std::nullopt, ProjectDeepLinkAction::run));
    QCoreApplication::processEvents();
    EXPECT_FALSE(router.pendingProjectLink());

    // Both workspaces hear this link, which names neither a project nor a chat.
    router.setPendingProjectLink(link(std::nullopt, std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_FALSE(router.pendingProjectLink()) << "no project named: the chat outside projects takes it";
}

TEST(WorkspaceProjectLinks, AWindowThatGetsItsIdTakesTheLinkNamingItAtOnce)
{
    DeepLinkRouter router;
    WorkspaceProjectLinks shown(router, Workspace{std::nullopt, "chat-1", QString("garden")});
    router.setPendingProjectLink(link("garden", "chat-1", "scene-1"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(router.pendingProjectLink()) << "the window has no id yet";

    shown.setSceneID(QString("scene-2"));
    EXPECT_TRUE(router.pendingProjectLink());
    // No events are processed after this call, so the link must be taken inside setSceneID(). The
    // earlier call with "scene-2" shows that getting just some id is not enough.
    shown.setSceneID(QString("scene-1"));
    EXPECT_FALSE(router.pendingProjectLink()) << "at once, without waiting for a turn";
}

} // namespace
} // namespace vosk::workspace_project_links_tests
