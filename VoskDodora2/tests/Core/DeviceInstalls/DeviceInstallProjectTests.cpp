/*
 * Follows a device install from the tool's arguments to the data sent for signing. A project
 * description is read from a repository on disk, the output of the build settings command is
 * parsed into a table by target, and the signing request is built from that table and the synced
 * plists, with variables resolved on the way. The tests write files into temporary folders and
 * then change a file, a setting or an argument to bring about one refusal at a time. The refusal()
 * helpers turn a thrown ToolFailure into its text, so an unexpected success shows up as
 * "(accepted)". Snapshots hold the state at the moment they are taken, so the order of edits and
 * snapshots decides which refusal comes.
 */
#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Core/DeviceInstalls/BuildSettingsTable.h"
#include "Core/DeviceInstalls/DeviceInstallProject.h"
#include "Core/DeviceInstalls/SigningRequest.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AgentScope;
using duzudevi::Json;

// An iOS app repository "App" in the project Studio, made from the app's own template.
class DeviceInstallProjectTests : public ::testing::Test {
protected:
    DeviceInstallProjectTests()
    {
        testsupport::initRepository(environment.temp, "projects/Studio/App");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("projects/Studio/App/" + file.path, file.data);
        // The project is accepted because of this tag, not because of its files: a test below
        // changes only the tag and is refused.
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "App", studio);
    }

    // Takes the arguments by value so that it can add the repository, which leaves each test to
    // list just the arguments it is about.
    DeviceInstallProject make(Json arguments) const
    {
        arguments["repository"] = "App";
        return DeviceInstallProject::make(arguments, AgentScope(studio));
    }

    QString refusal(Json arguments) const
    {
        try {
            make(std::move(arguments));
        } catch (const ToolFailure& failure) {
            // Only a ToolFailure counts as a refusal; an exception of another type escapes and
            // fails the test.
            return failure.message();
        }
        return QStringLiteral("(accepted)");
    }

    // The order of these three matters: each initializer uses the member before it, and members
    // are set up in the order of declaration.
    tests::ScopedProjectsEnvironment environment;
    QString studio = environment.projectFolder("Studio");
    QString app = studio + "/App";
};

TEST_F(DeviceInstallProjectTests, TheTemplateAppWithAnEmbeddedExtensionIsReadAsTheSigningServiceNeedsIt)
{
    // Has to come before make(), which reads the extensions from the project on disk and hashes
    // its file.
    XcodeProjectManager::addExtension(ProjectFolder(app), AppExtensionType::share, QStringLiteral("Sharing"));
    const DeviceInstallProject project = make({{"configuration", "Release"}, {"xcode_version", " 16.2 "}, {"scheme", "  "}});
    EXPECT_EQ(project.xcodeProject, app + "/Shop.xcodeproj");
    // The build machine's path starts at the name of the project folder, not at the root of this
    // disk.
    EXPECT_EQ(project.machineProject, "Studio/App/Shop.xcodeproj");
    EXPECT_EQ(project.target, "Shop");
    EXPECT_EQ(project.extensions, QStringList{"Sharing"});
    EXPECT_EQ(project.scheme, "Shop") << "a blank scheme falls back to the target";
    EXPECT_EQ(project.configuration, "Release");
    EXPECT_EQ(project.xcodeVersion, QString("16.2"));
    // Taken from project.pbxproj inside the bundle, since the .xcodeproj itself is a folder.
    EXPECT_EQ(project.projectFileHash, *ProjectSnapshot::fileSHA256(app + "/Shop.xcodeproj/project.pbxproj"));
    EXPECT_EQ(project.identity(), "Shop.xcodeproj/Shop");
    // The path is relative to the chat's project root, so it includes the repository's folder;
    // without a configuration, Debug is used.
    EXPECT_EQ(make({{"project", "App/Shop.xcodeproj"}}).configuration, "Debug");
}

TEST_F(DeviceInstallProjectTests, RefusalsNameWhatTheModelMustChange)
{
    const QString namedRefusal = "project must name an existing .xcodeproj inside the selected iOS repository, relative "
                                 "to the chat's project root.";
    const struct {
        Json arguments;
        QString text;
    } rows[] = {
        {{{"workspace", ""}}, "The signing service currently accepts .xcodeproj builds, not .xcworkspace builds."},
        {{{"project", "App/Shop.XCODEPROJ"}}, namedRefusal},
        {{{"project", "App/Missing.xcodeproj"}}, namedRefusal},
        {{{"target", "Other"}}, "target must be an application target: Shop."},
        {{{"configuration", "debug"}}, "configuration must be Debug or Release."},
        {{{"scheme", std::string(256, 's')}}, "The signing service accepts project paths and scheme names of at most 255 characters."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(refusal(row.arguments), row.text) << row.arguments.dump();
    // The other side of the limit: 255 characters pass where 256 were refused above.
    EXPECT_EQ(make({{"scheme", std::string(255, 's')}}).scheme.size(), 255);

    // Comes last because the new tag makes this repository unusable for the cases above.
    RunConfigurationStore::setRepoType(RepoType::webApp, "App", studio);
    EXPECT_EQ(refusal(Json::object()), "App is not tagged as an iOS app.");
}

TEST(BuildSettingsCommandTests, WordsAreSingleQuotedAndTheTableIsTheArrayThatRunsToTheEnd)
{
    DeviceInstallProject project;
    project.machineProject = "Studio/App/Shop.xcodeproj";
    project.scheme = "It's";
    project.configuration = "Debug";
    // A quote inside a word closes the quoted part, adds an escaped quote and opens a new part, so
    // It's becomes 'It'\''s' and the shell reads it as one word.
    EXPECT_EQ(BuildSettingsCommand::line(project, std::nullopt),
              "'xcodebuild' '-project' 'Studio/App/Shop.xcodeproj' '-scheme' 'It'\\''s' '-configuration' 'Debug' '-sdk' "
              "'iphoneos' '-showBuildSettings' '-json'");
    EXPECT_TRUE(BuildSettingsCommand::line(project, QString("Widget")).contains("'-target' 'Widget'"));

    // A [ opens the table only if everything from there to the end parses as one array, so the
    // brackets in the first two lines are passed over. Blanks after the array are allowed. The
    // target App occurs twice and its first entry wins, which keeps A at 1; the extra member x is
    // ignored.
    const BuildSettingsTable table = BuildSettingsCommand::parse(
        {"warning: [deprecated] option", "[not json", "[", R"(  {"target": "App", "buildSettings": {"A": "1"}, "x": 2},)",
         R"(  {"target": "App", "buildSettings": {"A": "2"}}, {"target": "Widget", "buildSettings": {}}])", "  "});
    EXPECT_EQ(table, (BuildSettingsTable{{"App", {{"A", "1"}}}, {"Widget", {}}}));
    // No array at all, an entry without buildSettings, and text after the closing bracket each
    // make the output unreadable.
    for (const QStringList& unreadable : {QStringList{"no array"}, QStringList{R"([{"target": "App"}])"},
                                          QStringList{R"([{"target": "App", "buildSettings": {}}] trailing)"}})
        EXPECT_THROW(BuildSettingsCommand::parse(unreadable), ToolFailure) << unreadable.join(' ').toStdString();
}

TEST(SigningVariableTests, ReferencesResolveInPassesUpToFifteenLevels)
{
    // The whole text between the brackets is looked up as one key, so NAME:lower is found here as
    // it stands. A takes two passes, first to $(B) and then to x, and the blanks around the result
    // are trimmed.
    const BuildSettings settings{{"A", "$(B)"}, {"B", "x"}, {"SELF", "$(SELF)"}, {"NAME:lower", "shop"}};
    EXPECT_EQ(SigningRequest::resolveVariables(" pre-$(A)-${NAME:lower} ", settings), "pre-x-shop");
    const auto textOf = [&](const QString& value, const BuildSettings& with) {
        try {
            return SigningRequest::resolveVariables(value, with);
        } catch (const ToolFailure& failure) {
            return failure.message();
        }
    };
    EXPECT_EQ(textOf("$(SELF)", settings), "A signing build setting contains a circular reference.");
    EXPECT_EQ(textOf("$(MISSING)", settings), "Could not resolve build setting MISSING for signing.");
    BuildSettings chain;
    // L0 refers to L1 and so on up to L15, which holds the text. From L1 that takes 15 passes and
    // succeeds; from L0 it takes 16 and gets the circular message, because circles are detected by
    // the number of passes.
    for (int level = 0; level < 16; ++level)
        chain[QString("L%1").arg(level)] = level == 15 ? QString("end") : QString("$(L%1)").arg(level + 1);
    EXPECT_EQ(textOf("$(L1)", chain), "end") << "15 passes";
    EXPECT_EQ(textOf("$(L0)", chain), "A signing build setting contains a circular reference.") << "16 passes";
}

// A synced app with Info.plist, entitlements and one extension, and the
// settings the build machine reports for them.
class SigningRequestTests : public ::testing::Test {
protected:
    SigningRequestTests()
    {
        folder.writeFile("Shop/App/Shop.xcodeproj/project.pbxproj", "// pbx");
        // The identifier is written as a variable, so it agrees with the target's setting until a
        // test replaces the file.
        folder.writeFile("Shop/App/Info.plist", plist("<key>CFBundleIdentifier</key><string>$(PRODUCT_BUNDLE_IDENTIFIER)</string>"
                                                      "<key>CFBundleDisplayName</key><string>Shop</string>"));
        folder.writeFile("Shop/App/App.entitlements", plist("<key>group</key><array><string>group.$(PRODUCT_BUNDLE_IDENTIFIER)</string></array>"));
        folder.writeFile("Shop/App/Widget.plist", plist(""));
        project.xcodeProject = folder.filePath("Shop/App/Shop.xcodeproj");
        project.target = "Shop";
        project.extensions = {"Widget"};
        // Hashes the file just written, so checkUnchanged() passes until a test edits it.
        project.projectFileHash = *ProjectSnapshot::fileSHA256(project.xcodeProject + "/project.pbxproj");
        // The entitlements path resolves to /machine/Shop/App/App.entitlements, a path on the
        // build machine. The part after SRCROOT leads to the synced copy in the local folder.
        // Info.plist is given relative to that root instead.
        table["Shop"] = {{"PLATFORM_NAME", "iphoneos"}, {"PRODUCT_TYPE", "com.apple.product-type.application"},
                         {"PRODUCT_BUNDLE_IDENTIFIER", "com.example.shop"}, {"INFOPLIST_FILE", "Info.plist"},
                         {"CODE_SIGN_ENTITLEMENTS", "$(SRCROOT)/App.entitlements"}, {"SRCROOT", "/machine/Shop/App"},
                         {"CURRENT_PROJECT_VERSION", "7"}, {"MARKETING_VERSION", ""}};
        // Has no entitlements setting, which ends up as an empty object in the request.
        table["Widget"] = {{"PLATFORM_NAME", "iphoneos"}, {"PRODUCT_BUNDLE_IDENTIFIER", "com.example.shop.widget"},
                           {"INFOPLIST_FILE", "Widget.plist"}};
    }

    static QByteArray plist(const QByteArray& members)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + members + "</dict></plist>";
    }

    // Captures the files as they are at the moment of the call, so a test calls it before or after
    // an edit depending on whether the edit should count as a change.
    ProjectSnapshot synced() const { return ProjectSnapshot::make(*BuildLayout::make(AgentScope(folder.filePath("Shop")))); }

    QString refusal(const ProjectSnapshot& snapshot) const
    {
        try {
            // Runs before the request is made, as in the accepted case, so an edited project file
            // is reported ahead of any fault in the plists.
            SigningRequest::checkUnchanged(project, snapshot);
            SigningRequest::make(project, table, [&](const QString& path) { return SigningRequest::readSyncedFile(path, snapshot); });
        } catch (const ToolFailure& failure) {
            return failure.message();
        }
        return QStringLiteral("(accepted)");
    }

    testsupport::TemporaryFolder folder;
    DeviceInstallProject project;
    BuildSettingsTable table;
};

TEST_F(SigningRequestTests, TheManifestEntitlementsAndTargetsComeFromTheSyncedFiles)
{
    const ProjectSnapshot snapshot = synced();
    SigningRequest::checkUnchanged(project, snapshot);
    const SigningRequest request = SigningRequest::make(
        project, table, [&](const QString& path) { return SigningRequest::readSyncedFile(path, snapshot); });
    // Info.plist holds no version, so the 7 comes from CURRENT_PROJECT_VERSION, while the title is
    // its display name.
    EXPECT_EQ(request.manifest, (std::map<QString, QString>{
                                    {"bundle_identifier", "com.example.shop"}, {"bundle_version", "7"}, {"title", "Shop"}}))
        << "an empty marketing version is left out";
    // Variables are resolved inside the arrays of a plist too, not just in top-level strings.
    EXPECT_EQ(request.entitlements, (Json{{"group", Json::array({"group.com.example.shop"})}}));
    // Lists the extension only; the app's own identifier and entitlements are in the fields above.
    EXPECT_EQ(request.signingTargets,
              Json::array({Json{{"bundle_identifier", "com.example.shop.widget"}, {"entitlements", Json::object()}}}));
}

TEST_F(SigningRequestTests, InputsThatCannotBeSignedAreRefused)
{
    EXPECT_EQ(refusal(synced()), "(accepted)");

    // Taken before the edit, so the same file gives two refusals: against this snapshot it has
    // changed, and against a fresh one its identifier disagrees with the target's.
    const ProjectSnapshot before = synced();
    folder.writeFile("Shop/App/Info.plist", plist("<key>CFBundleIdentifier</key><string>com.example.other</string>"));
    EXPECT_EQ(refusal(before), "Info.plist changed during the build. Retry after edits finish.");
    EXPECT_EQ(refusal(synced()), "Shop's Info.plist and PRODUCT_BUNDLE_IDENTIFIER must agree on a valid bundle identifier. "
                                 "Nothing was changed.");
    // Without an identifier in the plist there is nothing to disagree with, so the cases below get
    // past that check.
    folder.writeFile("Shop/App/Info.plist", plist(""));

    // An extension's identifier has to extend the app's, so the same one is refused. It is put
    // back afterwards to keep this fault out of the later cases.
    table["Widget"]["PRODUCT_BUNDLE_IDENTIFIER"] = "com.example.shop";
    EXPECT_EQ(refusal(synced()), "Widget's bundle identifier must be a unique child of com.example.shop. Nothing was changed.");
    table["Widget"]["PRODUCT_BUNDLE_IDENTIFIER"] = "com.example.shop.widget";

    // A plist can hold a date but JSON has no such type, so the entitlements cannot be carried
    // over.
    folder.writeFile("Shop/App/App.entitlements", plist("<key>when</key><date>2030-01-01T00:00:00Z</date>"));
    EXPECT_EQ(refusal(synced()), "The signing entitlements must contain JSON-compatible values.");
    table["Shop"]["CODE_SIGN_ENTITLEMENTS"] = "/elsewhere/App.entitlements";
    EXPECT_EQ(refusal(synced()), "Shop's plist is outside its source root and cannot be read safely for signing.");

    // The path outside the source root is still set, yet the changed project file is what gets
    // reported, because it is checked first.
    folder.writeFile("Shop/App/Shop.xcodeproj/project.pbxproj", "// edited");
    EXPECT_EQ(refusal(synced()), "The Xcode targets changed during the install request. Retry after edits finish.");
}

} // namespace
} // namespace vosk
