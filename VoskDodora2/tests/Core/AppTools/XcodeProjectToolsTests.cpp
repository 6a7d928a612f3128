/*
 * Runs the Xcode project tools on a generated iOS app in a temporary repository and compares both
 * their answers and the bytes left on disk. Most tests send calls through the fixture's call(),
 * which passes one tool call to the app's tool manager and waits for the answer; some ask
 * XcodeProjectTools or the pack directly. Successful edits are often followed by expectSettled(),
 * which checks that the project file is stable and readable by a second reader. Refusal tests take
 * the bytes first and compare them afterwards. The state the calls share is the repository's files
 * and its tag in the run configuration store, so a repository has to be tagged as an iOS app
 * before its project can be worked on.
 */
#include "Core/AppTools/AppToolManager.h"
#include "Core/Packs/IOSAppPack.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/PbxReadings.h"
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Core/XcodeProjects/XcodeLayoutFixture.h"
#include "Core/XcodeProjects/XcodeProjectTools.h"
#include "Foundation/PropertyList.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/PromptResources.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "TestToolManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QProcess>

#include <thread>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;

// Starts as a failure without text; call() fills it from the one result of its batch.
struct XcodeAnswer {
    bool success = false;
    QString message;
};

// The layout is a project folder Studio holding one git repository App, which holds the template
// app Shop. Tool paths are given from Studio, while read() and plist() take paths from App.
class XcodeProjectToolsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the temporary environment is already there
    // to write into.
    XcodeProjectToolsTest()
    {
        studio = environment.projectFolder("Studio");
        testsupport::initRepository(environment.temp, "projects/Studio/App");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("projects/Studio/App/" + file.path, file.data);
        // The tag is stored for the pair of repository and project folder. Without it the tools
        // answer that App is not tagged as an iOS app, whatever files are there.
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "App", studio);
        app = studio + "/App";
    }

    // One call through the app's tool manager, as the agent makes it.
    XcodeAnswer call(const QString& tool, Json parameters)
    {
        // Set here for every call, so a test's parameters leave it out and cannot aim at another
        // repository.
        parameters["repository"] = "App";
        AgentTool agentTool;
        agentTool.name = tool;
        agentTool.parameters = std::move(parameters);
        // Counting up gives each call its own pair of ids: the first is "1" and "use-1", the
        // second "2" and "use-2".
        agentTool.invocationID = QString::number(++calls);
        agentTool.toolUseId = "use-" + agentTool.invocationID;
        // The callback shares ownership of the slot, so an outcome that arrives after the wait
        // below has given up still has somewhere to go.
        auto results = std::make_shared<std::optional<duzudevi::ToolBatchOutcome>>();
        // The callback for single results answers with a finished future, so the batch is not held
        // up; the outcome of the whole batch is the one that is kept.
        manager->executeTools(
            {agentTool}, AgentScope(studio),
            [](int, duzudevi::ToolExecutionResult) { return QtFuture::makeReadyFuture(); },
            [results](duzudevi::ToolBatchOutcome outcome) { *results = std::move(outcome); });
        EXPECT_TRUE(testsupport::waitUntil([results] { return results->has_value(); }));
        // The outcome is a variant, and std::get throws if it holds anything but the list of
        // results. One tool was sent, so the front result is its answer.
        const auto& answers = std::get<std::vector<duzudevi::ToolExecutionResult>>(**results);
        return {answers.front().success, answers.front().message};
    }

    QByteArray projectFile() const { return read("Shop.xcodeproj/project.pbxproj"); }
    QByteArray read(const QString& path) const { return environment.temp.readFile("projects/Studio/App/" + path); }

    // Another read and write of the project changes no byte, and an
    // independent reader sees the objects ours does.
    void expectSettled() const
    {
        // Writing what was just parsed must give the same bytes. Otherwise the next edit would
        // bring differences of its own into lines it never meant to touch.
        const QByteArray bytes = projectFile();
        EXPECT_EQ(PbxProject::parse(bytes).write("Shop").toStdString(), bytes.toStdString());
        const testsupport::TemporaryFolder scratch;
        EXPECT_EQ(Json::parse(PbxReadings::independent(scratch, bytes).toStdString()),
                  Json::parse(PbxReadings::ours(bytes).toStdString()));
    }

    // A file that is missing or holds no dictionary fails the test, yet the caller gets an empty
    // dictionary instead of a dereferenced empty value.
    duzudevi::PropertyList::Dictionary plist(const QString& path) const
    {
        const std::optional<duzudevi::PropertyList> value = duzudevi::PropertyList::read(read(path));
        EXPECT_TRUE(value && value->dictionary()) << path.toStdString();
        return value && value->dictionary() ? *value->dictionary() : duzudevi::PropertyList::Dictionary();
    }

    // Declared first and so destroyed last: the folders are still there while the tool managers
    // below are taken down.
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<testsupport::IncrementalTestToolManager> base = std::make_shared<testsupport::IncrementalTestToolManager>();
    std::shared_ptr<AppToolManager> manager = std::make_shared<AppToolManager>(base);
    QString studio;
    QString app;
    int calls = 0;
};

// Keeps the order of output.tools, so a name's index in this list also finds its definition there.
QStringList offeredToolNames(const PackOutput& output)
{
    QStringList names;
    for (const Json& tool : output.tools)
        names.append(QString::fromStdString(tool["name"].get<std::string>()));
    return names;
}

// Bare carries the same tag as App but has no .xcodeproj. The tools are offered because of App,
// and the repository choices in their schema must name App alone.
TEST_F(XcodeProjectToolsTest, TheFourToolsAreOfferedOnlyForRepositoriesWithAProject)
{
    testsupport::initRepository(environment.temp, "projects/Studio/Bare");
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "Bare", studio);
    const ProjectProbe probe = ProjectProbe::make(AgentScope(studio));
    const IOSAppPack pack;
    const PackOutput output = pack.output(probe.repositoryProbes(RepoType::iOSApp), probe);
    const QStringList names = offeredToolNames(output);
    for (const char* tool : {"xcode_project", "xcode_swift_packages", "xcode_entitlements", "xcode_app_extensions"})
        EXPECT_TRUE(names.contains(tool)) << tool;
    // The index comes from the list of names, which runs parallel to the tools.
    const Json& definition = output.tools[size_t(names.indexOf("xcode_app_extensions"))];
    EXPECT_EQ(definition["input_schema"]["properties"]["repository"]["enum"], Json::array({"App"}));
    EXPECT_EQ(definition["input_schema"]["required"], Json::array({"action", "repository"}));
    EXPECT_EQ(definition["input_schema"]["properties"]["action"]["enum"], Json::array({"list", "add", "remove"}));

    // With the bundle gone no repository qualifies. A second probe is made because the first was
    // taken while the project was still there. A call that comes all the same gets a sentence
    // pointing to the file tools.
    QDir(app + "/Shop.xcodeproj").removeRecursively();
    const ProjectProbe without = ProjectProbe::make(AgentScope(studio));
    EXPECT_FALSE(offeredToolNames(pack.output(without.repositoryProbes(RepoType::iOSApp), without)).contains("xcode_project"));
    EXPECT_EQ(call("xcode_project", {{"action", "targets"}}).message.toStdString(),
              "App has no single .xcodeproj at its top level or one folder down, so the project tools cannot work on it. "
              "Edit what you need with the file tools, carefully.");
}

// The key "." stands for the project's own folder. Alone, it leaves nothing to choose and the
// repository property disappears; beside "ios" the property is there but optional; with "ios"
// alone it is required.
TEST_F(XcodeProjectToolsTest, DefinitionsLeaveOutTheRepositoryOnlyForTheProjectsOwnFolder)
{
    const auto schema = [](const QStringList& keys) { return XcodeProjectTools::toolDefinitions(keys)[0]["input_schema"]; };
    EXPECT_FALSE(schema({"."})["properties"].contains("repository"));
    EXPECT_EQ(schema({".", "ios"})["required"], Json::array({"action"}));
    EXPECT_TRUE(schema({".", "ios"})["properties"]["repository"]["description"].get<std::string>().ends_with(
        " Left out, the project's own."));
    EXPECT_EQ(schema({"ios"})["required"], Json::array({"action", "repository"}));
}

// Several of these calls are wrong in more than one way, so the answer shows which check speaks
// first.
TEST_F(XcodeProjectToolsTest, ChecksComeInOrderBeforeAnyProjectIsRead)
{
    EXPECT_EQ(call("xcode_entitlements", {{"action", "delete"}}).message.toStdString(), "action must be one of: read, update.");
    // Nope is no target of the project, but the empty entitlements object is answered first:
    // telling whether a target exists takes reading the project, which comes later.
    EXPECT_EQ(call("xcode_entitlements", {{"action", "update"}, {"entitlements", Json::object()}, {"target", "Nope"}}).message.toStdString(),
              "entitlements is required: an object of entitlement keys and values.");
    // The path also leads out of the repository; giving both sources is refused before the path is
    // looked at.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"path", "../x"}, {"package_url", "https://a/b"},
                                            {"product_name", "B"}}).message.toStdString(),
              "Give package_url or path, not both.");
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"package_url", "https://a/b"}, {"version", "1.0.0"},
                                            {"product_name", "B"}, {"version_rule", "range"}}).message.toStdString(),
              "version_rule must be upToNextMajor, upToNextMinor, exact, branch or revision.");
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "Widget"}}).message.toStdString(),
              "extension_type must be one of: widget, keyboard, imessage, share, notification_service, broadcast_upload.");
    // The same repository with another tag: its project file is still in place, and the tag alone
    // turns the call away.
    RunConfigurationStore::setRepoType(RepoType::webApp, "App", studio);
    EXPECT_EQ(call("xcode_project", {{"action", " targets "}}).message.toStdString(), "App is not tagged as an iOS app.");
}

// Following the link would let a call made for App edit a project outside the repository, so a
// linked bundle must count as no project at all.
TEST_F(XcodeProjectToolsTest, ALinkedBundleLeadsNoToolToAnotherProject)
{
    // Shop.xcodeproj -> ../../Other/Other.xcodeproj, as a clone may carry it.
    for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Other"))
        environment.temp.writeFile("Other/" + file.path, file.data);
    const QByteArray other = environment.temp.readFile("Other/Other.xcodeproj/project.pbxproj");
    // The real bundle goes first, so the link is the only candidate left. The link's text is read
    // from App's folder: three steps up from projects/Studio/App is the temporary root, where
    // Other lies.
    ASSERT_TRUE(QDir(app + "/Shop.xcodeproj").removeRecursively());
    ASSERT_TRUE(QFile::link("../../../Other/Other.xcodeproj", app + "/Shop.xcodeproj"));
    const QString refusal = "App has no single .xcodeproj at its top level or one folder down, so the project tools "
                            "cannot work on it. Edit what you need with the file tools, carefully.";
    // Reads and writes of all four tools get the same refusal, so none of them finds the project
    // by a way of its own.
    EXPECT_EQ(call("xcode_project", {{"action", "targets"}}).message, refusal);
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "build_number"}, {"value", "7"}}).message, refusal);
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"package_url", "https://example.com/kit"},
                                            {"version", "1.0.0"}, {"product_name", "Kit"}}).message,
              refusal);
    EXPECT_EQ(call("xcode_entitlements", {{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}).message,
              refusal);
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "widget"}}).message, refusal);
    // Compared through the real path, so a write that had gone through the link would show here.
    EXPECT_EQ(environment.temp.readFile("Other/Other.xcodeproj/project.pbxproj"), other);
}

// Shop keeps its values in an Info.plist file, while ShopTests has its Info.plist generated and
// keeps them in build settings. The answers name the place, so one setting is read and changed in
// both kinds.
TEST_F(XcodeProjectToolsTest, TargetsAndInfoReadAndChangeWhereTheProjectKeepsEach)
{
    const XcodeAnswer targets = call("xcode_project", {{"action", "targets"}});
    EXPECT_TRUE(targets.success);
    EXPECT_EQ(targets.message.section('\n', 0, 1).toStdString(),
              "Targets of Shop.xcodeproj:\nShop: com.apple.product-type.application, bundle identifier "
              "com.organizationName.Shop, Info.plist at Shop/Info.plist");

    // Each of these values breaks its rule by one detail: a fourth number, a letter in a build
    // number, an underscore in an identifier. The reads further down still give the identifier as
    // it was.
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "version"}, {"value", "1.2.3.4"}}).message.toStdString(),
              "A version is one to three numbers separated by dots (1.0 or 1.2.3).");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "build_number"}, {"value", "1a"}}).message.toStdString(),
              "A build number is a number (1, or 1.0.1).");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "bundle_identifier"}, {"value", "com.my_app"}}).message.toStdString(),
              "A bundle identifier uses only letters, digits, dots and dashes (com.company.app).");
    const XcodeAnswer version = call("xcode_project", {{"action", "info"}, {"setting", "version"}, {"value", "1.2"}});
    EXPECT_EQ(version.message.toStdString(), "Set Shop's version to 1.2 in Info.plist (CFBundleShortVersionString).");
    // Read from the file itself, so the success sentence is not taken at its word.
    EXPECT_EQ(*plist("Shop/Info.plist").at("CFBundleShortVersionString").text(), "1.2");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "version"}}).message.toStdString(),
              "Shop's version is \"1.2\" in Info.plist (CFBundleShortVersionString).");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "bundle_identifier"}}).message.toStdString(),
              "Shop's bundle identifier is \"com.organizationName.Shop\" in Info.plist (CFBundleIdentifier).");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "name"}}).message.toStdString(),
              "setting must be one of: display_name, bundle_identifier, version, build_number.");
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "version"}, {"target", "Nope"}}).message.toStdString(),
              "There is no target named Nope. Targets: Shop, ShopTests, ShopUITests.");
    // The test targets generate their Info.plist: their settings live in build settings.
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "display_name"}, {"target_name", "ShopTests"}}).message.toStdString(),
              "ShopTests's display name is not set (build setting INFOPLIST_KEY_CFBundleDisplayName; the Info.plist is "
              "generated).");
    // The target is named by target here and by target_name in the call before; both are accepted.
    EXPECT_EQ(call("xcode_project", {{"action", "info"}, {"setting", "build_number"}, {"value", "7"}, {"target", "ShopTests"}}).message.toStdString(),
              "Set ShopTests's build number to 7 (build setting CURRENT_PROJECT_VERSION).");
    expectSettled();
}

// On a project as Xcode writes it, with Run Script phases, version and
// variant groups and synchronized folders, a tool's change shows in the
// lines it changed and nowhere else.
TEST_F(XcodeProjectToolsTest, AChangeToAnXcodeWrittenProjectLeavesNoUnrelatedDifference)
{
    // The tools need a single .xcodeproj, so the template's bundle makes way before Kitchen is
    // written.
    ASSERT_TRUE(QDir(app + "/Shop.xcodeproj").removeRecursively());
    environment.temp.writeFile("projects/Studio/App/Kitchen.xcodeproj/project.pbxproj",
                               XcodeLayoutFixture::kitchenProjectFile);
    const XcodeAnswer version =
        call("xcode_project", {{"action", "info"}, {"setting", "version"}, {"value", "2.1"}, {"target", "Kitchen"}});
    EXPECT_EQ(version.message.toStdString(), "Set Kitchen's version to 2.1 (build setting MARKETING_VERSION).");
    // replace() changes every occurrence, so the expected file has the new version wherever 1.0
    // stood and is otherwise the fixture byte for byte. A reordered section or changed quoting
    // would fail the comparison.
    QByteArray expected = XcodeLayoutFixture::kitchenProjectFile;
    expected.replace("MARKETING_VERSION = 1.0;", "MARKETING_VERSION = 2.1;");
    EXPECT_EQ(read("Kitchen.xcodeproj/project.pbxproj").toStdString(), expected.toStdString());
}

// The kinds are added one after another to the same project, so each add has to cope with the
// extensions before it, and each removal has to leave the remaining ones intact.
TEST_F(XcodeProjectToolsTest, EveryExtensionKindIsAddedListedAndRemoved)
{
    // Pairs each kind with the stub source its add creates. The first part of the path is both the
    // folder and the default target name, which the removal loop relies on.
    const std::vector<std::pair<const char*, const char*>> kinds{
        {"widget", "ShopWidgetExtension/ShopWidgetExtension.swift"},
        {"keyboard", "ShopKeyboardExtension/KeyboardViewController.swift"},
        {"imessage", "ShopiMessageExtension/MessagesViewController.swift"},
        {"share", "ShopShareExtension/ShareViewController.swift"},
        {"notification_service", "ShopNotificationServiceExtension/NotificationService.swift"},
        {"broadcast_upload", "ShopBroadcastUploadExtension/SampleHandler.swift"},
    };
    for (const auto& [kind, source] : kinds) {
        const XcodeAnswer added = call("xcode_app_extensions", {{"action", "add"}, {"extension_type", kind}});
        ASSERT_TRUE(added.success) << added.message.toStdString();
        // A successful add answers with JSON as its message, unlike the plain sentences of the
        // other actions.
        const Json result = Json::parse(added.message.toStdString());
        EXPECT_EQ(result["stub_swift_file_path"], source);
        // Derived from the app's identifier: com.organizationName.Shop gives
        // group.com.organizationName.Shop.shared.
        EXPECT_EQ(result["app_group"], "group.com.organizationName.Shop.shared");
        // Pins the spacing of the JSON text, with a space before the colon as well as after it,
        // which parsing would not notice.
        EXPECT_NE(added.message.indexOf(" : "), -1);
        EXPECT_FALSE(read(source).isEmpty()) << source;
        expectSettled();
    }
    const XcodeAnswer listed = call("xcode_app_extensions", {{"action", "list"}});
    // Six extensions give six pieces, which also rules out a line break at the end: that would
    // make a seventh, empty one.
    EXPECT_EQ(listed.message.split('\n').size(), 6);
    // The broadcast extension was added last yet heads the list, so the list does not follow the
    // order of adding. Its identifier is the app's plus the target name in lower case.
    EXPECT_TRUE(listed.message.startsWith(
        "ShopBroadcastUploadExtension: com.apple.product-type.app-extension, bundle identifier "
        "com.organizationName.Shop.shopbroadcastuploadextension, entitlements "
        "ShopBroadcastUploadExtension/ShopBroadcastUploadExtension.entitlements\n"))
        << listed.message.toStdString();
    // Six adds ask for the same group, and it stands in the app's entitlements once.
    const auto groups = plist("Shop/Shop.entitlements").at("com.apple.security.application-groups");
    EXPECT_EQ(groups, duzudevi::PropertyList(duzudevi::PropertyList::Array{"group.com.organizationName.Shop.shared"}));

    for (const auto& [kind, source] : kinds) {
        // "ShopWidgetExtension/ShopWidgetExtension.swift" gives "ShopWidgetExtension".
        const QString target = QString::fromUtf8(source).section('/', 0, 0);
        EXPECT_EQ(call("xcode_app_extensions", {{"action", "remove"}, {"target_name", target.toStdString()}}).message.toStdString(),
                  ("Removed app extension target '" + target + "'.").toStdString());
        // The folder still holds just what the add put there, so it goes with the target; one with
        // other files is kept, as a later test shows.
        EXPECT_FALSE(QFileInfo::exists(app + "/" + target));
        expectSettled();
    }
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "list"}}).message.toStdString(), "The project has no app extension targets.");
    // Counts what removal must leave alone as well as what it takes out: dependencies that belong
    // to the test targets are not the extensions' to remove.
    const QByteArray after = projectFile();
    EXPECT_EQ(after.count("isa = PBXTargetDependency;"), 2) << "the test targets' dependencies stay";
    EXPECT_EQ(after.count("isa = PBXCopyFilesBuildPhase;"), 1) << "the emptied phase stays";
}

// The target name becomes a folder name and part of a bundle identifier, so it has to pass the
// rules of both before anything is written.
TEST_F(XcodeProjectToolsTest, ExtensionNamesThatWouldLeaveOrClobberAFolderAreRefusedWithTheProjectUnchanged)
{
    const QByteArray before = projectFile();
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "share"}, {"target_name", ".git"}}).message.toStdString(),
              "Failed to save project: The target name '.git' cannot name the extension's folder inside the project "
              "folder: it may not start with \".\" or hold \"/\" or control characters.");
    // One file of the person's own is enough to make the folder off limits, since the stub files
    // would land beside it.
    environment.temp.writeFile("projects/Studio/App/Notes/keep.txt", "mine\n");
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "share"}, {"target_name", "Notes"}}).message.toStdString(),
              "Failed to save project: The folder 'Notes' already exists and is not empty; pass another target_name.");
    // As a folder name this one would do, but in lower case it makes the identifier
    // com.organizationName.Shop.my..widget, whose two dots enclose an empty part.
    const XcodeAnswer doubled =
        call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "widget"}, {"target_name", "My..Widget"}});
    EXPECT_TRUE(doubled.message.startsWith("Invalid bundle identifier: com.organizationName.Shop.my..widget The bundle "
                                           "identifier com.organizationName.Shop.my..widget is invalid"))
        << doubled.message.toStdString();
    // ShopTests is a real target of the project but no app extension, so removal must not find it.
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "remove"}, {"target_name", "ShopTests"}}).message.toStdString(),
              "App extension target 'ShopTests' not found");
    // One comparison covers all the refused calls above, and the missing folder shows that the
    // identifier was checked before the folder was made.
    EXPECT_EQ(projectFile(), before);
    EXPECT_FALSE(QFileInfo::exists(app + "/My..Widget"));
}

// The folder behind the link is empty, yet the answer is the one for a folder in use. Contents
// alone would have let it through, and the stub files would have landed outside the repository.
TEST_F(XcodeProjectToolsTest, AnExtensionFolderThatIsALinkIsNotWrittenInto)
{
    const QByteArray before = projectFile();
    const QString outside = environment.temp.makeFolder("Outside");
    ASSERT_TRUE(QFile::link(outside, app + "/Notes"));
    const XcodeAnswer added
        = call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "share"}, {"target_name", "Notes"}});
    EXPECT_FALSE(added.success);
    EXPECT_EQ(added.message.toStdString(),
              "Failed to save project: The folder 'Notes' already exists and is not empty; pass another target_name.");
    // Hidden entries are listed too, so a dot file written through the link would also be seen.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(projectFile(), before);
}

// The name with a space also shows that the folder takes the target name unchanged.
TEST_F(XcodeProjectToolsTest, RemovingKeepsAFolderThatHoldsFilesTheExtensionDidNotStartWith)
{
    ASSERT_TRUE(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "share"}, {"target_name", "Share It"}}).success);
    EXPECT_EQ(read("Share It/Info.plist").isEmpty(), false);
    // Written after the add, so it is not among the files the extension started with. The target
    // still leaves the project, but the folder stays and the answer says why.
    environment.temp.writeFile("projects/Studio/App/Share It/Extra.swift", "// mine\n");
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "remove"}, {"target_name", "Share It"}}).message.toStdString(),
              "Removed app extension target 'Share It'. Its folder Share It was kept: it holds files the extension did not "
              "start with.");
    EXPECT_EQ(read("Share It/Extra.swift"), "// mine\n");
}

// Identifiers derived from the app's have to move together. The extension goes from
// com.organizationName.Shop.widgetextension to com.example.new.widgetextension, and the shared
// group to group.com.example.new.shared in the entitlements of both targets.
TEST_F(XcodeProjectToolsTest, ChangingTheBundleIdentifierMovesExtensionsAndAppGroups)
{
    ASSERT_TRUE(call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "widget"}, {"target_name", "WidgetExtension"}}).success);
    const XcodeAnswer changed =
        call("xcode_project", {{"action", "info"}, {"setting", "bundle_identifier"}, {"value", "com.example.new"}});
    EXPECT_EQ(changed.message.toStdString(), "Set Shop's bundle identifier to com.example.new. App Groups and extension identifiers "
                               "derived from it were moved with it.");
    EXPECT_NE(call("xcode_app_extensions", {{"action", "list"}}).message.indexOf("bundle identifier com.example.new.widgetextension"), -1);
    // Comparing with an array of one entry also proves that the old group was replaced and not
    // left beside the new one.
    const duzudevi::PropertyList single(duzudevi::PropertyList::Array{"group.com.example.new.shared"});
    EXPECT_EQ(plist("Shop/Shop.entitlements").at("com.apple.security.application-groups"), single);
    EXPECT_EQ(plist("WidgetExtension/WidgetExtension.entitlements").at("com.apple.security.application-groups"), single);
    // Info.plist now refers to the build setting instead of holding the identifier as text, so the
    // value is kept in one place. The targets list still shows it expanded.
    EXPECT_EQ(*plist("Shop/Info.plist").at("CFBundleIdentifier").text(), "$(PRODUCT_BUNDLE_IDENTIFIER)");
    // The comma at the end of the searched text keeps a longer identifier, such as the
    // extension's, from matching.
    EXPECT_NE(call("xcode_project", {{"action", "targets"}}).message.indexOf("Shop: com.apple.product-type.application, "
                                                                             "bundle identifier com.example.new,"),
              -1);
    expectSettled();
}

// The first update has to make the file and point the target's build setting at it; the second
// finds both in place and only merges its key, as the two different answers tell.
TEST_F(XcodeProjectToolsTest, EntitlementsAreCreatedThenUpdatedKeepingOtherKeys)
{
    EXPECT_EQ(call("xcode_entitlements", {{"action", "read"}}).message.toStdString(),
              "No entitlements file configured for target 'Shop'. Use xcode_entitlements with action update to create one.");
    EXPECT_EQ(call("xcode_entitlements", {{"action", "update"}, {"entitlements", {{"com.apple.developer.applesignin", {"Default"}}}}}).message.toStdString(),
              "Created and configured entitlements for target 'Shop': Shop/Shop.entitlements");
    EXPECT_EQ(call("xcode_entitlements", {{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}).message.toStdString(),
              "Updated entitlements for target 'Shop': Shop/Shop.entitlements");
    const auto entitlements = plist("Shop/Shop.entitlements");
    // Two entries mean that the second update kept the key from the first.
    EXPECT_EQ(entitlements.size(), 2u);
    EXPECT_EQ(entitlements.at("com.apple.developer.applesignin"), duzudevi::PropertyList(duzudevi::PropertyList::Array{"Default"}));
    EXPECT_TRUE(call("xcode_entitlements", {{"action", "read"}}).message.startsWith(
        "Entitlements file for target 'Shop' (Shop/Shop.entitlements):\n\n<?xml"));
    // Build settings are kept per configuration, so the path has to stand in the project twice.
    // The second update must not add it again.
    EXPECT_EQ(projectFile().count("CODE_SIGN_ENTITLEMENTS = Shop/Shop.entitlements;"), 2);
    expectSettled();
}

// The path comes from the project file, not from the call, so checking the call's parameters would
// not catch it; the tool has to resolve the setting before it writes.
TEST_F(XcodeProjectToolsTest, EntitlementsPathsOutsideTheRepositoryAreRefused)
{
    QByteArray bytes = projectFile();
    // The searched text runs on to ENABLE_PREVIEWS, so only configurations that hold these
    // settings in this order receive the path.
    bytes.replace("CODE_SIGN_STYLE = Automatic;\n\t\t\t\tCURRENT_PROJECT_VERSION = 1;\n\t\t\t\tENABLE_PREVIEWS",
                  "CODE_SIGN_ENTITLEMENTS = \"$(SRCROOT)/../../outside.entitlements\";\n\t\t\t\tCODE_SIGN_STYLE = "
                  "Automatic;\n\t\t\t\tCURRENT_PROJECT_VERSION = 1;\n\t\t\t\tENABLE_PREVIEWS");
    environment.temp.writeFile("projects/Studio/App/Shop.xcodeproj/project.pbxproj", bytes);
    EXPECT_EQ(call("xcode_entitlements", {{"action", "update"}, {"entitlements", {{"a", true}}}}).message.toStdString(),
              "Failed to save project: $(SRCROOT)/../../outside.entitlements lies outside the project folder");
    // $(SRCROOT) is the App folder, so two steps up from projects/Studio/App is projects, which is
    // also the parent of Studio. The file would have appeared there.
    EXPECT_FALSE(QFileInfo::exists(studio + "/../outside.entitlements"));
}

// A refusal applies to the whole call, so entitlements that would be fine by themselves are not
// written either.
TEST_F(XcodeProjectToolsTest, EntitlementKeysAndValuesWithControlCharactersAreRefused)
{
    // Gives the file known contents, so that a partial write would show as a difference.
    ASSERT_TRUE(call("xcode_entitlements", {{"action", "update"}, {"entitlements", {{"aps-environment", "development"}}}}).success);
    const QByteArray before = read("Shop/Shop.entitlements");
    const QByteArray project = projectFile();
    const std::string inValue = "Failed to save project: The value of the entitlement com.example.list holds a line break "
                                "or another control character, which no entitlement has; nothing was written.";
    // The first case pairs a bad key with a good one, whose new value must not reach the file. The
    // last hides the carriage return in an object inside an array, and the answer still names the
    // top-level key, com.example.list.
    const struct {
        const char* name;
        Json entitlements;
        std::string answer;
    } cases[] = {
        {"a line break in a key", {{"com.example\nssh-ed25519 AAAA", true}, {"aps-environment", "production"}},
         "Failed to save project: An entitlement key holds a line break or another control character, which no "
         "entitlement has; nothing was written."},
        {"a tab in a value", {{"com.example.list", "a\tb"}}, inValue},
        {"a carriage return deep inside", {{"com.example.list", {"fine", {{"inner", "x\ry"}}}}}, inValue},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const XcodeAnswer answer = call("xcode_entitlements", {{"action", "update"}, {"entitlements", each.entitlements}});
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.message.toStdString(), each.answer);
        // Compared after each case, so a case that did write is named by the trace.
        EXPECT_EQ(read("Shop/Shop.entitlements"), before);
        EXPECT_EQ(projectFile(), project);
    }
}

// Follows both kinds of package through their whole life in one project, so the local package is
// added and listed beside a remote one.
TEST_F(XcodeProjectToolsTest, RemoteAndLocalPackagesAreAddedListedAndRemoved)
{
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "list"}}).message.toStdString(), "No Swift packages are in the project.");
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"package_url", "https://github.com/Alamofire/Alamofire.git"},
                                            {"version", "5.0.0"}, {"product_name", "Alamofire"}}).message.toStdString(),
              "Added Alamofire to targets: Shop It is resolved at the next build; import Alamofire in code.");
    // The address differs from the first only in case, and the product name is new. The package
    // counts as present because of its address, though the answer names the product that was asked
    // for.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"package_url", "https://GITHUB.com/alamofire/alamofire.git"},
                                            {"version", "5.0.0"}, {"product_name", "Other"}}).message.toStdString(),
              "Package 'Other' already exists in project");
    environment.temp.writeFile("projects/Studio/App/Networking/Package.swift", "// swift-tools-version:5.9\n");
    // The path is given from the project folder, App/Networking, but reported from the folder of
    // the .xcodeproj, as Networking.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"path", "App/Networking"}, {"product_name", "Networking"}}).message.toStdString(),
              "Added the local package at Networking (Networking) to targets: Shop It is resolved at the next build; "
              "import Networking in code.");
    // The folder exists, so it is the missing Package.swift that decides.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "add"}, {"path", "App/Shop"}, {"product_name", "X"}}).message.toStdString(),
              "App/Shop has no Package.swift, so it is not a Swift package.");
    // No version_rule was given with the add, and the list shows upToNextMajor as the rule that
    // was used.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "list"}}).message.toStdString(),
              "Swift packages: Alamofire (https://github.com/Alamofire/Alamofire.git, 5.0.0, upToNextMajor). Local "
              "packages, by their folder from the .xcodeproj's folder: Networking. Products from local packages: Networking.");
    expectSettled();
    // Removal finds the package whatever the case of the name, and repeats the name as it was
    // typed.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "remove"}, {"product_name", "alamofire"}}).message.toStdString(),
              "Removed alamofire from project");
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "remove"}, {"product_name", "Networking"}}).message.toStdString(),
              "Removed the local package's Networking from the project");
    // A second removal is answered as not found instead of passing for a success.
    EXPECT_EQ(call("xcode_swift_packages", {{"action", "remove"}, {"product_name", "Networking"}}).message.toStdString(),
              "Package 'Networking' not found in project");
    // Taking out the package alone would leave its product entries, and the build files that refer
    // to them, pointing at nothing; both counts have to fall to zero.
    const QByteArray after = projectFile();
    EXPECT_EQ(after.count("XCSwiftPackageProductDependency"), 0) << "no dangling product is left";
    EXPECT_EQ(after.count("productRef = "), 0);
    expectSettled();
}

// Each call reads the whole project file, changes it and writes it back. If two of them
// overlapped, the later write would drop the earlier one's package, although both calls reported
// success.
TEST_F(XcodeProjectToolsTest, TwoParallelCallsOnOneProjectBothLand)
{
    const AgentScope scope(studio);
    // Goes to XcodeProjectTools directly, because call() waits for its answer and counts calls in
    // a member that two threads must not share.
    const auto add = [&](const char* product) {
        AgentTool tool;
        tool.name = "xcode_swift_packages";
        tool.parameters = {{"action", "add"}, {"repository", "App"}, {"package_url", std::string("https://example.com/") + product},
                           {"version", "1.0.0"}, {"product_name", product}};
        return XcodeProjectTools::execute(tool, scope);
    };
    // Each thread writes a result of its own, and both are read only after the joins, so the
    // results need no lock.
    XcodeProjectTools::Result first;
    XcodeProjectTools::Result second;
    std::thread one([&] { first = add("One"); });
    std::thread two([&] { second = add("Two"); });
    one.join();
    two.join();
    EXPECT_TRUE(first.success) << first.message.toStdString();
    EXPECT_TRUE(second.success) << second.message.toStdString();
    const QString listed = call("xcode_swift_packages", {{"action", "list"}}).message;
    // The opening bracket ties the match to a package entry, where the address follows the name.
    EXPECT_NE(listed.indexOf("One ("), -1);
    EXPECT_NE(listed.indexOf("Two ("), -1);
}

// Makes a folder refuse new files: by its mode, and for root (whom modes do
// not stop) by the immutable flag; false when neither holds.
bool lockFolder(const QString& folder)
{
    // Read and enter, but no write: in a folder, it is the write right that allows new entries.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // Finds out by making a file, since the mode alone does not tell what root may do. A probe
    // that does get made is removed again.
    const auto refuses = [&] {
        QFile probe(folder + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            return false;
        }
        return true;
    };
    if (refuses())
        return true;
    // Reached only when the mode did not stop the probe. The exit code is not looked at: where
    // chattr is missing or not supported, the second probe still gives the answer.
    QProcess::execute("chattr", {"+i", folder});
    return refuses();
}

// The flag has to go first, since an immutable folder does not accept a change of mode. Where it
// was never set, chattr changes nothing and the mode is restored all the same.
void unlockFolder(const QString& folder)
{
    QProcess::execute("chattr", {"-i", folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The lock stops new files in the bundle, not writes into the existing project.pbxproj. The
// expected failure thus depends on the tools writing a new file there rather than overwriting the
// old one in place.
TEST_F(XcodeProjectToolsTest, AFailedWriteKeepsTheOriginalBytes)
{
    const QString bundle = app + "/Shop.xcodeproj";
    const QByteArray before = projectFile();
    // The mode was changed even when the lock did not hold, so it is restored before the test is
    // skipped.
    if (!lockFolder(bundle)) {
        unlockFolder(bundle);
        GTEST_SKIP() << "this machine lets every write through";
    }
    // Two tools save by different routes and word the failure differently, so both are tried under
    // the same lock.
    const XcodeAnswer build =
        call("xcode_project", {{"action", "info"}, {"setting", "build_number"}, {"value", "7"}, {"target", "ShopTests"}});
    const XcodeAnswer widget = call("xcode_app_extensions", {{"action", "add"}, {"extension_type", "widget"}});
    // Unlocked before the results are checked, so the folder can be cleaned up whatever they show.
    unlockFolder(bundle);
    EXPECT_FALSE(build.success);
    EXPECT_TRUE(build.message.startsWith("The project file could not be written: ")) << build.message.toStdString();
    EXPECT_FALSE(widget.success);
    EXPECT_TRUE(widget.message.startsWith("Failed to save project: ")) << widget.message.toStdString();
    EXPECT_EQ(projectFile(), before);
    // The failure has to reach the log as well as the agent.
    EXPECT_FALSE(environment.logger->eventsWithAction("xcode_project_file").isEmpty());
}

// The text opens two braces and closes neither. Both tools pass on the reader's own message behind
// different openings, and neither tries to mend the file.
TEST_F(XcodeProjectToolsTest, AGarbledProjectIsAnsweredWithTheReadersErrorAndLeftAsItWas)
{
    environment.temp.writeFile("projects/Studio/App/Shop.xcodeproj/project.pbxproj", "{ objects = {");
    EXPECT_EQ(call("xcode_project", {{"action", "targets"}}).message.toStdString(),
              "The project file could not be read: The project file could not be parsed: \"}\" is missing at line 1.");
    EXPECT_EQ(call("xcode_app_extensions", {{"action", "list"}}).message.toStdString(),
              "Failed to save project: The project file could not be parsed: \"}\" is missing at line 1.");
    EXPECT_EQ(projectFile(), "{ objects = {");
}

// Mixes entries that belong in the list with two that do not: a hidden file, and a catalog below a
// Pods folder. AccentColor is already there from the template.
TEST_F(XcodeProjectToolsTest, AssetsListBundleResourcesAndCatalogSetsSorted)
{
    environment.temp.writeFile("projects/Studio/App/Shop/Resources/sounds/ding.wav", "x");
    environment.temp.writeFile("projects/Studio/App/Shop/Resources/.hidden", "x");
    environment.temp.makeFolder("projects/Studio/App/Shop/Assets.xcassets/Icons/Star.imageset");
    environment.temp.makeFolder("projects/Studio/App/Shop/Pods/Lib.xcassets/Skip.imageset");
    // A catalog set is shown with the folder it lies in, but its code uses the bare name:
    // Icons/Star.imageset is loaded as Image("Star"). A loose resource is split into name and
    // extension instead.
    EXPECT_EQ(call("xcode_project", {{"action", "assets"}}).message.toStdString(),
              "Assets of Shop:\n"
              "Assets.xcassets/AccentColor.colorset: Color(\"AccentColor\")\n"
              "Icons/Star.imageset: Image(\"Star\")\n"
              "Resources/sounds/ding.wav: a bundle resource, Bundle.main.url(forResource: \"ding\", withExtension: \"wav\")");
}

// A status line is made from the call's parameters alone, without a project, and finished chooses
// between the running and the completed wording.
TEST_F(XcodeProjectToolsTest, StatusLinesFollowTheActionAsGiven)
{
    const auto line = [](const char* tool, Json parameters, bool finished) {
        AgentTool call;
        call.name = tool;
        call.parameters = std::move(parameters);
        return XcodeProjectTools::progressLine(call, finished);
    };
    // For info it is the value that decides: with one the line speaks of changing, without one of
    // reading. When no setting is named, the line falls back to "the setting".
    EXPECT_EQ(line("xcode_project", {{"action", "info"}, {"setting", "display_name"}, {"value", "X"}}, false),
              "Changing the display name...");
    EXPECT_EQ(line("xcode_project", {{"action", "info"}}, true), "Read the setting");
    EXPECT_EQ(line("xcode_app_extensions", {{"action", "add"}, {"extension_type", "notification_service"}}, true),
              "Added the Notification Service extension");
    EXPECT_EQ(line("xcode_swift_packages", {{"action", "remove"}}, false), "Removing a package...");
    // An action with blanks around it gets no status line.
    EXPECT_EQ(line("xcode_app_extensions", {{"action", " list "}}, false), std::nullopt);
}

// Drops the folders both paths share, then goes up once for each folder left in the base: from
// a/b/App to a/b/Pkg the shared start is a/b, which leaves "../Pkg".
TEST(XcodeRelativePathTest, ComponentsAfterTheCommonStart)
{
    testsupport::TemporaryFolder folder;
    const QString base = folder.makeFolder("a/b/App");
    folder.makeFolder("a/b/Pkg");
    folder.makeFolder("a/b/App/Sub/Pkg");
    EXPECT_EQ(XcodeProjectTools::relativePath(base, folder.filePath("a/b/Pkg")), "../Pkg");
    EXPECT_EQ(XcodeProjectTools::relativePath(base, base), ".");
    EXPECT_EQ(XcodeProjectTools::relativePath(base, base + "/Sub/Pkg"), "Sub/Pkg");
    // By its own place the link would be "../../../link". The answer "../Pkg" shows that links are
    // resolved before the paths are compared.
    ASSERT_TRUE(QFile::link(folder.filePath("a/b/Pkg"), folder.filePath("link")));
    EXPECT_EQ(XcodeProjectTools::relativePath(base, folder.filePath("link")), "../Pkg");
}

} // namespace
} // namespace vosk
