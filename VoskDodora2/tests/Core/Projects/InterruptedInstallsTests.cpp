#include "Core/GameTemplate/GameIcon.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/WebsiteIcon/WebsiteIconInstall.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include "Support/ChildDrawings.h"
#include "Support/KilledAtChangingCall.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SolidPng.h"

#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

#include <map>

// Each install that changes several files runs in a child process that is
// killed just before one of its calls that change the disk, drawn over all
// such calls of a whole run; the next launch's recovery runs here on what the
// child left. The app's reader must then find the install as it was before or
// whole, nothing the change wrote on its way left anywhere, and the install
// run again, as a person would retry it, must end whole.

namespace vosk::testing {
namespace {

// At most this many kills for one install: every call of a short run, calls
// drawn over the whole of a long one.
constexpr int mostKills = 40;

// What a reader finds: every item under the folder (a folder as "<path>/"),
// with the bytes of each file, and what the app's own reader of the install
// makes of it.
using Reading = tests::ReaderView;
using tests::listingOf;

QStringList entriesOfFolder(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One install in the child, over a fixture of its own under a fresh folder.
class InstallCrash {
public:
    virtual ~InstallCrash() = default;

    // The child's mode.
    virtual QString mode() const = 0;
    // What the reader finds now.
    virtual Reading reading() const = 0;
    // The install again, in this process, as a person would retry it after
    // the launch found it made or not.
    virtual void retry(bool made) = 0;

    QString root() const { return environment.temp.path(); }

    // The launch's recovery on what is on disk now; the journals of the
    // installs are all gone after it.
    void launch() const
    {
        tests::finishInterruptedWork();
        EXPECT_EQ(entriesOfFolder(environment.temp.filePath("app/FileChanges")), QStringList());
    }

    tests::ScopedProjectsEnvironment environment{true};
};

// The template project "Shop" at work/Shop.
class ShopCrash : public InstallCrash {
public:
    ShopCrash()
    {
        shop = environment.temp.makeFolder("work/Shop");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("work/Shop/" + file.path, file.data);
    }

    QString shop;
};

// The widget extension added to it.
class ExtensionAddCrash : public ShopCrash {
public:
    QString mode() const override { return QStringLiteral("add-extension"); }

    // The project file's object names are new at every run, so it is read as
    // the app reads it: its extensions and the app's entitlements.
    Reading reading() const override
    {
        Reading found;
        tests::addItemsOfFolder(shop, found);
        const QString projectFile = QStringLiteral("Shop.xcodeproj/project.pbxproj");
        found.erase(projectFile);
        QByteArray targets;
        for (const AppExtensionInfo& extension : XcodeProjectManager::listExtensions(shop))
            targets += (extension.targetName + u' ' + extension.productType + u' '
                + extension.bundleIdentifier.value_or("-") + u' ' + extension.entitlementsPath.value_or("-") + u'\n')
                           .toUtf8();
        const OpenedXcodeProject project = XcodeProjectManager::open(shop);
        const std::optional<QString> app = XcodeProjectManager::appTarget(project.file);
        targets += "app entitlements "
            + XcodeProjectManager::buildSettingValue(project.file, *app, "CODE_SIGN_ENTITLEMENTS").value_or("-").toUtf8()
            + ", " + QByteArray::number(qsizetype(project.file.objects().size())) + " objects\n";
        found[QStringLiteral("(read) ") + projectFile] = targets;
        return found;
    }

    // One already made is told so; otherwise the add completes.
    void retry(bool made) override
    {
        try {
            XcodeProjectManager::addExtension(shop, AppExtensionType::widget, std::nullopt);
            EXPECT_FALSE(made) << "the extension was added twice";
        } catch (const XcodeProjectError& error) {
            EXPECT_TRUE(made && error.kind() == XcodeProjectError::Kind::extensionAlreadyExists)
                << error.message().toStdString();
        }
    }
};

// The widget extension, added by this process, removed again by the child
// as the extensions tool removes it.
class ExtensionRemovalCrash : public ExtensionAddCrash {
public:
    ExtensionRemovalCrash() { XcodeProjectManager::addExtension(shop, AppExtensionType::widget, std::nullopt); }

    QString mode() const override { return QStringLiteral("remove-extension"); }

    // One already removed is told it is gone; otherwise the removal completes.
    void retry(bool removed) override
    {
        try {
            XcodeProjectManager::removeExtension(shop, QStringLiteral("ShopWidgetExtension"));
            EXPECT_FALSE(removed) << "the extension was removed twice";
        } catch (const XcodeProjectError& error) {
            EXPECT_TRUE(removed && error.kind() == XcodeProjectError::Kind::extensionNotFound)
                << error.message().toStdString();
        }
    }
};

// The project file's extensions read as the app reads them, in place of its
// bytes, whose object names are new at every run.
void readProjectFileInstead(const QString& shop, Reading& found)
{
    const QString projectFile = QStringLiteral("Shop.xcodeproj/project.pbxproj");
    found.erase(projectFile);
    QByteArray targets;
    for (const AppExtensionInfo& extension : XcodeProjectManager::listExtensions(shop))
        targets += (extension.targetName + u' ' + extension.bundleIdentifier.value_or("-") + u'\n').toUtf8();
    found[QStringLiteral("(read) ") + projectFile] =
        targets + "app " + XcodeProjectManager::bundleIdentifier(shop).value_or("-").toUtf8();
}

// The bundle identifier moved ("com.example.moved") in a project whose app
// and widget share the managed App Group: the identifiers and both
// entitlements' groups move together.
class BundleIdentifierCrash : public ShopCrash {
public:
    BundleIdentifierCrash() { XcodeProjectManager::addExtension(shop, AppExtensionType::widget, std::nullopt); }

    QString mode() const override { return QStringLiteral("xcode"); }

    Reading reading() const override
    {
        Reading found;
        tests::addItemsOfFolder(shop, found);
        readProjectFileInstead(shop, found);
        return found;
    }

    void retry(bool) override { XcodeProjectManager::setBundleIdentifier(shop, QStringLiteral("com.example.moved")); }
};

// Its app icon, over a set that names no image yet.
class AppIconCrash : public ShopCrash {
public:
    QString mode() const override { return QStringLiteral("install-app-icon"); }

    Reading reading() const override
    {
        Reading found;
        tests::addItemsOfFolder(shop, found);
        const std::optional<QString> icon = XcodeProjectManager::appIconFile(shop, "Shop");
        found[QStringLiteral("(read) icon")] = icon ? (QDir(shop).relativeFilePath(*icon) + u' '
            + QString::number(QImageReader(*icon).size().width())).toUtf8() : QByteArray("none");
        return found;
    }

    void retry(bool) override { EXPECT_TRUE(XcodeProjectManager::installAppIcon(shop, "Shop", ChildDrawings::appIcon())); }
};

// The site at work/Site with a public folder and a page, its icons installed
// from a red drawing before the child installs them from a blue one.
class WebsiteIconCrash : public InstallCrash {
public:
    WebsiteIconCrash()
    {
        environment.temp.makeFolder("work/Site/public");
        environment.temp.writeFile("work/Site/index.html",
            "<html>\n  <head>\n    <title>Bakery</title>\n    <link rel=\"icon\" href=\"/logo.svg\">\n  </head>\n</html>\n");
        EXPECT_TRUE(WebsiteIcon::install(solidPng(Qt::red, 400), site));
    }

    QString mode() const override { return QStringLiteral("install-website-icon"); }

    Reading reading() const override
    {
        Reading found;
        tests::addItemsOfFolder(site, found);
        return found;
    }

    void retry(bool) override { EXPECT_TRUE(WebsiteIcon::install(ChildDrawings::websiteIcon(), site)); }

    QString site = environment.temp.filePath("work/Site");
};

// A game made from the template at projects/Studio/Arcade, without an icon yet.
class GameIconCrash : public InstallCrash {
public:
    GameIconCrash()
    {
        environment.temp.writeFile("projects/Studio/Arcade/index.html", "<title>Arcade</title>\n");
        environment.temp.writeFile("projects/Studio/Arcade/game.json", "{\"name\": \"Arcade\", \"engine\": \"phaser\"}\n");
        environment.temp.writeFile("projects/Studio/Arcade/src/main.js", "// Arcade\n");
    }

    QString mode() const override { return QStringLiteral("install-game-icon"); }

    Reading reading() const override
    {
        Reading found;
        tests::addItemsOfFolder(arcade, found);
        return found;
    }

    void retry(bool) override
    {
        EXPECT_EQ(GameIcon::installIcon(ChildDrawings::gameIcon(), arcade), GameIcon::FaviconLink::linked);
    }

    QString arcade = environment.temp.filePath("projects/Studio/Arcade");
};

// Runs the install whole once, then killed at each chosen call; after every
// kill the launch must leave the old install or the new one, and a retry
// must make it whole.
template <typename Crash>
void expectWholeAfterEveryKill()
{
    Reading before;
    Reading after;
    int calls = 0;
    {
        Crash whole;
        before = whole.reading();
        const tests::ChangingCallRun run = tests::runChangeChildKilledAtChangingCall(whole.mode(), whole.root(), 0);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.exitCode, 0);
        calls = run.changingCalls;
        whole.launch();
        after = whole.reading();
    }
    ASSERT_TRUE(before != after) << "the install changed nothing";
    ASSERT_GT(calls, 0);
    int torn = 0;
    for (const int call : tests::killPoints(calls, mostKills)) {
        SCOPED_TRACE("killed before changing call " + std::to_string(call) + " of " + std::to_string(calls));
        Crash crash;
        EXPECT_TRUE(tests::runChangeChildKilledAtChangingCall(crash.mode(), crash.root(), call).killed);
        crash.launch();
        const Reading found = crash.reading();
        const bool made = found == after;
        if (!made && found != before) {
            ++torn;
            ADD_FAILURE() << "neither the old install nor the new one:\n" << listingOf(found);
        }
        crash.retry(made);
        const Reading retried = crash.reading();
        EXPECT_TRUE(retried == after) << "the retry left:\n" << listingOf(retried);
    }
    EXPECT_EQ(torn, 0);
}

TEST(InterruptedInstallsTest, AnExtensionAddKilledAnywhereIsNoneOrWholeAndItsRetryCompletes)
{
    expectWholeAfterEveryKill<ExtensionAddCrash>();
}

TEST(InterruptedInstallsTest, ABundleIdentifierMoveKilledAnywhereKeepsTheAppAndItsWidgetInOneAppGroup)
{
    expectWholeAfterEveryKill<BundleIdentifierCrash>();
}

TEST(InterruptedInstallsTest, AnAppIconInstallKilledAnywhereLeavesTheOldSetOrTheNew)
{
    expectWholeAfterEveryKill<AppIconCrash>();
}

TEST(InterruptedInstallsTest, AWebsiteIconInstallKilledAnywhereLeavesTheOldIconsOrTheNew)
{
    expectWholeAfterEveryKill<WebsiteIconCrash>();
}

TEST(InterruptedInstallsTest, AGameIconInstallKilledAnywhereLeavesNoIconOrOneTheTemplateLinks)
{
    expectWholeAfterEveryKill<GameIconCrash>();
}

// Where the file system keeps no second name of a file (FAT, exFAT: every
// hard link fails), the installs that replace files still succeed and are
// whole under every kill: the website's icons over earlier ones and beside
// its page, and an Xcode change of the project's files.
TEST(InterruptedInstallsTest, InstallsWhereHardLinksFailSucceedAndAreWholeUnderEveryKill)
{
    const testsupport::ScopedEnvironmentVariable linksFail{"TARNWICK_LINKS_UNSUPPORTED", "1"};
    expectWholeAfterEveryKill<WebsiteIconCrash>();
    expectWholeAfterEveryKill<BundleIdentifierCrash>();
}

// Each install killed, then the launch's recovery of it killed, then a clean launch.
template <typename Crash>
void expectInstallWholeAfterTwoKills(const std::string& operation)
{
    tests::expectWholeAfterTwoKills(operation, [] { return std::make_unique<Crash>(); });
}

TEST(InterruptedInstallsTest, AnExtensionAddAndItsRecoveryKilledAnywhereAreNoneOrWholeAfterTheNextLaunch)
{
    expectInstallWholeAfterTwoKills<ExtensionAddCrash>("extension add");
}

TEST(InterruptedInstallsTest, AnExtensionRemovalAndItsRecoveryKilledAnywhereLeaveTheExtensionOrNone)
{
    expectInstallWholeAfterTwoKills<ExtensionRemovalCrash>("extension removal");
}

TEST(InterruptedInstallsTest, ABundleIdentifierMoveAndItsRecoveryKilledAnywhereKeepTheAppAndItsWidgetInOneAppGroup)
{
    expectInstallWholeAfterTwoKills<BundleIdentifierCrash>("bundle identifier");
}

TEST(InterruptedInstallsTest, AnAppIconInstallAndItsRecoveryKilledAnywhereLeaveTheOldSetOrTheNew)
{
    expectInstallWholeAfterTwoKills<AppIconCrash>("app icon");
}

TEST(InterruptedInstallsTest, AWebsiteIconInstallAndItsRecoveryKilledAnywhereLeaveTheOldIconsOrTheNew)
{
    expectInstallWholeAfterTwoKills<WebsiteIconCrash>("website icon");
}

} // namespace
} // namespace vosk::testing
