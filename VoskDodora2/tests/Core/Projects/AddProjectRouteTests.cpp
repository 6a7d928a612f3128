#include "Core/Projects/AddProjectRoute.h"

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(AddProjectRouteTests, EachRouteTellsAnalyticsWhichWayThePersonTook)
{
    using Kind = AddProjectRoute::Kind;
    struct Case {
        AddProjectRoute route;
        QVariantMap properties;
    };
    GitHubRepository repository;
    repository.id = 7;
    repository.name = QStringLiteral("tool");
    const Case cases[] = {
        {AddProjectRoute::fromTemplate(ProjectTemplate::iOSApp), {{"option", "template"}, {"template", "ios_app"}}},
        {AddProjectRoute::fromTemplate(ProjectTemplate::game), {{"option", "template"}, {"template", "game"}}},
        {AddProjectRoute::plain(Kind::gitHub), {{"option", "github_repos"}}},
        {AddProjectRoute::plain(Kind::newRepository), {{"option", "empty_repository"}}},
        {AddProjectRoute::plain(Kind::newFolder), {{"option", "empty_folder"}}},
        {AddProjectRoute::plain(Kind::cloneFromURL), {{"option", "clone_url"}}},
        {AddProjectRoute::gitHubOwnerPage(QStringLiteral("octo")), {}},
        {AddProjectRoute::gitHubRepositoryPage(repository), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(int(test.route.kind));
        EXPECT_EQ(test.route.analyticsProperties(), test.properties);
    }
}

TEST(AddProjectRouteTests, TheSheetsStartPagesSurviveTheirDescriptionAndOthersHaveNone)
{
    using Kind = AddProjectRoute::Kind;
    const AddProjectRoute startPages[] = {AddProjectRoute::fromTemplate(ProjectTemplate::iOSApp),
        AddProjectRoute::fromTemplate(ProjectTemplate::game), AddProjectRoute::plain(Kind::gitHub),
        AddProjectRoute::plain(Kind::newRepository), AddProjectRoute::plain(Kind::newFolder),
        AddProjectRoute::plain(Kind::cloneFromURL)};
    for (const AddProjectRoute& route : startPages) {
        const std::optional<QString> description = route.description();
        ASSERT_TRUE(description);
        EXPECT_EQ(AddProjectRoute::fromDescription(*description), route) << description->toStdString();
    }
    EXPECT_EQ(AddProjectRoute::fromTemplate(ProjectTemplate::game).description(), QStringLiteral("template.game"));
    EXPECT_FALSE(AddProjectRoute::gitHubOwnerPage(QStringLiteral("octo")).description());
    EXPECT_FALSE(AddProjectRoute::fromDescription(QStringLiteral("gitHubOwner")));
    EXPECT_NE(AddProjectRoute::gitHubOwnerPage(QStringLiteral("octo")), AddProjectRoute::gitHubOwnerPage(QStringLiteral("cat")))
        << "routes with other payloads differ";
}

} // namespace vosk::testing
