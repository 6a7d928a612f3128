/*
 * Checks which tools, prompt sections and shared tool requests WebAppPack yields for a project's
 * web app repositories. The tests on output() build git repositories on disk, record their type in
 * RunConfigurationStore, probe the project and hand the probe to the pack, so the probe and the
 * pack are tested together. Files, types and the backend configuration must be in place before
 * output() is called.
 */
#include "Core/Packs/WebAppPack.h"

#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/PromptResources.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

class WebAppPackTest : public ::testing::Test {
protected:
    WebAppPackTest() { studio = environment.projectFolder("Studio"); }

    // index.html is written only when entryPage is set, which is what separates repositories
    // offered to the icon tool from the rest.
    void webRepository(const QString& name, bool entryPage)
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        if (entryPage)
            environment.temp.writeFile("projects/Studio/" + name + "/index.html", "<h1>Hi</h1>\n");
        RunConfigurationStore::setRepoType(RepoType::webApp, name, studio);
    }

    // Probes afresh on each call, so a test sees the files and types as they stand at that moment.
    PackOutput output() const
    {
        const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(studio));
        return pack.output(probe.repositoryProbes(RepoType::webApp), probe);
    }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    // The icon tool is offered only with a backend configured. This one holds for the whole test
    // unless a test nests another.
    testing::ScopedBackendConfiguration backend{testing::withBackendAt(QStringLiteral("http://127.0.0.1:9/"))};
    QString studio;
    WebAppPack pack;
};

TEST_F(WebAppPackTest, WithoutAnEntryPageTheIconToolStaysAwayButTheSharedToolsAndBlocksCome)
{
    webRepository("Site", false);
    const PackOutput site = output();
    EXPECT_TRUE(site.tools.empty());
    EXPECT_EQ(site.promptSections, (QStringList{"The website_mac block.", "The website_api_keys_mac block."}));
    EXPECT_EQ(site.sharedTools, (std::vector<SharedToolRequest>{{SharedTool::haptics, {"Site"}, true},
                                                                {SharedTool::runCheck, {"Site"}, true},
                                                                {SharedTool::apiKeys, {"Site"}, true}}));
}

TEST_F(WebAppPackTest, TheIconToolListsOnlyRepositoriesWithAnEntryPage)
{
    webRepository("Blog", false);
    webRepository("Shop", true);
    const PackOutput both = output();
    ASSERT_EQ(both.tools.size(), 1u);
    EXPECT_EQ(both.tools[0]["name"], "generate_website_icon");
    // Blog has no index.html, so the enum holds Shop alone, while the shared tools below still
    // name both.
    EXPECT_EQ(both.tools[0]["input_schema"]["properties"]["repository"]["enum"], Json::array({"Shop"}));
    EXPECT_EQ(both.sharedTools[0].repositories, (QStringList{"Blog", "Shop"}));

    environment.temp.writeFile("projects/Studio/Shop/favicon.ico", "icon");
    // The favicon was written after output() made its own probe, so a new one is needed. Index 1
    // is Shop, as Blog comes first.
    const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(studio));
    EXPECT_EQ(pack.iconURL(probe.repositoryProbes(RepoType::webApp)[1]), studio + "/Shop/favicon.ico");
}

TEST_F(WebAppPackTest, ABuildWithoutTheBackendIsNotOfferedTheIconTool)
{
    webRepository("Shop", true);
    // Has to live until output() has run. Shop does have an entry page, which leaves the backend
    // as the sole reason for the missing tool.
    const testing::ScopedBackendConfiguration noBackend{testing::withBackendAt(QString())};
    const PackOutput shop = output();
    EXPECT_TRUE(shop.tools.empty()) << "offered a tool whose account this build cannot sign in to";
    EXPECT_EQ(shop.sharedTools.size(), 3u);
}

TEST_F(WebAppPackTest, OnlyTheIconToolRunsHereWithItsLines)
{
    duzudevi::AgentTool icon;
    icon.name = "generate_website_icon";
    EXPECT_EQ(pack.statusLine(icon, false), "Drawing the website's icon...");
    EXPECT_EQ(pack.statusLine(icon, true), "Made the website's icon");
    // A name the pack does not run itself gets no status line, and run answers with a message
    // naming the tool.
    duzudevi::AgentTool other;
    other.name = "list_haptics";
    EXPECT_EQ(pack.statusLine(other, false), std::nullopt);
    EXPECT_EQ(testsupport::runTask(pack.run(other, duzudevi::AgentScope(studio), {})).message, "Unknown tool list_haptics.");
}

} // namespace
} // namespace vosk
