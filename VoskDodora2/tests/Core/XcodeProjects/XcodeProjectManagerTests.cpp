/*
 * Exercises the Xcode project tools on a template app written to disk: bundle identifiers,
 * property lists, entitlements, extensions, Swift packages and app icons. The fixture's helpers
 * open the project, change it in memory and save it, so what one step does reaches the next
 * through the files alone. Refusals are compared by exact message through failureOf, and events by
 * the actions the logger captured. Tests of names and scaffolds need no project and run without
 * the fixture. Some tests start python3 or plistutil to check the property lists independently.
 */
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/Extensions/AppExtensionType.h"
#include "Core/XcodeProjects/Extensions/ExtensionScaffold.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/InfoPlistAccess.h"
#include "Core/XcodeProjects/PropertyListFiles.h"
#include "Core/XcodeProjects/SwiftPackages.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Core/XcodeProjects/XcodeLayoutFixture.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::PropertyList;
namespace Manager = XcodeProjectManager;

// A template project "Shop" in a folder of its own.
class XcodeProjectManagerTest : public ::testing::Test {
protected:
    // The app's files come from the same template writer for each test, so the tests can rely on a
    // target, an Info.plist and an icon set all being there.
    XcodeProjectManagerTest()
    {
        folder = environment.temp.makeFolder("Shop");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("Shop/" + file.path, file.data);
    }

    // Changes the project file on disk.
    template <typename Change>
    void edit(Change change)
    {
        // Works on a fresh copy from disk and writes it back. A project opened before an edit
        // therefore doesn't show the change and has to be opened again.
        OpenedXcodeProject project = Manager::open(folder);
        change(project.file);
        Manager::save(project);
    }

    // The optional is dereferenced unchecked: the project must have an app target, as the
    // template's does.
    QString appTarget() { return *Manager::appTarget(Manager::open(folder).file); }

    // Looks the target up in the same copy that is being changed, so its identifier belongs to
    // that file.
    void setAppSetting(const QString& key, const PbxValue& value)
    {
        edit([&](PbxProject& file) { Manager::setBuildSetting(file, *Manager::appTarget(file), key, value); });
    }

    // Touches Info.plist and leaves the project file alone, so a test can make the two disagree on
    // purpose.
    void setPlistIdentifier(const QString& identifier)
    {
        Manager::setInfoPlistFileValue(folder + "/Shop/Info.plist", "CFBundleIdentifier", identifier, folder);
    }

    std::string failureOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const XcodeProjectError& error) {
            return error.message().toStdString();
        }
        return "no failure";
    }

    // Saves only after the repair has returned. When the repair throws, the save is skipped and
    // the project changes it made in memory are lost.
    QString repair(const std::optional<QString>& requested)
    {
        OpenedXcodeProject project = Manager::open(folder);
        const QString target = *Manager::appTarget(project.file);
        const QString canonical = Manager::repairBundleIdentity(folder, project, target, requested, "add_app_extension");
        Manager::save(project);
        return canonical;
    }

    // Covers all events captured so far, so finding an action says that it was logged at some
    // time, not by which call.
    QStringList actions() const
    {
        QStringList found;
        for (const testsupport::CapturedEvent& event : environment.logger->events())
            found.append(event.field("action"));
        return found;
    }

    tests::ScopedProjectsEnvironment environment;
    QString folder;
};

TEST(AppExtensionTypeTest, KindsParseOnlyFromTheirExactRawValues)
{
    EXPECT_EQ(AppExtensionTypes::fromRawValue("notification_service"), AppExtensionType::notificationService);
    // The title, a longer type-like name and another spelling are all refused, and so is empty
    // text; nothing is matched loosely.
    for (const char* text : {"Notification Service", "NotificationServiceExtension", "iMessage", ""})
        EXPECT_EQ(AppExtensionTypes::fromRawValue(text), std::nullopt) << text;
    // A kind added to the enumeration's list has to be counted here too.
    EXPECT_EQ(AppExtensionTypes::all().size(), 6u);
}

TEST(AppExtensionTypeTest, CodeIdentifiersAndBundleSuffixes)
{
    // Spaces and hyphens become underscores, a leading digit gets an underscore before it, letters
    // beyond ASCII stay, and empty text still gives a usable name.
    EXPECT_EQ(codeIdentifier("My Widget-Ext"), "My_Widget_Ext");
    EXPECT_EQ(codeIdentifier("2Go"), "_2Go");
    EXPECT_EQ(codeIdentifier(QString::fromUtf8("Café")), QString::fromUtf8("Café"));
    EXPECT_EQ(codeIdentifier(""), "_Widget");
    EXPECT_EQ(Manager::bundleIdentifierSuffix("Share It", "x"), "shareit");
    // Lower-cased and with the underscore turned into a hyphen, the text is "--.a-b..c.-"; hyphens
    // and dots are then cut from both ends, while the double dot inside stays.
    EXPECT_EQ(Manager::bundleIdentifierSuffix("--.A_b..c.-", "x"), "a-b..c");
    // Nothing usable is left of "_*", so the second argument is taken as the suffix.
    EXPECT_EQ(Manager::bundleIdentifierSuffix("_*", "widgetextension"), "widgetextension");
    // White space goes from the middle as well as the ends: " com.acme.my app \n" becomes
    // com.acme.myapp before the prefix and ".shared" are put round it.
    EXPECT_EQ(Manager::managedAppGroupIdentifier(" com.acme.my app \n"), "group.com.acme.myapp.shared");
}

TEST(AppExtensionTypeTest, EveryScaffoldsInfoPlistFitsItsKindAndTheChecksNameWhatBreaks)
{
    for (const AppExtensionType type : AppExtensionTypes::all()) {
        const ExtensionScaffold& scaffold = AppExtensionTypes::scaffold(type);
        // Each scaffold's own Info.plist has to pass its own check, so the two can't drift apart.
        // An NSExtension that is missing and one of the wrong type give the same answer.
        EXPECT_TRUE(scaffold.validateInfoPlist(scaffold.infoPlist("X")).isEmpty()) << AppExtensionTypes::rawValue(type).toStdString();
        EXPECT_EQ(scaffold.validateInfoPlist({}), QStringList{"NSExtension"});
        EXPECT_EQ(scaffold.validateInfoPlist({{"NSExtension", "text"}}), QStringList{"NSExtension"});
    }
    // The extension point is right, but a widget may name neither a principal class nor a
    // storyboard. The expected list is compared in order.
    const PropertyList::Dictionary widget{
        {"NSExtension", PropertyList::Dictionary{{"NSExtensionPointIdentifier", "com.apple.widgetkit-extension"},
                                                 {"NSExtensionPrincipalClass", "X"},
                                                 {"NSExtensionMainStoryboard", "Main"}}}};
    EXPECT_EQ(AppExtensionTypes::scaffold(AppExtensionType::widget).validateInfoPlist(widget),
              (QStringList{"NSExtensionPrincipalClass", "NSExtensionMainStoryboard"}));
    // Here the point belongs to another kind and the principal class is missing; both are
    // reported, so the check does not stop at the first fault.
    const PropertyList::Dictionary keyboard{
        {"NSExtension", PropertyList::Dictionary{{"NSExtensionPointIdentifier", "com.apple.share-services"}}}};
    EXPECT_EQ(AppExtensionTypes::scaffold(AppExtensionType::keyboard).validateInfoPlist(keyboard),
              (QStringList{"NSExtensionPointIdentifier", "NSExtensionPrincipalClass"}));
    // Starts from a valid Info.plist and breaks a single value in place, so the one key reported
    // can only come from that change.
    PropertyList::Dictionary broadcast = AppExtensionTypes::scaffold(AppExtensionType::broadcastUpload).infoPlist("B");
    broadcast["NSExtension"].dictionary()->insert_or_assign("RPBroadcastProcessMode", "Other");
    EXPECT_EQ(AppExtensionTypes::scaffold(AppExtensionType::broadcastUpload).validateInfoPlist(broadcast),
              QStringList{"RPBroadcastProcessMode"});
}

TEST(AppExtensionTypeTest, TheWidgetSourceNamesItsTypesAfterTheTarget)
{
    const ExtensionScaffold& widget = AppExtensionTypes::scaffold(AppExtensionType::widget);
    // The file keeps the target's name as it is, while the Swift types use its code identifier:
    // "3D Clock" becomes _3D_Clock before Entry, Provider and the rest are added.
    EXPECT_EQ(widget.sourceFileName("3D Clock"), "3D Clock.swift");
    const QString source = widget.sourceText("3D Clock", "com.a.b.clock");
    for (const char* name : {"struct _3D_ClockEntry: TimelineEntry", "struct _3D_ClockProvider: TimelineProvider",
                             "struct _3D_ClockEntryView: View", "struct _3D_ClockWidget: Widget",
                             "@main\nstruct _3D_ClockBundle: WidgetBundle", "let kind: String = \"com.a.b.clock.widget\""})
        EXPECT_TRUE(source.contains(name)) << name;
    EXPECT_FALSE(source.endsWith('\n'));
    // A share extension's file name is fixed, whatever the target is called.
    EXPECT_EQ(AppExtensionTypes::scaffold(AppExtensionType::share).sourceFileName("Any"), "ShareViewController.swift");
}

TEST(AppExtensionTypeTest, TheFixedSourcesHaveTheirKnownLengthsAndNameTheirPrincipalClass)
{
    // Lengths in UTF-8 bytes, so an edit that lengthens or shortens one of these texts fails here
    // and its number must be changed with it. The widget is left out because its text depends on
    // the target's name.
    const std::pair<AppExtensionType, qsizetype> lengths[] = {
        {AppExtensionType::keyboard, 1032}, {AppExtensionType::iMessage, 461},     {AppExtensionType::share, 358},
        {AppExtensionType::notificationService, 900}, {AppExtensionType::broadcastUpload, 628},
    };
    for (const auto& [type, length] : lengths) {
        const ExtensionScaffold& scaffold = AppExtensionTypes::scaffold(type);
        const QString source = scaffold.sourceText("Any", "com.a.b");
        EXPECT_EQ(source.toUtf8().size(), length) << AppExtensionTypes::rawValue(type).toStdString();
        // Takes the part after the last dot, since the class may be written with a module in
        // front. For the share kind this leaves ShareViewController.
        const QString principal =
            *scaffold.infoPlist("X").at("NSExtension").dictionary()->at("NSExtensionPrincipalClass").text();
        // The system loads an extension by this class name, so the source has to declare that very
        // class, and the file is named after it.
        EXPECT_TRUE(source.contains("class " + principal.section('.', -1) + ": ")) << principal.toStdString();
        EXPECT_EQ(scaffold.sourceFileName("Any"), principal.section('.', -1) + ".swift");
    }
}

// A change of the bundle identifier on a project as Xcode writes it, with
// Run Script phases and every other kind: the identifiers' lines change,
// and nothing else.
TEST(XcodeProjectChangeTest, AChangeOnAnXcodeWrittenProjectLeavesNoUnrelatedDifference)
{
    tests::ScopedProjectsEnvironment environment;
    const QString folder = environment.temp.makeFolder("Kitchen");
    const QString projectFile =
        environment.temp.writeFile("Kitchen/Kitchen.xcodeproj/project.pbxproj", XcodeLayoutFixture::kitchenProjectFile);
    Manager::setBundleIdentifier(folder, "com.example.moved");
    QFile written(projectFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The expected file is the original text with just two replacements, so a reordered entry or a
    // changed space anywhere else fails the comparison.
    QByteArray expected = XcodeLayoutFixture::kitchenProjectFile;
    // The semicolon matters: without it, this replacement would also hit the start of the widget's
    // longer identifier on its own line.
    expected.replace("PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen;", "PRODUCT_BUNDLE_IDENTIFIER = com.example.moved;");
    // The extension's identifier is built anew from the app's new one and the lower-cased suffix,
    // so KitchenWidget becomes kitchenwidget.
    expected.replace("PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen.KitchenWidget;",
                     "PRODUCT_BUNDLE_IDENTIFIER = com.example.moved.kitchenwidget;");
    EXPECT_EQ(written.readAll().toStdString(), expected.toStdString());
}

TEST_F(XcodeProjectManagerTest, TheProjectIsFoundAtTheTopLevelOnlyAndHiddenBundlesCount)
{
    EXPECT_EQ(Manager::locateXcodeProject(folder), folder + "/Shop.xcodeproj");
    const QString hidden = environment.temp.makeFolder("Hidden/.App.xcodeproj");
    EXPECT_EQ(Manager::locateXcodeProject(environment.temp.filePath("Hidden")), hidden);
    // The bundle lies one folder too deep, so the project counts as absent although it exists.
    environment.temp.makeFolder("Down/Inner/App.xcodeproj");
    EXPECT_EQ(failureOf([&] { Manager::listExtensions(environment.temp.filePath("Down")); }),
              "No .xcodeproj found in project directory");
    // A folder that cannot be listed gives no project and a logged event rather than an exception.
    EXPECT_EQ(Manager::locateXcodeProject(environment.temp.filePath("Missing")), std::nullopt);
    EXPECT_TRUE(actions().contains("list_directory_failed"));
}

TEST_F(XcodeProjectManagerTest, ABuildSettingIsTheFirstNonEmptyTextAmongTheConfigurations)
{
    // X is a list in the first configuration and text in the second, so the list is passed over
    // and "b" is found. E is empty text in the one place it is set, which counts as not set at
    // all.
    edit([&](PbxProject& file) {
        const QString app = *Manager::appTarget(file);
        const QStringList configurations = Manager::configurations(file, app);
        (*file.object(configurations[0]))["buildSettings"].dictionary()->insert_or_assign("X", QStringList{"a"});
        (*file.object(configurations[1]))["buildSettings"].dictionary()->insert_or_assign("X", "b");
        (*file.object(configurations[0]))["buildSettings"].dictionary()->insert_or_assign("E", "");
    });
    const OpenedXcodeProject project = Manager::open(folder);
    EXPECT_EQ(Manager::buildSettingValue(project.file, appTarget(), "X"), "b");
    EXPECT_EQ(Manager::buildSettingValue(project.file, appTarget(), "E"), std::nullopt);
}

TEST_F(XcodeProjectManagerTest, TheRepairLetsTheInfoPlistWinThenPointsItAtTheBuildSetting)
{
    // The two places now disagree and no identifier is requested, so the Info.plist's value has to
    // end up in the build setting.
    setPlistIdentifier("com.example.one");
    setAppSetting("PRODUCT_BUNDLE_IDENTIFIER", "com.example.two");
    EXPECT_EQ(repair(std::nullopt), "com.example.one");
    EXPECT_EQ(Manager::bundleIdentifier(folder), "com.example.one");
    EXPECT_EQ(Manager::readInfoPlistFile(folder + "/Shop/Info.plist", "CFBundleIdentifier"), "$(PRODUCT_BUNDLE_IDENTIFIER)");
    // The file itself now holds only the reference; this call resolves it through the build
    // setting.
    EXPECT_EQ(Manager::infoPlistBundleIdentifier(folder, "Shop"), "com.example.one");
    EXPECT_TRUE(actions().contains("auto_repair_start"));
    EXPECT_TRUE(actions().contains("auto_repair_success"));

    // The first repair brought the two into step, so the disagreement has to be made again.
    setAppSetting("PRODUCT_BUNDLE_IDENTIFIER", "com.example.two");
    setPlistIdentifier("com.example.one");
    // A requested identifier is trimmed and becomes the new one, ahead of both stored values. The
    // log still names the Info.plist as the winner between those two.
    EXPECT_EQ(repair(QString(" com.example.three\n")), "com.example.three");
    const auto success = environment.logger->eventsWithAction("auto_repair_success");
    // Both repairs logged a success; the last event belongs to the second.
    EXPECT_EQ(success.last().field("chosen_winner"), "info_plist");
    EXPECT_EQ(success.last().field("new_canonical_bundle_id"), "com.example.three");
}

TEST_F(XcodeProjectManagerTest, TheRepairFailsWithoutAUsableIdentifierAndSaysWhichOne)
{
    // The Info.plist only refers to the build setting, which is then erased from each
    // configuration, so no literal identifier is left. The message quotes the reference itself.
    setPlistIdentifier("$(PRODUCT_BUNDLE_IDENTIFIER)");
    edit([&](PbxProject& file) {
        const QString app = *Manager::appTarget(file);
        for (const QString& configuration : Manager::configurations(file, app))
            (*file.object(configuration))["buildSettings"].dictionary()->erase("PRODUCT_BUNDLE_IDENTIFIER");
    });
    EXPECT_EQ(failureOf([&] { repair(std::nullopt); }), "Invalid bundle identifier: $(PRODUCT_BUNDLE_IDENTIFIER)");
    // Refused for an underscore, for having a single part, and for a part that starts with a
    // hyphen.
    for (const char* invalid : {"com.example.my_app", "app", "-app.example"})
        EXPECT_EQ(failureOf([&] { repair(QString(invalid)); }), std::string("Invalid bundle identifier: ") + invalid);
    EXPECT_TRUE(actions().contains("auto_repair_failure"));
}

TEST_F(XcodeProjectManagerTest, AGeneratedInfoPlistIsRepairedThroughTheBuildSettingAloneAndAMissingOneIsNamed)
{
    QFile::remove(folder + "/Shop/Info.plist");
    // The project still names an Info.plist, so its absence is an error even though a valid
    // identifier is requested.
    EXPECT_EQ(failureOf([&] { repair(QString("com.example.app")); }),
              ("Info.plist not found: " + folder + "/Shop/Info.plist").toStdString());
    // With generation switched on and no path set, the identifier lives in the build setting
    // alone; the repair must not make a file.
    setAppSetting("GENERATE_INFOPLIST_FILE", "YES");
    setAppSetting("INFOPLIST_FILE", "");
    EXPECT_EQ(repair(QString("com.example.app")), "com.example.app");
    EXPECT_FALSE(QFile::exists(folder + "/Shop/Info.plist"));
    EXPECT_EQ(Manager::bundleIdentifier(folder), "com.example.app");
    // An extension can then be added to a current Xcode project.
    EXPECT_NE(Manager::addExtension(folder, AppExtensionType::widget, std::nullopt).indexOf("com.example.app.shopwidgetextension"), -1);
}

TEST_F(XcodeProjectManagerTest, OurPropertyListsAgreeWithPlistlibAndPlistutil)
{
    Manager::addExtension(folder, AppExtensionType::keyboard, QString("Keys"));
    const QString written = folder + "/Keys/Info.plist";
    QProcess python;
    // Python prints a real boolean as "False", whereas the text "false" would keep its small
    // letter, so this also checks the value's type.
    python.start("/usr/bin/python3", {"-c", "import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb')); "
                                            "print(d['NSExtension']['NSExtensionAttributes']['IsASCIICapable'], "
                                            "d['CFBundleIdentifier'])",
                                      written});
    // False as well when the program could not be started, so the test needs python3 at this path,
    // and plistutil further down.
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "False $(PRODUCT_BUNDLE_IDENTIFIER)");
    QProcess plistutil;
    plistutil.start("plistutil", {"-i", written, "-f", "xml"});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // plistutil parses our file and writes it out again; equal bytes mean that our layout is the
    // same as its own, indentation included.
    EXPECT_EQ(plistutil.readAllStandardOutput().toStdString(), file.readAll().toStdString());
}

TEST_F(XcodeProjectManagerTest, ABinaryEntitlementsFileIsReadAndRewrittenAsXml)
{
    // Written as XML first and then converted by plistutil, which gives the binary form this test
    // needs.
    const QString xml = environment.temp.writeFile("plain.plist", PropertyList(PropertyList::Dictionary{
        {"com.apple.security.application-groups", PropertyList::Array{"group.own"}}, {"keep", true}}).xml());
    QProcess plistutil;
    plistutil.start("plistutil", {"-i", xml, "-o", folder + "/Shop/Shop.entitlements", "-f", "bin"});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    setAppSetting("CODE_SIGN_ENTITLEMENTS", "Shop/Shop.entitlements");
    EXPECT_TRUE(Manager::syncAppGroups(folder, "com.example.app"));
    const QByteArray bytes = environment.temp.readFile("Shop/Shop/Shop.entitlements");
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    const PropertyList::Dictionary read = *PropertyList::read(bytes)->dictionary();
    // The managed group takes the place of "group.own" instead of joining it, while the unrelated
    // key "keep" survives the rewrite.
    EXPECT_EQ(read.at("com.apple.security.application-groups"), PropertyList(PropertyList::Array{"group.com.example.app.shared"}));
    EXPECT_EQ(read.at("keep"), PropertyList(true));
    // The return value tells whether anything was changed, so a second call with the same
    // identifier gives false. A blank identifier changes nothing either and is logged as skipped.
    EXPECT_FALSE(Manager::syncAppGroups(folder, "com.example.app")) << "already in step";
    EXPECT_FALSE(Manager::syncAppGroups(folder, "  "));
    EXPECT_TRUE(actions().contains("app_group_sync_skipped"));
}

TEST_F(XcodeProjectManagerTest, ExtensionsTakeTheAppsSettingsAndConfigurations)
{
    // Only the second configuration keeps a version, so the extension must find 2.3 there and use
    // it in all its own configurations, not copy them one by one.
    edit([&](PbxProject& file) {
        const QString app = *Manager::appTarget(file);
        const QStringList configurations = Manager::configurations(file, app);
        (*file.object(configurations[0]))["buildSettings"].dictionary()->erase("MARKETING_VERSION");
        (*file.object(configurations[1]))["buildSettings"].dictionary()->insert_or_assign("MARKETING_VERSION", "2.3");
    });
    Manager::addExtension(folder, AppExtensionType::share, QString("Share It"));
    const OpenedXcodeProject project = Manager::open(folder);
    const QString target = *Manager::targetNamed(project.file, "Share It");
    for (const QString& configuration : Manager::configurations(project.file, target)) {
        const PbxValue::Dictionary& settings = *project.file.object(configuration)->at("buildSettings").dictionary();
        EXPECT_EQ(*settings.at("MARKETING_VERSION").text(), "2.3");
        // A module name must be a Swift identifier, so the space in "Share It" becomes an
        // underscore here, while in the bundle identifier it is dropped.
        EXPECT_EQ(*settings.at("PRODUCT_MODULE_NAME").text(), "Share_It");
        EXPECT_EQ(*settings.at("IPHONEOS_DEPLOYMENT_TARGET").text(), "26.0");
        EXPECT_FALSE(settings.contains("DEVELOPMENT_TEAM"));
    }
    EXPECT_EQ(Manager::buildSettingValue(project.file, target, "PRODUCT_BUNDLE_IDENTIFIER"), "com.organizationName.Shop.shareit");
    // ShopTests is not an extension but a target the template already has: a new name must differ
    // from those of all targets.
    EXPECT_EQ(failureOf([&] { Manager::addExtension(folder, AppExtensionType::widget, QString("ShopTests")); }),
              "App extension target 'ShopTests' already exists");
    EXPECT_TRUE(QFile::exists(folder + "/Share It/ShareViewController.swift"));
}

TEST_F(XcodeProjectManagerTest, LocalPackagesAreFoundThroughTheirGroupsFolders)
{
    edit([&](PbxProject& file) {
        const QString mainGroup = *PbxFields::text(*file.rootObject(), "mainGroup");
        // "<group>" makes the path relative to the enclosing group, so with the group's own path
        // this is Vendor/Kit on disk.
        const QString kit = file.add({{"isa", "PBXFileReference"}, {"lastKnownFileType", "folder"}, {"name", "Kit"},
                                      {"path", "Kit"}, {"sourceTree", "<group>"}});
        // The same path as Kit, but under the build products, so it names no source folder and
        // must not be listed as a second package.
        const QString built = file.add({{"isa", "PBXFileReference"}, {"lastKnownFileType", "wrapper"}, {"path", "Kit"},
                                        {"sourceTree", "BUILT_PRODUCTS_DIR"}});
        const QString vendor = file.add({{"isa", "PBXGroup"}, {"children", QStringList{kit, built}}, {"path", "Vendor"},
                                         {"sourceTree", "<group>"}});
        // Joins the group to the main group, so that a walk from there can reach it.
        PbxFields::append(*file.object(mainGroup), "children", vendor);
        const QString local = file.add({{"isa", "XCLocalSwiftPackageReference"}, {"relativePath", "../Shared"}});
        PbxFields::append(*file.rootObject(), "packageReferences", local);
    });
    // The manifest is what makes the folder a package; the reference alone does not.
    environment.temp.writeFile("Shop/Vendor/Kit/Package.swift", "// swift-tools-version:5.9\n");
    // The declared reference is listed by its relative path although no such folder was made, and
    // Kit by its reference's path, without Vendor.
    EXPECT_EQ(Manager::listLocalPackages(folder), (LocalSwiftPackages{{"../Shared", "Kit"}, {}}));
    QFile::remove(folder + "/Vendor/Kit/Package.swift");
    EXPECT_EQ(Manager::listLocalPackages(folder).paths, QStringList{"../Shared"});
}

TEST_F(XcodeProjectManagerTest, AnExtensionNameThatMakesABadIdentifierStopsTheChangeBeforeTheProjectIsSaved)
{
    Manager::addExtension(folder, AppExtensionType::share, QString("Share"));
    // The extension is added under a good name and renamed afterwards, so the bad one first
    // matters when the app's identifier changes. Its suffix keeps the double dot: "My..Share"
    // becomes "my..share".
    edit([&](PbxProject& file) {
        PbxFields::setText(*file.object(*Manager::targetNamed(file, "Share")), "name", "My..Share");
    });
    const QByteArray before = environment.temp.readFile("Shop/Shop.xcodeproj/project.pbxproj");
    EXPECT_EQ(failureOf([&] { Manager::setBundleIdentifier(folder, "com.example.next"); }),
              "Invalid bundle identifier: com.example.next.my..share");
    // Compared byte for byte: the app's new identifier was valid, yet it must not be saved while
    // an extension's is not.
    EXPECT_EQ(environment.temp.readFile("Shop/Shop.xcodeproj/project.pbxproj"), before);
    EXPECT_TRUE(actions().contains("extension_bundle_validation_failure"));
}

TEST_F(XcodeProjectManagerTest, RemotePackagesListTheirRulesAndNames)
{
    edit([&](PbxProject& file) {
        const auto add = [&](const QString& url, PbxValue::Dictionary requirement) {
            const QString id = file.add({{"isa", "XCRemoteSwiftPackageReference"}, {"repositoryURL", url},
                                         {"requirement", requirement}});
            PbxFields::append(*file.rootObject(), "packageReferences", id);
        };
        // The range includes its lower end and excludes its upper one, which gives 1.0.0..<2.0.0.
        // The name is the last part of the address without ".git".
        add("https://example.com/kit/Range.git", {{"kind", "versionRange"}, {"minimumVersion", "1.0.0"}, {"maximumVersion", "2.0.0"}});
        // With neither an address to take a name from nor a requirement, the entry is still
        // listed, under its raw text and with "unknown" as its rule.
        add("not a url", {});
    });
    const std::vector<SwiftPackageInfo> packages = Manager::listPackages(folder);
    // Asserted, because the two lines below index into the vector.
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0], (SwiftPackageInfo{"https://example.com/kit/Range.git", "Range", "1.0.0..<2.0.0", "range"}));
    EXPECT_EQ(packages[1], (SwiftPackageInfo{"not a url", "not a url", "unknown", "unknown"}));
}

TEST_F(XcodeProjectManagerTest, AnInstalledIconIsTheSetsOnlyImageAtFullSize)
{
    // Neither square nor large enough, so the installed file can only measure 1024 by 1024 if it
    // was scaled.
    QImage source(300, 200, QImage::Format_RGB32);
    source.fill(Qt::red);
    ASSERT_TRUE(Manager::installAppIcon(folder, "Shop", source));
    const std::optional<QString> file = Manager::appIconFile(folder, "Shop");
    EXPECT_EQ(file, folder + "/Shop/Assets.xcassets/AppIcon.appiconset/AppIcon.png");
    EXPECT_EQ(QImageReader(*file).size(), QSize(1024, 1024));
    const QByteArray contents = environment.temp.readFile("Shop/Shop/Assets.xcassets/AppIcon.appiconset/Contents.json");
    // Pins the start of the file exactly, including the space before each colon.
    EXPECT_TRUE(contents.startsWith("{\n  \"images\" : [\n    {\n      \"filename\" : \"AppIcon.png\",")) << contents.toStdString();
    EXPECT_EQ(Manager::appIconImage(folder, "Shop", 64, false)->size(), QSize(64, 64));

    // At its scale a.png counts 120 pixels and b.png 180, so the two entries of 1024 are larger.
    // Of those, c.png comes first but carries an "appearances" key, and d.png is the one expected.
    environment.temp.writeFile("Shop/Shop/Assets.xcassets/AppIcon.appiconset/Contents.json",
                               R"({"images": [{"filename": "a.png", "size": "60x60", "scale": "2x"},
                                  {"filename": "b.png", "size": "60x60", "scale": "3x"},
                                  {"filename": "c.png", "size": "1024x1024", "appearances": []},
                                  {"filename": "d.png", "size": "1024x1024"}]})");
    for (const char* name : {"a.png", "b.png", "c.png"})
        environment.temp.writeFile(QString("Shop/Shop/Assets.xcassets/AppIcon.appiconset/") + name, "png");
    environment.temp.writeFile("Shop/Shop/Assets.xcassets/AppIcon.appiconset/d.png", "not an image");
    // The choice rests on Contents.json and not on the picture data: d.png is still given although
    // it cannot be decoded.
    EXPECT_EQ(Manager::appIconFile(folder, "Shop"), folder + "/Shop/Assets.xcassets/AppIcon.appiconset/d.png");
    EXPECT_EQ(Manager::appIconImage(folder, "Shop", 64, false), std::nullopt) << "a file that is no image gives none";
}

TEST_F(XcodeProjectManagerTest, TheIconSetNameComesFromTheBuildSettingAndTheWalkPrefersCatalogs)
{
    // Both the quotes and the suffix are taken off, which leaves "Brand".
    setAppSetting("ASSETCATALOG_COMPILER_APPICON_NAME", "\"Brand.appiconset\"");
    EXPECT_EQ(Manager::appIconName(folder), "Brand");
    environment.temp.writeFile("Shop/Loose/Brand.appiconset/Contents.json", "{}");
    // This set lies in a catalog, but under DerivedData, and is passed over in favour of the loose
    // one.
    environment.temp.writeFile("Shop/DerivedData/X.xcassets/Brand.appiconset/Contents.json", "{}");
    EXPECT_EQ(Manager::findAppIconSet(folder, "Shop"), folder + "/Loose/Brand.appiconset");
    // Once a set in an ordinary catalog exists, it goes before the loose one, which was good
    // enough while it was alone.
    environment.temp.writeFile("Shop/Design/Art.xcassets/Brand.appiconset/Contents.json", "{}");
    EXPECT_EQ(Manager::findAppIconSet(folder, "Shop"), folder + "/Design/Art.xcassets/Brand.appiconset");
    // A reference to another setting is not resolved, so it counts as no name.
    setAppSetting("ASSETCATALOG_COMPILER_APPICON_NAME", "$(ICON)");
    EXPECT_EQ(Manager::appIconName(folder), std::nullopt);
}

} // namespace
} // namespace vosk
