/*
 * Follows an iOS build from discovery to command line: reading the scheme list, choosing a scheme,
 * forming the arguments, planning for a repository, and finding the built app in the settings
 * output. Fake tools answer the xcodebuild calls with prepared text, so the parsing and the
 * choices are tested without Xcode. A plan comes from given arguments, from the remembered last
 * build or from the project found in the repository, and it is absent when no clear choice
 * remains.
 */
#include "Core/LocalRuns/IOSBuildPlan.h"

#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/IOSBuiltApp.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Xcode/XcodeFakeTools.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vosk::ios_build_plan_tests {
namespace {

using LocalIOSRuns::BuildPlan;
using LocalIOSRuns::BuiltApp;

// Only handed through to the functions under test, since the fake tools answer in place of this
// Xcode.
const QString developerFolder = QStringLiteral("/X/Xcode.app/Contents/Developer");

// The JSON object is picked out of the surrounding notes and warnings. A wrong shape rejects the
// whole answer: a `project` that is a list hides the valid `workspace` beside it, and one number
// among the schemes discards "App" too. The last two rows have braces in the wrong order and an
// object that is cut short.
TEST(IOSBuildPlan, schemeListsAreReadThroughNoiseAndAnythingElseListsNone)
{
    const struct {
        const char* output;
        QStringList schemes;
    } cases[] = {
        {"note: Using new build system\n{\"project\": {\"schemes\": [\"App\", \"AppTests\"]}}\nwarning: done\n", {"App", "AppTests"}},
        {"{\"workspace\": {\"name\": \"W\", \"schemes\": [\"W\"]}}", {"W"}},
        {"{\"project\": [\"App\"], \"workspace\": {\"schemes\": [\"W\"]}}", {}},
        {"{\"project\": {\"schemes\": [\"App\", 3]}}", {}},
        {"} nothing {", {}},
        {"{\"project\": {\"schemes\": [\"App\"]", {}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(LocalIOSRuns::listedSchemes(QString::fromUtf8(example.output)), example.schemes) << example.output;
}

// Shop has a scheme with the container's base name, which wins at once although "Widget" is also
// an app scheme. Garden has none, so "Pods-Garden" and "GardenAppTests" are left out and
// "GardenApp" is the only one remaining. Two keeps two candidates and gives nothing.
TEST(IOSBuildPlan, theSchemeIsTheContainersOwnNameOrTheOnlyAppScheme)
{
    tests::XcodeFakeTools fake;
    const auto discover = [](const QString& container, bool workspace) {
        return testsupport::runTask(LocalIOSRuns::discoverScheme(container, workspace, developerFolder));
    };
    fake.tools.reply({"xcodebuild", "-list", "-json", "-workspace", "/p/Shop.xcworkspace"},
                     {0, "{\"workspace\": {\"schemes\": [\"Pods-Shop\", \"Shop\", \"ShopTests\", \"Widget\"]}}", {}, 0});
    fake.tools.reply({"xcodebuild", "-list", "-json", "-project", "/p/Garden.xcodeproj"},
                     {0, "{\"project\": {\"schemes\": [\"Pods-Garden\", \"GardenApp\", \"GardenAppTests\"]}}", {}, 0});
    fake.tools.reply({"xcodebuild", "-list", "-json", "-project", "/p/Two.xcodeproj"},
                     {0, "{\"project\": {\"schemes\": [\"One\", \"Other\"]}}", {}, 0});
    // The text alone would give "Broken", so this shows that a non-zero exit status overrules
    // usable output.
    fake.tools.reply({"xcodebuild", "-list", "-json", "-project", "/p/Broken.xcodeproj"},
                     {65, "{\"project\": {\"schemes\": [\"Broken\"]}}", {}, 0});
    EXPECT_EQ(discover(QStringLiteral("/p/Shop.xcworkspace"), true), QStringLiteral("Shop"));
    EXPECT_EQ(discover(QStringLiteral("/p/Garden.xcodeproj"), false), QStringLiteral("GardenApp"));
    EXPECT_EQ(discover(QStringLiteral("/p/Two.xcodeproj"), false), std::nullopt);
    EXPECT_EQ(discover(QStringLiteral("/p/Broken.xcodeproj"), false), std::nullopt) << "a failed listing";
}

TEST(IOSBuildPlan, argumentsKeepTheirOrderAndTheSettingsSortByName)
{
    BuildPlan plan;
    plan.container = QStringLiteral("/p/App.xcworkspace");
    plan.isWorkspace = true;
    plan.scheme = QStringLiteral("App");
    plan.derivedData = QStringLiteral("/c/DerivedData/k");
    plan.arguments.configuration = QStringLiteral("Release");
    // B is written first on purpose; the map orders by key, so the command line gets A=1 before
    // B=2. A fixed order keeps the command the same for the same settings.
    plan.arguments.buildSettings = std::map<QString, QString>{{QStringLiteral("B"), QStringLiteral("2")},
                                                              {QStringLiteral("A"), QStringLiteral("1")}};
    EXPECT_EQ(LocalIOSRuns::buildArguments(plan),
              (QStringList{"xcodebuild", "-workspace", "/p/App.xcworkspace", "-scheme", "App", "-configuration", "Release",
                           "-sdk", "iphonesimulator", "-arch", "arm64", "-derivedDataPath", "/c/DerivedData/k",
                           "ONLY_ACTIVE_ARCH=YES", "A=1", "B=2"}));
    // The person is shown the container's file name and the scheme, without the folder, the
    // configuration or the settings.
    EXPECT_EQ(LocalIOSRuns::approvalCommand(plan), "xcodebuild -workspace App.xcworkspace -scheme App");
    EXPECT_EQ(LocalIOSRuns::approvalSource(plan), "App.xcworkspace, with Xcode");
    plan.isWorkspace = false;
    // Clearing the arguments leaves container and scheme in place, since the plan holds those
    // itself. Position 1 is then the container flag and positions 5 and 6 the configuration, which
    // falls back to Debug.
    plan.arguments = {};
    const QStringList plain = LocalIOSRuns::buildArguments(plan);
    EXPECT_EQ(plain.mid(1, 1), QStringList{"-project"});
    EXPECT_EQ(plain.mid(5, 2), (QStringList{"-configuration", "Debug"}));
    EXPECT_EQ(plain.last(), "ONLY_ACTIVE_ARCH=YES");
}

// Gives each test a repository of type iOS app with one Garden.xcodeproj and a scheme listing for
// it. The project is only an empty folder, which is enough for it to be found.
class IOSBuildPlanning : public ::testing::Test {
protected:
    IOSBuildPlanning()
    {
        repository.owner = environment.projectFolder("Studio");
        repository.ownerKey = QStringLiteral(".");
        repository.url = repository.owner;
        QDir().mkpath(repository.owner + QStringLiteral("/Garden.xcodeproj"));
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), repository.owner);
        // The reply is matched on the arguments, so the path has to be written just as the planner
        // writes it, hence cleanPath.
        fake.tools.reply({QStringLiteral("xcodebuild"), QStringLiteral("-list"), QStringLiteral("-json"), QStringLiteral("-project"),
                          QDir::cleanPath(repository.owner) + QStringLiteral("/Garden.xcodeproj")},
                         {0, "{\"project\": {\"schemes\": [\"Garden\"]}}", {}, 0});
    }

    // Runs the planning task to its end. Without arguments the planner takes the remembered build,
    // or else looks for a project in the repository.
    std::optional<BuildPlan> plan(std::optional<XcodeBuildArguments> arguments = std::nullopt) const
    {
        return testsupport::runTask(LocalIOSRuns::makeBuildPlan(repository, XcodeInstall{developerFolder, "26.0"}, arguments));
    }

    // Declared first because the constructor takes the repository's folder from it, and destroyed
    // last for the same reason.
    tests::ScopedProjectsEnvironment environment;
    tests::XcodeFakeTools fake;
    ScopedRepository repository;
};

TEST_F(IOSBuildPlanning, theFoundProjectIsBuiltAndAGivenSchemeIsKept)
{
    const std::optional<BuildPlan> found = plan();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->container, QDir::cleanPath(repository.owner) + QStringLiteral("/Garden.xcodeproj"));
    EXPECT_FALSE(found->isWorkspace);
    EXPECT_EQ(found->scheme, "Garden");
    EXPECT_EQ(found->derivedData, LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository)));
    // With only a scheme given, the container is still searched for, and "Widget" is kept although
    // the listing does not name it.
    XcodeBuildArguments onlyScheme;
    onlyScheme.scheme = QStringLiteral("Widget");
    const std::optional<BuildPlan> given = plan(onlyScheme);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->container, found->container);
    EXPECT_EQ(given->scheme, "Widget");
    // The one call comes from the first plan; the second added none.
    EXPECT_EQ(fake.tools.xcrunCalls().size(), 1) << "a given scheme needs no listing";
}

TEST_F(IOSBuildPlanning, theLastBuildIsRememberedRelativeAndPlannedAbsolute)
{
    BuildPlan built;
    // This workspace is not created on disk. The plan below must come from the stored build, not
    // from a search, which would find Garden.xcodeproj.
    built.container = QDir::cleanPath(repository.owner) + QStringLiteral("/Shop/Shop.xcworkspace");
    built.isWorkspace = true;
    built.scheme = QStringLiteral("Shop");
    built.arguments.workspace = built.container;
    built.arguments.configuration = QStringLiteral("Release");
    LocalIOSRuns::rememberBuild(built, repository);
    const std::optional<RepositoryRunConfiguration> stored =
        RunConfigurationStore::configuration(QStringLiteral("."), repository.owner);
    ASSERT_TRUE(stored && stored->lastBuild);
    // The path is stored relative to the repository and made absolute again when the next build is
    // planned, so the stored value does not depend on where the repository lies.
    EXPECT_EQ(stored->lastBuild->workspace, QStringLiteral("Shop/Shop.xcworkspace"));
    EXPECT_EQ(stored->lastBuild->scheme, QStringLiteral("Shop"));
    const std::optional<BuildPlan> next = plan();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->container, built.container);
    EXPECT_TRUE(next->isWorkspace);
    EXPECT_EQ(next->scheme, "Shop");
    EXPECT_EQ(next->arguments.configuration, QStringLiteral("Release"));
}

TEST_F(IOSBuildPlanning, nothingToBuildGivesNoPlan)
{
    QDir(repository.owner + QStringLiteral("/Garden.xcodeproj")).removeRecursively();
    EXPECT_EQ(plan(), std::nullopt);
    QDir().mkpath(repository.owner + QStringLiteral("/Garden.xcodeproj"));
    // A reply for the bare tool name serves the calls for which no longer match was set.
    fake.tools.reply({"xcodebuild"}, {0, "{\"project\": {\"schemes\": [\"A\", \"B\"]}}", {}, 0});
    XcodeBuildArguments elsewhere;
    elsewhere.project = QStringLiteral("Two.xcodeproj");
    // Garden's own listing answers Garden only; Two lists two app schemes.
    EXPECT_EQ(plan(elsewhere), std::nullopt);
}

TEST(IOSBuiltApp, theFirstCompleteAppTargetGivesTheBuiltApp)
{
    // The first target is passed over because its extension is xctest, the second because it has
    // no bundle identifier. The third names no extension, but its wrapper name ends in ".app". Its
    // path joins "/d/Debug" and "My App.app", and with no executable name given, "My App" is the
    // wrapper name without its ending.
    const QString output = QStringLiteral(
        "Command line invocation: xcodebuild -showBuildSettings\n["
        "{\"target\": \"AppTests\", \"buildSettings\": {\"WRAPPER_EXTENSION\": \"xctest\", \"TARGET_BUILD_DIR\": \"/d\", "
        "\"WRAPPER_NAME\": \"AppTests.xctest\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.tests\"}},"
        "{\"target\": \"Half\", \"buildSettings\": {\"WRAPPER_EXTENSION\": \"app\", \"TARGET_BUILD_DIR\": \"/d\", "
        "\"WRAPPER_NAME\": \"Half.app\"}},"
        "{\"target\": \"App\", \"buildSettings\": {\"WRAPPER_NAME\": \"My App.app\", \"TARGET_BUILD_DIR\": \"/d/Debug\", "
        "\"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.app\", \"IPHONEOS_DEPLOYMENT_TARGET\": \"17.0\"}}]\n");
    EXPECT_EQ(LocalIOSRuns::parseBuiltApp(output),
              (BuiltApp{QStringLiteral("/d/Debug/My App.app"), QStringLiteral("com.acme.app"), QStringLiteral("My App"),
                        QStringLiteral("17.0")}));
    // The full product name stands in for the missing wrapper name, and the executable name is
    // preferred over the name of the app. Without a deployment target that field stays empty, and
    // the app still counts as complete.
    const QString named = QStringLiteral(
        "[{\"buildSettings\": {\"WRAPPER_EXTENSION\": \"app\", \"TARGET_BUILD_DIR\": \"/d\", \"FULL_PRODUCT_NAME\": "
        "\"Shop.app\", \"EXECUTABLE_NAME\": \"ShopBinary\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.shop\"}}]");
    EXPECT_EQ(LocalIOSRuns::parseBuiltApp(named),
              (BuiltApp{QStringLiteral("/d/Shop.app"), QStringLiteral("com.acme.shop"), QStringLiteral("ShopBinary"), std::nullopt}));
    // Covers empty output, brackets in the wrong order, entries that are not objects, settings of
    // the wrong type, and an object where a list is needed. Each gives no app.
    for (const char* unusable : {"", "] no list [", "[1, 2]", "[{\"buildSettings\": []}]", "{\"buildSettings\": {}}"})
        EXPECT_EQ(LocalIOSRuns::parseBuiltApp(QString::fromUtf8(unusable)), std::nullopt) << unusable;
}

} // namespace
} // namespace vosk::ios_build_plan_tests
