// The project tools as a chat's agent calls them: a real turn through the
// shared runner against the fake model server, with the app's tool manager
// and real projects on disk. The person's answer goes straight to the access
// request store, as the bar's Allow hands it on; the bar itself, shown and
// clicked, is AccessRequestScreenTest's.

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AppTools/AppToolManager.h"
#include "Projects/ProjectModel.h"
#include "ToolEngine/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"

#include <QDir>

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

// As the agent's calls reach the tools through the app's tool manager, a
// name no folder can have is refused with a sentence for the agent before
// anything is made: a NUL byte, another control character (a line separator
// and a direction mark among them), more than 255 bytes of UTF-8. 255 bytes
// still make a name.
TEST_F(ProjectToolsTurnTest, ANameNoFolderCanHaveIsRefusedWithASentenceForTheAgent)
{
    const std::string control = "The name holds a control character (such as a line break, a tab or a NUL byte), "
                                "which a folder name cannot: choose a name without one.";
    const std::string tooLong = "The name is too long for a folder: a folder name is at most 255 bytes in UTF-8. "
                                "Choose a shorter name.";
    std::string twoByteCharacters;
    for (int count = 0; count < 127; ++count)
        twoByteCharacters += "\u00e9";
    const std::string longest = twoByteCharacters + "a";
    const struct {
        const char* tool;
        Json arguments;
        std::string refusal;
    } refused[] = {
        {"create_project", {{"name", std::string("Lathe\0x", 7)}, {"placement", "in_this_project"}}, control},
        {"create_project", {{"name", "Lathe\x1b[2J"}, {"placement", "in_this_project"}}, control},
        // A line separator splits the name as a line feed does; the direction
        // mark shows "Lathe\u202Eexe." as "Lathe.exe".
        {"create_project", {{"name", "Lathe\u2028Two"}, {"placement", "in_this_project"}}, control},
        {"create_project", {{"name", "Lathe\u202Eexe."}, {"placement", "in_this_project"}}, control},
        {"create_project", {{"name", twoByteCharacters + "\u00e9"}, {"placement", "in_this_project"}}, tooLong},
        {"clone_repository", {{"url", "acme/tool"}, {"name", std::string("Lathe\0", 6)}}, control},
        {"clone_repository", {{"url", "acme/tool"}, {"name", "Lathe\rTwo"}, {"placement", "in_this_project"}},
         control},
        {"clone_repository", {{"url", "acme/tool"}, {"name", longest + "b"}}, tooLong},
    };
    int callNumber = 0;
    for (const auto& call : refused)
        scriptCall(QStringLiteral("toolu_%1").arg(++callNumber), QString::fromLatin1(call.tool), call.arguments);
    scriptCall(QStringLiteral("toolu_longest"), QStringLiteral("create_project"),
               {{"name", longest}, {"placement", "in_this_project"}});
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Make the projects"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const std::vector<Json> requests = bodies();
    ASSERT_EQ(requests.size(), std::size(refused) + 2);
    for (std::size_t index = 0; index < std::size(refused); ++index) {
        SCOPED_TRACE(refused[index].arguments.dump());
        const std::string result = resultText(lastToolResult(requests[index + 1]));
        EXPECT_NE(result.find(refused[index].refusal), std::string::npos) << result;
        EXPECT_EQ(result.rfind("SUCCESS", 0), std::string::npos) << result;
    }
    const std::string made = resultText(lastToolResult(requests.back()));
    EXPECT_EQ(made.rfind("SUCCESS: Created " + longest + " inside Garden", 0), 0U) << made;
    const QString garden = *project("Garden")->url();
    EXPECT_EQ(QDir(garden).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QString::fromStdString(longest)});
    EXPECT_FALSE(AccessRequestStore::shared().request(chat->id()));
}

} // namespace
} // namespace vosk::testing
