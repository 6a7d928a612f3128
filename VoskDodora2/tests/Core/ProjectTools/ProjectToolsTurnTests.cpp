// The project tools as a chat's agent calls them: a real turn through the
// shared runner against the fake model server, with the app's tool manager
// and real projects on disk. The person's answer goes straight to the access
// request store, as the bar's Allow hands it on; the bar itself, shown and
// clicked, is AccessRequestScreenTest's.

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AppTools/AppToolManager.h"
#include "Projects/ProjectModel.h"
#include "VidivToolManager/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"

namespace vosk::testing {
namespace {

using duzudevi::Json;

class ProjectToolsTurnTest : public ChatTurnFixture {
protected:
    void SetUp() override
    {
        orchardFolder = environment.temp.makeFolder(QStringLiteral("app/UserProjects/Orchard"));
        environment.temp.writeFile(QStringLiteral("app/UserProjects/Orchard/README.md"), "# Orchard\nFruit trees.\n");
        projects->refresh();
        ASSERT_TRUE(project("Orchard"));
        manager = AppToolManager::installInSharedRunner(std::make_shared<duzudevi::VidivToolManager>(environment.logger));
    }

    void TearDown() override
    {
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        AccessRequestStore::shared().withdraw(chat->id());
        duzudevi::AgentRunner::shared().configure(nullptr);
    }

    std::shared_ptr<duzudevi::ProjectModel> project(const char* name) const
    {
        return projects->projectNamed(QString::fromLatin1(name));
    }

    QString orchardFolder;
    std::shared_ptr<AppToolManager> manager;
};

TEST_F(ProjectToolsTurnTest, TheAgentListsTheProjectsAndReachesOneOnceThePersonAllowsIt)
{
    scriptCall(QStringLiteral("toolu_list"), QStringLiteral("list_projects"), Json::object());
    scriptCall(QStringLiteral("toolu_use"), QStringLiteral("use_project"), {{"name", "Orchard"}});
    scriptText(QStringLiteral("Garden can read the orchard now."));
    startTurn(QStringLiteral("Use my orchard project"));

    // The store holds the question about Orchard while the turn waits.
    ASSERT_TRUE(testsupport::waitUntil([&] { return AccessRequestStore::shared().request(chat->id()).has_value(); }));
    EXPECT_EQ(AccessRequestStore::shared().request(chat->id())->target,
              (AccessRequestTarget{AccessRequestTarget::Project{project("Orchard")->id(), QStringLiteral("Orchard")}}));
    AccessRequestStore::shared().answer(chat->id(), true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const std::vector<Json> requests = bodies();
    ASSERT_EQ(requests.size(), 3u);
    const QStringList offered = toolNames(requests[0]);
    for (const char* tool : {"list_projects", "create_project", "clone_repository", "use_project"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(tool))) << tool;

    // The library marks the result; the projects come in the manager's order.
    QStringList listing = QString::fromStdString(resultText(lastToolResult(requests[1]))).split(u'\n');
    ASSERT_EQ(listing.size(), 3) << listing.join(u'\n').toStdString();
    EXPECT_EQ(listing.takeFirst(), "SUCCESS: Projects on this computer (2):");
    listing.sort();
    EXPECT_EQ(listing, (QStringList{"- Garden (" + project("Garden")->path() + "): plain folder. This chat's project.",
                                    "- Orchard (" + orchardFolder + "): plain folder."}));

    const QString used = QString::fromStdString(resultText(lastToolResult(requests[2])));
    EXPECT_TRUE(used.startsWith("SUCCESS: The user allowed it. Garden now uses it: from your next round every chat in Garden "
                                "reaches it by its path, "
                                + orchardFolder + "."))
        << used.toStdString();
    EXPECT_TRUE(used.contains("Fruit trees.")) << used.toStdString();

    // The chat's project uses Orchard from now on, so its scope reaches it.
    EXPECT_EQ(project("Garden")->usedProjectIDs(), QStringList{project("Orchard")->id()});
    EXPECT_TRUE(ChatLookup::scope(chat->id()).usedFolders().contains(orchardFolder));
    EXPECT_FALSE(AccessRequestStore::shared().request(chat->id()));
}

} // namespace
} // namespace vosk::testing
