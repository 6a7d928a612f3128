#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SwappedFolderCalls.h"

#include <functional>

#include <gtest/gtest.h>

// The agent can swap a folder of its repository for a link to anywhere, over
// and over from a background command, while it calls the Xcode tools; no
// call ever lands where the link leads.

namespace vosk {
namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;
using testsupport::FolderLinkSwapper;

constexpr int callsWhileSwapping = 120;

struct SwapCase {
    const char* name;
    // Where the template project sits in its repository: "" or a folder.
    QString projectFolder;
    // The folder of the repository that is swapped for a link; "" for the
    // repository's own folder, which lies inside the project folder.
    QString swapped;
    // Calls made before the swapping starts, with the case's first call: a
    // file the later calls rewrite. The link leads to a copy of the swapped
    // folder as they left it.
    std::vector<Json> preparing;
    std::function<Json(int)> call;
};

std::vector<SwapCase> swapCases()
{
    return {
        {"an Info.plist key", "", "Shop", {},
         [](int call) { return Json{{"action", "info"}, {"setting", "version"}, {"value", "2." + std::to_string(call)}}; }},
        {"the entitlements", "", "Shop",
         {Json{{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}},
         [](int call) {
             return Json{{"action", "update"}, {"entitlements", {{"com.example.count", std::to_string(call)}}}};
         }},
        {"the app groups of a new bundle identifier", "", "Shop",
         {Json{{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}},
         [](int call) {
             return Json{{"action", "info"}, {"setting", "bundle_identifier"}, {"value", "com.example.n" + std::to_string(call)}};
         }},
        {"the project file one folder down", "ios", "ios", {},
         [](int call) {
             return Json{{"action", "info"}, {"setting", "build_number"}, {"value", std::to_string(call + 2)}, {"target", "ShopTests"}};
         }},
        {"a new extension's folder one folder down", "ios", "ios", {},
         [](int call) {
             return Json{{"action", "add"}, {"extension_type", "share"}, {"target_name", "Share" + std::to_string(call)}};
         }},
        {"the entitlements, the repository itself swapped", "", "",
         {Json{{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}},
         [](int call) {
             return Json{{"action", "update"}, {"entitlements", {{"com.example.count", std::to_string(call)}}}};
         }},
        {"the project file, the repository itself swapped", "", "", {},
         [](int call) {
             return Json{{"action", "info"}, {"setting", "build_number"}, {"value", std::to_string(call + 2)}, {"target", "ShopTests"}};
         }},
        {"the removal of an extension's folder", "", "Share", {},
         [](int call) {
             return Json{{"action", call % 2 == 0 ? "add" : "remove"}, {"extension_type", "share"}, {"target_name", "Share"}};
         }},
    };
}

// The tool each case's calls go to.
QString toolOf(const Json& parameters)
{
    if (parameters.contains("entitlements"))
        return QStringLiteral("xcode_entitlements");
    if (parameters.contains("extension_type"))
        return QStringLiteral("xcode_app_extensions");
    return QStringLiteral("xcode_project");
}

class XcodeToolLinkSwapTest : public ::testing::Test {
protected:
    XcodeToolLinkSwapTest()
    {
        studio = environment.projectFolder("Studio");
        environment.temp.makeFolder("Outside");
    }

    // A repository of its own for the case.
    QString makeRepository(const SwapCase& swapCase, const QString& name)
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        const QString prefix = swapCase.projectFolder.isEmpty() ? QString() : swapCase.projectFolder + u'/';
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("projects/Studio/" + name + u'/' + prefix + file.path, file.data);
        RunConfigurationStore::setRepoType(RepoType::iOSApp, name, studio);
        return studio + u'/' + name;
    }

    XcodeProjectTools::Result call(const QString& repository, Json parameters) const
    {
        parameters["repository"] = repository.toStdString();
        AgentTool tool;
        tool.name = toolOf(parameters);
        tool.parameters = std::move(parameters);
        return XcodeProjectTools::execute(tool, AgentScope(studio));
    }

    tests::ScopedProjectsEnvironment environment;
    QString studio;
};

TEST_F(XcodeToolLinkSwapTest, NoCallWritesWhereASwappedInLinkLeads)
{
    const struct {
        const char* name;
        FolderLinkSwapper::Way way;
    } ways[] = {{"exchanged in one rename", FolderLinkSwapper::Way::exchange},
                {"moved aside and linked", FolderLinkSwapper::Way::moveAndLink}};
    int repositories = 0;
    for (const auto& way : ways) {
        for (const SwapCase& swapCase : swapCases()) {
            SCOPED_TRACE(std::string(swapCase.name) + ", " + way.name);
            const QString name = QStringLiteral("Repo%1").arg(++repositories);
            const QString repository = makeRepository(swapCase, name);
            for (const Json& preparing : swapCase.preparing)
                ASSERT_TRUE(call(name, preparing).success);
            ASSERT_TRUE(call(name, swapCase.call(0)).success);
            // Where the link leads: a copy of the swapped folder as it is now.
            const QString swapped = swapCase.swapped.isEmpty() ? repository : repository + u'/' + swapCase.swapped;
            const testsupport::DecoyFolder decoy(swapped, environment.temp.filePath("Outside/" + name));
            int index = 0;
            const tests::SwappedFolderCalls calls = tests::callsBesideSwaps(
                swapped, decoy, way.way, [&] { call(name, swapCase.call(++index)); }, callsWhileSwapping);
            EXPECT_GT(calls.swaps, 0);
            EXPECT_EQ(calls.decoyChanges, QStringList());
        }
    }
}

} // namespace
} // namespace vosk
