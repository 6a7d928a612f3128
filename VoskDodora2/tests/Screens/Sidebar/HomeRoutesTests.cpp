/*
 * Checks what makes two navigation routes equal, and that an opened project keeps one identity.
 * The cases compare thread routes, integration routes and opened projects that differ in a single
 * respect, then look at a path holding two routes for the same chat.
 */
#include "Screens/Sidebar/HomeRoutes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk::testing {
namespace {

// Gives every project the same one-step path and origin tab, so two results differ only in their
// key unless a test changes more.
OpenedProject openedProject(QString key)
{
    return {{OpenedProject::Route{QStringLiteral("c1")}}, QStringLiteral("project-list-new-chat"), std::move(key),
        HomeTab::threads};
}

} // namespace

TEST(HomeRoutes, RoutesAreEqualByEveryFieldAndTheOpenedProjectKeepsOneIdentity)
{
    // Stores the outcome of a comparison instead of its operands, because the compared types
    // differ from row to row.
    struct EqualityCase {
        std::string name;
        bool isEqual;
        bool expected;
    };
    const ThreadsRoute plain{QStringLiteral("c1"), false};
    const ThreadsRoute withFiles{QStringLiteral("c1"), true};
    OpenedProject grown = openedProject(QStringLiteral("chat:c1"));
    // A longer path under the same key must count as a different value, or a pushed route could go
    // unnoticed.
    grown.path.push_back(OpenedProject::Route{QStringLiteral("c2")});
    OpenedProject fromIntegrations = openedProject(QStringLiteral("chat:c1"));
    fromIntegrations.openedFrom = HomeTab::integrations;
    const std::vector<EqualityCase> cases{
        {"one chat with and without its files", plain == withFiles, false},
        {"one chat, both without files", plain == ThreadsRoute{QStringLiteral("c1"), false}, true},
        {"two server routes with the same text",
            IntegrationsRoute{IntegrationsServerRoute{QStringLiteral("s")}}
                == IntegrationsRoute{IntegrationsServerRoute{QStringLiteral("s")}},
            true},
        {"server routes with other texts",
            IntegrationsRoute{IntegrationsServerRoute{QStringLiteral("s")}}
                == IntegrationsRoute{IntegrationsServerRoute{QStringLiteral("t")}},
            false},
        {"a server route and the GitHub route",
            IntegrationsRoute{IntegrationsServerRoute{QStringLiteral("s")}}
                == IntegrationsRoute{IntegrationsGitHubRoute{}},
            false},
        {"opened projects that differ only in key",
            openedProject(QStringLiteral("a")) == openedProject(QStringLiteral("b")), false},
        {"an opened project with a route appended", grown == openedProject(QStringLiteral("chat:c1")), false},
        {"opened from another tab", fromIntegrations == openedProject(QStringLiteral("chat:c1")), false},
        {"the same opened project", openedProject(QStringLiteral("a")) == openedProject(QStringLiteral("a")), true},
    };
    for (const EqualityCase& testCase : cases)
        EXPECT_EQ(testCase.isEqual, testCase.expected) << testCase.name;

    // Both routes show chat "c1" and differ only in the files flag, yet each keeps its own place
    // in the path.
    const ThreadsPath both{plain, withFiles};
    EXPECT_EQ(both.size(), 2u) << "both routes may stand in one path";
    EXPECT_EQ(lastChatID(both), std::optional<QString>(QStringLiteral("c1")));
    // An empty path has no last chat, which is reported as no value.
    EXPECT_EQ(lastChatID({}), std::nullopt);
    // Equality and identity are separate: projects with different keys compare unequal but share
    // this constant.
    EXPECT_EQ(OpenedProject::identity, QStringLiteral("opened-project")) << "every opened project, whatever its key";
}

} // namespace vosk::testing
