/*
 * Checks the decision a window makes about a project link: leave it to another window, show a
 * path, do nothing because the chat is already shown, or clear the link. follow() gets all it
 * knows from the Window value, whose lookups are small functions here, so no chats or projects
 * need to exist. One table pairs links and windows with expected decisions, and a second test
 * covers the text for links that cannot be followed.
 */
#include "Screens/Home/ProjectLinkFollowing.h"

#include <QHash>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk::testing {
namespace {

using LinkDecisionKind = ProjectLinkFollowing::Decision::Kind;

const QString garden = QStringLiteral("garden");
const QString thisScene = QStringLiteral("S1");

// "roses" is Garden's, "loose" is of no project, "stray" is of a project
// that is gone; "ghost" does not exist. Garden opens on its blank chat.
ProjectLinkFollowing::Window linkWindow(ThreadsPath path = {}, std::optional<OpenedProject> opened = std::nullopt,
    std::optional<QString> sceneID = thisScene)
{
    ProjectLinkFollowing::Window window;
    window.sceneID = std::move(sceneID);
    window.threadsPath = std::move(path);
    window.openedProject = std::move(opened);
    // The two optionals mean different things: an empty outer one says there is no such chat, an
    // empty inner one says the chat belongs to no project.
    window.chatProject = [](const QString& chatID) -> std::optional<std::optional<QString>> {
        const QHash<QString, std::optional<QString>> chats{{QStringLiteral("roses"), garden},
            {QStringLiteral("loose"), std::nullopt}, {QStringLiteral("stray"), QStringLiteral("gone")}};
        // Without this check a missing chat would give a default value, an empty inner optional
        // inside a filled outer one, and "ghost" would pass for a chat of no project.
        if (!chats.contains(chatID))
            return std::nullopt;
        return chats.value(chatID);
    };
    window.projectExists = [](const QString& projectID) { return projectID == garden; };
    // The same path for whatever project is asked, so "blank" in a result shows that the path came
    // from here.
    window.pathOpening = [](const QString&) { return ThreadsPath{ThreadsRoute{QStringLiteral("blank"), false}}; };
    return window;
}

// Without a scene the link is addressed to every window.
ProjectDeepLink chatLink(
    std::optional<QString> projectID, const QString& chatID, std::optional<QString> sceneID = std::nullopt)
{
    return {std::move(projectID), ProjectDeepLinkAction::chat, chatID, std::move(sceneID)};
}

ThreadsPath onlyChat(const QString& chatID)
{
    return {ThreadsRoute{chatID, false}};
}

} // namespace

TEST(ProjectLinkFollowing, WhichWindowFollowsWhichLinkAndWhereItGoes)
{
    struct LinkCase {
        std::string name;
        ProjectDeepLink link;
        ProjectLinkFollowing::Window window;
        ProjectLinkFollowing::Decision expected;
    };
    // Has an earlier route and a last route with its flag set; a rebuilt path would lose both, so
    // the comparison shows that the path was kept.
    const ThreadsPath rosesLast{
        ThreadsRoute{QStringLiteral("loose"), false}, ThreadsRoute{QStringLiteral("roses"), true}};
    // Roses is inside the opened project while the window's own threads path is empty, so only a
    // look into the opened project can find it.
    const OpenedProject showingRoses{
        {OpenedProject::Route{QStringLiteral("roses")}}, {}, QStringLiteral("k"), HomeTab::threads};
    // The scene is judged before the chat. A chat must then exist, have the same project as the
    // link, with none matching none, and that project must still exist: "stray" agrees with its
    // link on "gone" and is cleared all the same. A link without a chat falls back to its project.
    const std::vector<LinkCase> cases{
        {"another window's scene", chatLink(garden, "roses", QStringLiteral("S2")), linkWindow(),
            {LinkDecisionKind::otherWindow, {}}},
        {"a named scene before this window knows its own", chatLink(garden, "roses", thisScene),
            linkWindow({}, std::nullopt, std::nullopt), {LinkDecisionKind::otherWindow, {}}},
        {"this window's scene", chatLink(garden, "roses", thisScene), linkWindow(),
            {LinkDecisionKind::showThreads, onlyChat("roses")}},
        {"no scene: every window follows", chatLink(garden, "roses"), linkWindow(),
            {LinkDecisionKind::showThreads, onlyChat("roses")}},
        {"a missing chat", chatLink(garden, "ghost"), linkWindow(), {LinkDecisionKind::clear, {}}},
        {"a chat of another project than the link's", chatLink(QStringLiteral("orchard"), "roses"), linkWindow(),
            {LinkDecisionKind::clear, {}}},
        {"a project's chat by a link naming no project", chatLink(std::nullopt, "roses"), linkWindow(),
            {LinkDecisionKind::clear, {}}},
        {"a chat whose project is gone", chatLink(QStringLiteral("gone"), "stray"), linkWindow(), {LinkDecisionKind::clear, {}}},
        {"a chat of no project", chatLink(std::nullopt, "loose"), linkWindow(), {LinkDecisionKind::showThreads, onlyChat("loose")}},
        {"the chat is already the last route: the path as it is", chatLink(garden, "roses"), linkWindow(rosesLast),
            {LinkDecisionKind::showThreads, rosesLast}},
        {"the chat shows inside the opened project", chatLink(garden, "roses"), linkWindow({}, showingRoses),
            {LinkDecisionKind::alreadyShown, {}}},
        {"a known project opens on its initial chat", {garden, ProjectDeepLinkAction::run, std::nullopt, std::nullopt},
            linkWindow(), {LinkDecisionKind::showThreads, onlyChat("blank")}},
        {"an unknown project", {QStringLiteral("orchard"), ProjectDeepLinkAction::run, std::nullopt, std::nullopt},
            linkWindow(), {LinkDecisionKind::clear, {}}},
        {"neither chat nor project", {std::nullopt, ProjectDeepLinkAction::chat, std::nullopt, std::nullopt},
            linkWindow(), {LinkDecisionKind::clear, {}}},
    };
    for (const LinkCase& testCase : cases) {
        // Names the failing case in the output, since all of them share one expectation.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ProjectLinkFollowing::follow(testCase.link, testCase.window), testCase.expected);
    }
}

TEST(ProjectLinkFollowing, ALinkThatCannotBeFollowedIsExplainedByWhatItNames)
{
    const ProjectDeepLink projectLink{QStringLiteral("gone"), ProjectDeepLinkAction::run, std::nullopt, std::nullopt};
    EXPECT_EQ(ProjectLinkFollowing::unfollowableText(projectLink),
        QStringLiteral("The project this link opens is not on this computer."));
    // This link names a project as well; the chat decides the wording.
    EXPECT_EQ(ProjectLinkFollowing::unfollowableText(chatLink(garden, QStringLiteral("ghost"))),
        QStringLiteral("The chat this link opens is not on this computer."));
}

} // namespace vosk::testing
