/*
 * Checks the generators that write a new iOS app project from nothing but its name. Small helpers
 * turn the name into a Swift identifier, a bundle id part, a quoted project file value or comment
 * text, and they are tested alone first. projectFile and writeIOSApp then use those forms, and
 * their output is compared as exact text or by telling fragments. "Notes" is the name that needs
 * no change in any form, while "My App" and a name full of punctuation show where the forms part.
 */
#include "Core/Templates/ProjectTemplate.h"
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vosk {

using namespace ProjectTemplateFiles;

namespace {

// Keeps the order of the list, which the tests treat as part of the result.
QStringList templatePaths(const QList<TemplateFile>& files)
{
    QStringList paths;
    for (const TemplateFile& file : files)
        paths.append(file.path);
    return paths;
}

// A missing path is recorded as a failure and gives empty text, so the test carries on.
// ADD_FAILURE is used because the fatal macros work only in functions that return void.
QString templateText(const QList<TemplateFile>& files, const QString& path)
{
    for (const TemplateFile& file : files)
        if (file.path == path)
            return QString::fromUtf8(file.data);
    ADD_FAILURE() << "no template file " << path.toStdString();
    return {};
}

// The lines from the one starting with the first text up to and including the one equal to the last.
QString projectFileSection(const QString& projectText, const QString& kind)
{
    // Both markers take in their line break, so a section is compared in whole lines and the blank
    // line between sections stays outside it.
    const QString begin = QStringLiteral("/* Begin %1 section */\n").arg(kind);
    const QString end = QStringLiteral("/* End %1 section */\n").arg(kind);
    const qsizetype from = projectText.indexOf(begin);
    const qsizetype to = projectText.indexOf(end);
    // A missing marker gives an empty string, which then fails the caller's comparison.
    if (from < 0 || to < 0)
        return {};
    // The length runs from the start of the first marker to the end of the last one: the position
    // of the end marker plus its own size, less the start.
    return projectText.mid(from, to + end.size() - from);
}

} // namespace

// The identifier keeps ASCII letters, digits and underscores, puts an underscore before a leading
// digit and is never empty. The bundle form lets dots through, turns underscores into hyphens and
// adds nothing before a digit. So "a.b-c_d" becomes "a_b_c_d" in one and "a.b-c-d" in the other.
TEST(ProjectTemplateFiles, NameFormsFollowTheirCharacterSets)
{
    struct Case {
        QString name;
        QString identifier;
        QString bundle;
    };
    const QList<Case> cases{
        {QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("Notes")},
        {QStringLiteral("My App"), QStringLiteral("My_App"), QStringLiteral("My-App")},
        {QStringLiteral("2048 Game"), QStringLiteral("_2048_Game"), QStringLiteral("2048-Game")},
        {QStringLiteral("Café"), QStringLiteral("Caf_"), QStringLiteral("Caf-")},
        {QStringLiteral("a.b-c_d"), QStringLiteral("a_b_c_d"), QStringLiteral("a.b-c-d")},
        // One user-perceived character made of several code points, and a CR LF pair, each become one.
        {QStringLiteral("e\u0301x"), QStringLiteral("_x"), QStringLiteral("-x")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a_b"), QStringLiteral("a-b")},
        {QStringLiteral("\U0001F600"), QStringLiteral("_"), QStringLiteral("-")},
        {QString(), QStringLiteral("_"), QString()},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(swiftIdentifier(example.name), example.identifier) << example.name.toStdString();
        EXPECT_EQ(bundleComponent(example.name), example.bundle) << example.name.toStdString();
    }
}

// Letters, digits, dots and slashes can stand bare; a space, a hyphen, a dollar sign or a bracket
// brings quotes. Inside quotes, the quote and the backslash each get a backslash in front. An
// empty value must be written as two quotes, or nothing would stand after the equals sign.
TEST(ProjectTemplateFiles, ProjectFileValuesAndCommentsAreQuotedOnlyWhenNeeded)
{
    const QList<std::pair<QString, QString>> quoted{
        {QStringLiteral("Notes"), QStringLiteral("Notes")},
        {QStringLiteral("Notes/Info.plist"), QStringLiteral("Notes/Info.plist")},
        {QStringLiteral("$(SRCROOT)_x"), QStringLiteral("\"$(SRCROOT)_x\"")},
        {QStringLiteral("My App"), QStringLiteral("\"My App\"")},
        {QStringLiteral("com.organizationName.My-App"), QStringLiteral("\"com.organizationName.My-App\"")},
        {QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto& [text, expected] : quoted)
        EXPECT_EQ(pbxQuoted(text), expected) << text.toStdString();
    EXPECT_EQ(commentText(QStringLiteral("a*/b*/")), QStringLiteral("a*\\/b*\\/"));
}

// For this name the identifier, bundle and folder forms are all "Notes", so the expected texts can
// be written out in full.
TEST(ProjectTemplateFiles, AnAsciiNameGivesBarePathsAndFixedFiles)
{
    const QList<TemplateFile> files = writeIOSApp(QStringLiteral("Notes"));
    // The order is fixed as well as the set, and the check of files[8] below counts on it.
    EXPECT_EQ(templatePaths(files),
        (QStringList{".gitignore", "Notes.xcodeproj/project.pbxproj",
            "Notes.xcodeproj/project.xcworkspace/contents.xcworkspacedata", "Notes/NotesApp.swift",
            "Notes/ContentView.swift", "Notes/Info.plist", "Notes/ENCRYPTED_KEYS.plist",
            "Notes/Utils/ApiKeyManager.swift", "Notes/Resources/.gitkeep", "Notes/Assets.xcassets/Contents.json",
            "Notes/Assets.xcassets/AccentColor.colorset/Contents.json",
            "Notes/Assets.xcassets/AppIcon.appiconset/Contents.json", "NotesTests/NotesTests.swift",
            "NotesUITests/NotesUITests.swift", "NotesUITests/NotesUITestsLaunchTests.swift"}));
    // Equal output on a second call rules out random ids and time stamps in the files.
    EXPECT_EQ(writeIOSApp(QStringLiteral("Notes")), files) << "the same name gives the same bytes";

    EXPECT_EQ(templateText(files, ".gitignore"), QStringLiteral(".DS_Store\nxcuserdata/\nbuild/\nDerivedData/\n"));
    // Index 8 is Notes/Resources/.gitkeep. Git does not track empty folders, so this file without
    // content is what keeps the folder in a repository.
    EXPECT_TRUE(files[8].data.isEmpty());
    EXPECT_EQ(templateText(files, "Notes.xcodeproj/project.xcworkspace/contents.xcworkspacedata"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workspace\n   version = \"1.0\">\n"
                       "   <FileRef\n      location = \"self:\">\n   </FileRef>\n</Workspace>\n"));
    // Both property lists start with these same lines, so it is written once.
    const QString prologue = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n");
    EXPECT_EQ(templateText(files, "Notes/ENCRYPTED_KEYS.plist"), prologue + QStringLiteral("<dict/>\n</plist>\n"));
    // The $(...) names stay as they are, to be filled in when the app is built. Only the bundle
    // identifier carries the project's name, and it has to agree with PRODUCT_BUNDLE_IDENTIFIER in
    // the app's build settings.
    EXPECT_EQ(templateText(files, "Notes/Info.plist"),
        prologue
            + QStringLiteral("<dict>\n\t<key>CFBundleExecutable</key>\n\t<string>$(EXECUTABLE_NAME)</string>\n"
                             "\t<key>CFBundleIdentifier</key>\n\t<string>com.organizationName.Notes</string>\n"
                             "\t<key>CFBundleName</key>\n\t<string>$(PRODUCT_NAME)</string>\n"
                             "\t<key>CFBundlePackageType</key>\n\t<string>APPL</string>\n"
                             "\t<key>CFBundleShortVersionString</key>\n\t<string>1.0</string>\n"
                             "\t<key>CFBundleVersion</key>\n\t<string>1</string>\n"
                             "\t<key>UIDeviceFamily</key>\n\t<array>\n\t\t<integer>1</integer>\n"
                             "\t\t<integer>2</integer>\n\t</array>\n\t<key>UILaunchScreen</key>\n\t<dict/>\n"
                             "\t<key>UISupportedInterfaceOrientations~ipad</key>\n\t<array>\n"
                             "\t\t<string>UIInterfaceOrientationLandscapeLeft</string>\n"
                             "\t\t<string>UIInterfaceOrientationLandscapeRight</string>\n"
                             "\t\t<string>UIInterfaceOrientationPortrait</string>\n"
                             "\t\t<string>UIInterfaceOrientationPortraitUpsideDown</string>\n"
                             "\t</array>\n</dict>\n</plist>\n"));
    // Ends each asset catalogue file and also closes its outer brace. What comes before it must
    // therefore leave the object open and end in a comma and a line break, or in the opening brace
    // when there is nothing else.
    const QString info = QStringLiteral("  \"info\" : {\n    \"author\" : \"xcode\",\n    \"version\" : 1\n  }\n}\n");
    EXPECT_EQ(templateText(files, "Notes/Assets.xcassets/Contents.json"), QStringLiteral("{\n") + info);
    EXPECT_EQ(templateText(files, "Notes/Assets.xcassets/AccentColor.colorset/Contents.json"),
        QStringLiteral("{\n  \"colors\" : [\n    {\n      \"idiom\" : \"universal\"\n    }\n  ],\n") + info);
    // The common tail of the three icon entries. It stops right after the brace, so the caller
    // decides whether a comma or the end of the list follows.
    const QString icon = QStringLiteral("      \"idiom\" : \"universal\",\n      \"platform\" : \"ios\",\n"
                                        "      \"size\" : \"1024x1024\"\n    }");
    // Goes in front of the common tail for the dark and tinted icons. The first entry has no
    // appearance, which makes it the default one.
    const auto appearance = [](const char* value) {
        return QStringLiteral("      \"appearances\" : [\n        {\n          \"appearance\" : \"luminosity\",\n"
                              "          \"value\" : \"%1\"\n        }\n      ],\n")
            .arg(QString::fromLatin1(value));
    };
    EXPECT_EQ(templateText(files, "Notes/Assets.xcassets/AppIcon.appiconset/Contents.json"),
        QStringLiteral("{\n  \"images\" : [\n    {\n") + icon + QStringLiteral(",\n    {\n") + appearance("dark") + icon
            + QStringLiteral(",\n    {\n") + appearance("tinted") + icon + QStringLiteral("\n  ],\n") + info);
    EXPECT_EQ(templateText(files, "Notes/NotesApp.swift"),
        QStringLiteral("//\n//  NotesApp.swift\n//  Notes\n//\n\nimport SwiftUI\n\n@main\nstruct NotesApp: App {\n"
                       "    var body: some Scene {\n        WindowGroup {\n            ContentView()\n"
                       "        }\n    }\n}\n"));
}

// With a space in the name the forms come apart: folders and header comments keep "My App", while
// source file names and Swift types use "My_App". The path My AppTests/My_AppTests.swift shows
// both.
TEST(ProjectTemplateFiles, SourcesNameTheirIdentifiersAndHeaders)
{
    const QList<TemplateFile> files = writeIOSApp(QStringLiteral("My App"));
    const QString unitTests = templateText(files, "My AppTests/My_AppTests.swift");
    // The import names the module, and a Swift module name cannot hold a space, so it has to be
    // the identifier form.
    EXPECT_TRUE(unitTests.startsWith(
        "//\n//  My_AppTests.swift\n//  My AppTests\n//\n\nimport Testing\n@testable import My_App\n"));
    EXPECT_TRUE(unitTests.contains("struct My_AppTests {"));
    EXPECT_TRUE(unitTests.contains("@Test func example() async throws {"));
    const QString uiTests = templateText(files, "My AppUITests/My_AppUITests.swift");
    EXPECT_TRUE(uiTests.startsWith("//\n//  My_AppUITests.swift\n//  My AppUITests\n//\n\nimport XCTest\n"));
    // Only the telling fragments are looked for, so the rest of the source may change without
    // breaking the test. The fragment is printed on failure, as the loop gives no other hint of
    // which one is missing.
    for (const char* part : {"final class My_AppUITests: XCTestCase {", "continueAfterFailure = false",
             "@MainActor\n    func testExample() throws {", "XCTApplicationLaunchMetric()"})
        EXPECT_TRUE(uiTests.contains(QString::fromLatin1(part))) << part;
    const QString launch = templateText(files, "My AppUITests/My_AppUITestsLaunchTests.swift");
    for (const char* part :
        {"final class My_AppUITestsLaunchTests: XCTestCase {", "runsForEachTargetApplicationUIConfiguration",
            "attachment.name = \"Launch Screen\"", "attachment.lifetime = .keepAlways"})
        EXPECT_TRUE(launch.contains(QString::fromLatin1(part))) << part;
    const QString keyManager = templateText(files, "My App/Utils/ApiKeyManager.swift");
    EXPECT_TRUE(keyManager.startsWith("//\n//  ApiKeyManager.swift\n//  My App\n"
                                      "//  Secure storage for API keys using Keychain Services\n//\n\n"
                                      "import Foundation\nimport Security\nimport CryptoKit\n"));
    for (const char* part : {"?? \"My-App\"", "\"com.projectname.apiKeys\"", "\"ApiKeyManager_Initialized\"",
             "SHA256.hash(data: Data(projectName.utf8))", "AES.GCM.SealedBox(combined:",
             "kSecAttrAccessibleWhenUnlocked", "func get(key: String) -> String?", "func has(key: String) -> Bool"})
        EXPECT_TRUE(keyManager.contains(QString::fromLatin1(part))) << part;
    EXPECT_FALSE(keyManager.contains("print(\"ApiKeyManager: stored \\(plain)")) << "never prints a value";
    // The suffix App is added even when the name already ends in it, hence My_AppApp.
    EXPECT_TRUE(templateText(files, "My App/My_AppApp.swift").contains("struct My_AppApp: App {"));
}

// Object ids are fixed, and the sections refer to one another by them, so changing one means
// changing it everywhere. The app target ends in 06, the unit test target in 26.
TEST(ProjectTemplateFiles, ProjectFileHasItsFixedFrameAndSectionOrder)
{
    const QString text = projectFile(QStringLiteral("Notes"));
    EXPECT_TRUE(text.startsWith("// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 77;\n"
                                "\tobjects = {\n\n/* Begin PBXContainerItemProxy section */\n"));
    EXPECT_TRUE(text.endsWith("/* End XCConfigurationList section */\n\t};\n"
                              "\trootObject = 0A0000000000000000000001 /* Project object */;\n}\n"));
    // The multiline option lets ^ and $ match at each line; without it they would match only at
    // the ends of the whole text.
    const QRegularExpression sectionStart(
        QStringLiteral("^/\\* Begin (\\w+) section \\*/$"), QRegularExpression::MultilineOption);
    QStringList sections;
    // The loop has no step of its own because next() moves the iterator on.
    for (auto match = sectionStart.globalMatch(text); match.hasNext();)
        sections.append(match.next().captured(1));
    // The sections come in alphabetical order. There is no PBXBuildFile section, since the targets
    // get their files through synchronized folders and not one by one.
    EXPECT_EQ(sections,
        (QStringList{"PBXContainerItemProxy", "PBXFileReference", "PBXFileSystemSynchronizedBuildFileExceptionSet",
            "PBXFileSystemSynchronizedRootGroup", "PBXFrameworksBuildPhase", "PBXGroup", "PBXNativeTarget",
            "PBXProject", "PBXResourcesBuildPhase", "PBXSourcesBuildPhase", "PBXTargetDependency",
            "XCBuildConfiguration", "XCConfigurationList"}));
    // Checks the single blank line between sections, which the section helper leaves out.
    EXPECT_TRUE(text.contains("/* End PBXContainerItemProxy section */\n\n/* Begin PBXFileReference section */\n"));

    // Two proxies with the same content but different ids, 21 and 31. Both point to the app target
    // 06, so that each of the two test targets can depend on the app.
    EXPECT_EQ(projectFileSection(text, "PBXContainerItemProxy"),
        QStringLiteral("/* Begin PBXContainerItemProxy section */\n"
                       "\t\t0A0000000000000000000021 /* PBXContainerItemProxy */ = {\n"
                       "\t\t\tisa = PBXContainerItemProxy;\n"
                       "\t\t\tcontainerPortal = 0A0000000000000000000001 /* Project object */;\n"
                       "\t\t\tproxyType = 1;\n"
                       "\t\t\tremoteGlobalIDString = 0A0000000000000000000006;\n"
                       "\t\t\tremoteInfo = Notes;\n"
                       "\t\t};\n"
                       "\t\t0A0000000000000000000031 /* PBXContainerItemProxy */ = {\n"
                       "\t\t\tisa = PBXContainerItemProxy;\n"
                       "\t\t\tcontainerPortal = 0A0000000000000000000001 /* Project object */;\n"
                       "\t\t\tproxyType = 1;\n"
                       "\t\t\tremoteGlobalIDString = 0A0000000000000000000006;\n"
                       "\t\t\tremoteInfo = Notes;\n"
                       "\t\t};\n"
                       "/* End PBXContainerItemProxy section */\n"));
    // File references are written on one line, unlike the other objects compared here.
    EXPECT_TRUE(
        projectFileSection(text, "PBXFileReference")
            .contains("\t\t0A0000000000000000000003 /* Notes.app */ = {isa = PBXFileReference; explicitFileType "
                      "= wrapper.application; includeInIndex = 0; path = Notes.app; sourceTree = "
                      "BUILT_PRODUCTS_DIR; };\n"));
    // Takes Info.plist out of the synchronized folder's target membership. The build already uses
    // it through INFOPLIST_FILE, and as a member it would be copied as a resource as well. The
    // path is relative to the folder, so there is no "Notes/" in front.
    EXPECT_EQ(projectFileSection(text, "PBXFileSystemSynchronizedBuildFileExceptionSet"),
        QStringLiteral("/* Begin PBXFileSystemSynchronizedBuildFileExceptionSet section */\n"
                       "\t\t0A0000000000000000000011 /* Exceptions for \"Notes\" folder in \"Notes\" target */ = {\n"
                       "\t\t\tisa = PBXFileSystemSynchronizedBuildFileExceptionSet;\n"
                       "\t\t\tmembershipExceptions = (\n\t\t\t\tInfo.plist,\n\t\t\t);\n"
                       "\t\t\ttarget = 0A0000000000000000000006 /* Notes */;\n"
                       "\t\t};\n"
                       "/* End PBXFileSystemSynchronizedBuildFileExceptionSet section */\n"));
    // Ties the unit test target to its dependency 22, product 23 and folder 25. The product type
    // is the one quoted value among bare ones, because of its hyphens.
    EXPECT_TRUE(
        projectFileSection(text, "PBXNativeTarget")
            .contains(
                "\t\t0A0000000000000000000026 /* NotesTests */ = {\n"
                "\t\t\tisa = PBXNativeTarget;\n"
                "\t\t\tbuildConfigurationList = 0A000000000000000000002E /* Build configuration list for "
                "PBXNativeTarget \"NotesTests\" */;\n"
                "\t\t\tbuildPhases = (\n"
                "\t\t\t\t0A0000000000000000000027 /* Sources */,\n"
                "\t\t\t\t0A0000000000000000000028 /* Frameworks */,\n"
                "\t\t\t\t0A0000000000000000000029 /* Resources */,\n"
                "\t\t\t);\n"
                "\t\t\tbuildRules = (\n\t\t\t);\n"
                "\t\t\tdependencies = (\n\t\t\t\t0A0000000000000000000022 /* PBXTargetDependency */,\n\t\t\t);\n"
                "\t\t\tfileSystemSynchronizedGroups = (\n\t\t\t\t0A0000000000000000000025 /* NotesTests */,\n\t\t\t);\n"
                "\t\t\tname = NotesTests;\n"
                "\t\t\tpackageProductDependencies = (\n\t\t\t);\n"
                "\t\t\tproductName = NotesTests;\n"
                "\t\t\tproductReference = 0A0000000000000000000023 /* NotesTests.xctest */;\n"
                "\t\t\tproductType = \"com.apple.product-type.bundle.unit-test\";\n"
                "\t\t};\n"));
    // TestTargetID repeats the app target's id, which makes the app the host of the unit tests.
    // The app's own entry has no such line.
    EXPECT_TRUE(
        projectFileSection(text, "PBXProject")
            .contains(
                "\t\t\t\tTargetAttributes = {\n"
                "\t\t\t\t\t0A0000000000000000000006 = {\n\t\t\t\t\t\tCreatedOnToolsVersion = 26.0;\n\t\t\t\t\t};\n"
                "\t\t\t\t\t0A0000000000000000000026 = {\n\t\t\t\t\t\tCreatedOnToolsVersion = 26.0;\n"
                "\t\t\t\t\t\tTestTargetID = 0A0000000000000000000006;\n\t\t\t\t\t};\n"));
    EXPECT_TRUE(projectFileSection(text, "PBXGroup").contains("\t\t0A0000000000000000000002 = {\n"))
        << "the main group has no comment";
    // Ids count in hexadecimal, so 3F for Debug is followed by 40 for Release.
    EXPECT_TRUE(projectFileSection(text, "XCConfigurationList")
                    .contains("\t\t0A000000000000000000003E /* Build configuration list for PBXNativeTarget "
                              "\"NotesUITests\" */ = {\n"
                              "\t\t\tisa = XCConfigurationList;\n"
                              "\t\t\tbuildConfigurations = (\n"
                              "\t\t\t\t0A000000000000000000003F /* Debug */,\n"
                              "\t\t\t\t0A0000000000000000000040 /* Release */,\n"
                              "\t\t\t);\n"
                              "\t\t\tdefaultConfigurationIsVisible = 0;\n"
                              "\t\t\tdefaultConfigurationName = Release;\n"
                              "\t\t};\n"));
}

TEST(ProjectTemplateFiles, NamesThatNeedQuotingAreQuotedAsValuesAndBrokenUpInComments)
{
    const QString spaced = projectFile(QStringLiteral("My App"));
    // The app name is quoted because of its space, the bundle identifier because of the hyphen
    // that replaced it. The comment shows the name without quotes.
    for (const char* part : {"remoteInfo = \"My App\";", "/* My App.app */", "path = \"My App.app\";",
             "path = \"My App\";", "name = \"My AppTests\";", "TEST_TARGET_NAME = \"My App\";",
             "PRODUCT_BUNDLE_IDENTIFIER = \"com.organizationName.My-AppUITests\";",
             "INFOPLIST_FILE = \"My App/Info.plist\";", "/* Exceptions for \"My App\" folder in \"My App\" target */"})
        EXPECT_TRUE(spaced.contains(QString::fromLatin1(part))) << part;

    const QString awkward = projectFile(QStringLiteral("a*/\"b\\"));
    EXPECT_TRUE(awkward.contains("/* a*\\/\"b\\.app */")) << "comments break up */ and keep the rest";
    EXPECT_TRUE(awkward.contains("remoteInfo = \"a*/\\\"b\\\\\";"));
    // The name stands twice in one value, as the app's folder and as its executable. The value is
    // escaped as a whole, and the $(...) parts pass through unchanged.
    EXPECT_TRUE(awkward.contains(
        "TEST_HOST = \"$(BUILT_PRODUCTS_DIR)/a*/\\\"b\\\\.app/$(BUNDLE_EXECUTABLE_FOLDER_PATH)/a*/\\\"b\\\\\";"));
}

// The sizes catch a setting that was lost or added by accident among those the fragments below do
// not name. Adding one on purpose means raising the number here.
TEST(ProjectTemplateFiles, BuildSettingsAreSortedWithTheirCounts)
{
    EXPECT_EQ(projectBuildSettings(Configuration::debug).size(), 54);
    EXPECT_EQ(projectBuildSettings(Configuration::release).size(), 50);
    EXPECT_EQ(appBuildSettings(QStringLiteral("Notes")).size(), 24);
    EXPECT_EQ(unitTestBuildSettings(QStringLiteral("Notes")).size(), 12);
    EXPECT_EQ(uiTestBuildSettings(QStringLiteral("Notes")).size(), 11);

    // The text starts without indentation and ends without a line break, so it can be placed
    // behind whatever its caller has already written.
    const QString text = buildSettingsText(projectBuildSettings(Configuration::debug));
    EXPECT_TRUE(text.startsWith("buildSettings = {\n\t\t\t\tALWAYS_SEARCH_USER_PATHS = NO;\n"));
    EXPECT_TRUE(text.endsWith("\t\t\t\tSWIFT_OPTIMIZATION_LEVEL = \"-Onone\";\n\t\t\t};"));
    // These names first differ at U against _, and _ comes after Z in character order. A sort that
    // ignored case would put the underscore before the letters and swap the two lines.
    EXPECT_TRUE(text.contains(
        "\t\t\t\tCLANG_WARN_UNREACHABLE_CODE = YES;\n\t\t\t\tCLANG_WARN__DUPLICATE_METHOD_MATCH = YES;\n"))
        << "sorted by character: \"_\" after the letters";
    // A setting with several values becomes a bracketed list with one entry to a line and a comma
    // after the last one too. DEBUG=1 is quoted for its equals sign.
    EXPECT_TRUE(text.contains("\t\t\t\tGCC_PREPROCESSOR_DEFINITIONS = (\n\t\t\t\t\t\"DEBUG=1\",\n"
                              "\t\t\t\t\t\"$(inherited)\",\n\t\t\t\t);\n"));
    const QString release = buildSettingsText(projectBuildSettings(Configuration::release));
    EXPECT_TRUE(release.contains("DEBUG_INFORMATION_FORMAT = \"dwarf-with-dsym\";"));
    // The setting is left out of Release altogether, not written with the value NO.
    EXPECT_FALSE(release.contains("ONLY_ACTIVE_ARCH"));

    const QString project = projectFile(QStringLiteral("Notes"));
    const QString appSettings = buildSettingsText(appBuildSettings(QStringLiteral("Notes")));
    // The full block is searched for, indentation included, so a single differing setting in
    // either configuration would bring the count below 2.
    EXPECT_EQ(project.count(appSettings), 2) << "the app's Debug and Release carry the same settings";
    // Bare here because "com.organizationName.Notes" has no hyphen, unlike the identifier made
    // from "My App".
    EXPECT_TRUE(appSettings.contains("PRODUCT_BUNDLE_IDENTIFIER = com.organizationName.Notes;"));
    EXPECT_TRUE(appSettings.contains("LD_RUNPATH_SEARCH_PATHS = (\n\t\t\t\t\t\"$(inherited)\",\n"
                                     "\t\t\t\t\t\"@executable_path/Frameworks\",\n\t\t\t\t);"));
}

// The spelling must match the enumerator exactly, capitals included. An unknown name gives no
// value and does not fall back to a default template.
TEST(ProjectTemplateFiles, TemplateNamesReadAsWritten)
{
    EXPECT_EQ(duzudevi::enumFromString<ProjectTemplate>(QStringLiteral("iOSApp")), ProjectTemplate::iOSApp);
    EXPECT_EQ(duzudevi::enumFromString<ProjectTemplate>(QStringLiteral("ios_app")), std::nullopt);
}

} // namespace vosk
