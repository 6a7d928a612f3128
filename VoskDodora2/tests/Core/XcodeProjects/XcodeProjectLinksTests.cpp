/*
 * Puts symbolic links and climbing paths into a repository and checks that opening, saving,
 * Info.plist writing and icon handling refuse them. The fixture writes two complete template
 * projects side by side, Shop as the repository and Other as the place outside. A test swaps a
 * part of Shop for a link, or stores a name that climbs out, then runs a tool and looks at its
 * answer. Where a tool could have written, the outside file's bytes are compared too. The targets
 * are real and usable, so a refusal can't come from a missing file.
 */
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Core/XcodeProjects/InfoPlistAccess.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

// A repository's files may carry links and paths that lead out of it; the
// Xcode project tools and the icon lookup never read or write through them.

namespace vosk {
namespace {

namespace Manager = XcodeProjectManager;

// Relative to the temporary root and not to the repository, hence the first "Shop/"; it has to go
// through environment.temp to become a real path.
const QString iconSet = QStringLiteral("Shop/Shop/Assets.xcassets/AppIcon.appiconset");

// The template project "Shop" in the repository "Shop", and a folder "Other" beside it with a project of its own.
class XcodeProjectLinksTest : public ::testing::Test {
protected:
    XcodeProjectLinksTest()
    {
        folder = environment.temp.makeFolder("Shop");
        // Template paths are relative to the project's own folder, so the repository's name is put
        // in front.
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("Shop/" + file.path, file.data);
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Other"))
            environment.temp.writeFile("Other/" + file.path, file.data);
        // Taken before any test runs, as the measure of whether a save reached Other's project.
        otherProjectFile = environment.temp.readFile("Other/Other.xcodeproj/project.pbxproj");
    }

    // QFile::link does not replace an existing entry, so whatever stands at linkPath must be
    // removed first. A failed ASSERT leaves only this helper; the test goes on with the failure
    // recorded.
    void link(const QString& target, const QString& linkPath) const
    {
        ASSERT_TRUE(QFile::link(environment.temp.filePath(target), environment.temp.filePath(linkPath)));
    }

    // Takes away a folder with all it holds. removeRecursively also succeeds when nothing is
    // there, so for a plain file the callers run QFile::remove first and this then only makes the
    // link.
    void replaceWithLink(const QString& target, const QString& linkPath) const
    {
        ASSERT_TRUE(QDir(environment.temp.filePath(linkPath)).removeRecursively());
        link(target, linkPath);
    }

    // Gives the message of an XcodeProjectError, or "no failure" when nothing was thrown, so a
    // missing refusal shows up as a readable mismatch. Other exceptions pass through and fail the
    // test.
    static std::string failureOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const XcodeProjectError& error) {
            return error.message().toStdString();
        }
        return "no failure";
    }

    // Stores the name in the project file on disk, where the icon functions, which take only a
    // folder, will read it.
    void setIconName(const QString& value)
    {
        OpenedXcodeProject project = Manager::open(folder);
        PbxProject& file = project.file;
        Manager::setBuildSetting(file, *Manager::appTarget(file), "ASSETCATALOG_COMPILER_APPICON_NAME", value);
        Manager::save(project);
    }

    tests::ScopedProjectsEnvironment environment;
    QString folder;
    QByteArray otherProjectFile;
};

TEST_F(XcodeProjectLinksTest, ALinkedBundleIsNeitherListedNorReadNorWritten)
{
    ASSERT_TRUE(QDir(folder + "/Shop.xcodeproj").removeRecursively());
    link("Other/Other.xcodeproj", "Shop/Shop.xcodeproj");
    // The probes pass over the linked bundle without an error, while opening it has to fail with a
    // message that names the link.
    EXPECT_EQ(RepositoryProbe::xcodeProjectsIn(folder), QStringList());
    EXPECT_EQ(RepositoryProbe::xcodeProjectIn(folder), std::nullopt);
    EXPECT_EQ(failureOf([&] { Manager::open(folder); }),
              ("Failed to save project: " + folder
               + "/Shop.xcodeproj is a symbolic link, which the project tools do not follow")
                  .toStdString());

    // A folder one level down that is a link leads out too.
    const QString outer = environment.temp.makeFolder("Outer");
    // Outer holds nothing but this link, and Other.xcodeproj lies directly behind it, so a search
    // that followed links would find a project here.
    link("Other", "Outer/App");
    EXPECT_EQ(RepositoryProbe::xcodeProjectIn(outer), std::nullopt);
}

TEST_F(XcodeProjectLinksTest, ALinkedProjectFileIsNotRead)
{
    // The bundle stays a real folder and only the file in it is a link, so a check of the bundle
    // alone would not notice.
    QFile::remove(folder + "/Shop.xcodeproj/project.pbxproj");
    link("Other/Other.xcodeproj/project.pbxproj", "Shop/Shop.xcodeproj/project.pbxproj");
    EXPECT_EQ(RepositoryProbe::xcodeProjectsIn(folder), QStringList());
    EXPECT_EQ(failureOf([&] { Manager::open(folder); }),
              ("Failed to save project: " + folder + "/Shop.xcodeproj/project.pbxproj is a symbolic link, which the project tools do not follow")
                  .toStdString());
}

TEST_F(XcodeProjectLinksTest, ASaveAfterTheBundleWasSwappedForALinkIsRefused)
{
    const struct {
        const char* name;
        QString swapped;
        QString target;
    } cases[] = {
        {"the bundle", "Shop/Shop.xcodeproj", "Other/Other.xcodeproj"},
        {"the project file", "Shop/Shop.xcodeproj/project.pbxproj", "Other/Other.xcodeproj/project.pbxproj"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Opened while everything is still genuine. The swap comes between open and save, so save
        // cannot rely on what open found and has to look again.
        const OpenedXcodeProject project = Manager::open(folder);
        const QByteArray own = environment.temp.readFile("Shop/Shop.xcodeproj/project.pbxproj");
        // Removes the project file in the second case. On the bundle, a folder, it does nothing,
        // and replaceWithLink removes that instead.
        QFile::remove(environment.temp.filePath(each.swapped));
        replaceWithLink(each.target, each.swapped);
        const std::string failure = failureOf([&] { Manager::save(project); });
        EXPECT_TRUE(QString::fromStdString(failure).contains("symbolic link")) << failure;
        EXPECT_EQ(environment.temp.readFile("Other/Other.xcodeproj/project.pbxproj"), otherProjectFile);
        // Put the repository's own project back for the next case.
        QFile::remove(environment.temp.filePath(each.swapped));
        // The link has to be gone before this write; otherwise the restored text would go through
        // it into Other's project.
        environment.temp.writeFile("Shop/Shop.xcodeproj/project.pbxproj", own);
    }
}

TEST_F(XcodeProjectLinksTest, AnInfoPlistThatIsALinkIsNotWrittenThrough)
{
    const QByteArray theirs = environment.temp.readFile("Other/Other/Info.plist");
    QFile::remove(folder + "/Shop/Info.plist");
    link("Other/Other/Info.plist", "Shop/Shop/Info.plist");
    const std::string failure
        = failureOf([&] { Manager::setInfoPlistFileValue(folder + "/Shop/Info.plist", "CFBundleVersion", "7", folder); });
    // Only the end is compared, because the message starts with a path in the temporary folder.
    EXPECT_TRUE(QString::fromStdString(failure).endsWith("Info.plist is a symbolic link, which is not written through"))
        << failure;
    EXPECT_EQ(environment.temp.readFile("Other/Other/Info.plist"), theirs);
}

TEST_F(XcodeProjectLinksTest, AnIconNameThatLeavesTheCatalogIsNoName)
{
    environment.temp.writeFile("Secret.appiconset/Contents.json",
                               R"({"images": [{"filename": "s.png", "size": "1024x1024"}]})");
    // A real image makes the outside set complete, so a lookup that climbed to it would succeed.
    QImage secret(8, 8, QImage::Format_RGB32);
    secret.fill(Qt::blue);
    ASSERT_TRUE(secret.save(environment.temp.filePath("Secret.appiconset/s.png")));
    // From Shop/Shop/Assets.xcassets, "../../../Secret" climbs past Shop/Shop and Shop to the
    // temporary root, where Secret.appiconset lies. The second name is the same path in quotes and
    // with its suffix.
    for (const char* name : {"../../../Secret", "\"../../../Secret.appiconset\"", "/etc/Secret", "..", "."}) {
        SCOPED_TRACE(name);
        setIconName(name);
        EXPECT_EQ(Manager::appIconName(folder), std::nullopt);
        // With the name refused, the lookup falls back to the AppIcon set in the repository rather
        // than giving nothing.
        const std::optional<QString> set = Manager::findAppIconSet(folder, "Shop");
        EXPECT_EQ(set, folder + "/Shop/Assets.xcassets/AppIcon.appiconset");
    }
    // An app folder name that climbs out of the repository finds no set there either.
    environment.temp.writeFile("Outside/Assets.xcassets/AppIcon.appiconset/Contents.json", "{}");
    // Seen from the repository, "../Outside" is a real folder with a catalog in it, yet the app's
    // own set is found.
    EXPECT_EQ(Manager::findAppIconSet(folder, "../Outside"), folder + "/Shop/Assets.xcassets/AppIcon.appiconset");
}

TEST_F(XcodeProjectLinksTest, AnIconImageOutsideTheSetIsNeverReadOrShown)
{
    QImage outside(8, 8, QImage::Format_RGB32);
    outside.fill(Qt::green);
    ASSERT_TRUE(outside.save(environment.temp.filePath("outside.png")));
    // This image lies inside the repository but outside the icon set. The set lies two folders
    // below Shop/Shop, so "../../inside-the-app.png" reaches it, and four steps up reach
    // outside.png in the temporary root.
    ASSERT_TRUE(outside.save(environment.temp.filePath("Shop/Shop/inside-the-app.png")));
    link("outside.png", iconSet + "/linked.png");
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"a way up", R"({"images": [{"filename": "../../../../outside.png", "size": "1024x1024"}]})"},
        {"a way up inside the repository", R"({"images": [{"filename": "../../inside-the-app.png", "size": "1024x1024"}]})"},
        {"an absolute path", ("{\"images\": [{\"filename\": \"" + environment.temp.filePath("outside.png").toUtf8()
                              + "\", \"size\": \"1024x1024\"}]}")},
        {"a link in the set", R"({"images": [{"filename": "linked.png", "size": "1024x1024"}]})"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        environment.temp.writeFile(iconSet + "/Contents.json", each.contents);
        // The case inside the repository is refused like the others: an image has to lie in the
        // set itself, not merely in the repository.
        EXPECT_EQ(Manager::appIconFile(folder, "Shop"), std::nullopt);
        EXPECT_EQ(Manager::appIconImage(folder, "Shop", 64, false), std::nullopt);
    }
}

TEST_F(XcodeProjectLinksTest, ASetReachedThroughALinkIsNotUsedAndNotWritten)
{
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    const QString outsideSet = environment.temp.makeFolder("Elsewhere/AppIcon.appiconset");
    environment.temp.writeFile("Elsewhere/AppIcon.appiconset/Contents.json", "{}");
    // The link stands at a different level each time: the set, the catalog above it, or the file
    // within it. A check of just one level would miss the other two.
    const struct {
        const char* name;
        QString swapped;
        QString target;
    } cases[] = {
        {"the set", iconSet, "Elsewhere/AppIcon.appiconset"},
        {"the catalog", "Shop/Shop/Assets.xcassets", "Elsewhere"},
        {"the set's Contents.json", iconSet + "/Contents.json", "Elsewhere/AppIcon.appiconset/Contents.json"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QFile::remove(environment.temp.filePath(each.swapped));
        replaceWithLink(each.target, each.swapped);
        EXPECT_FALSE(Manager::installAppIcon(folder, "Shop", icon));
        // No image may have landed in the outside set, which held only Contents.json from the
        // start.
        EXPECT_EQ(QDir(outsideSet).entryList(QDir::Files), QStringList{"Contents.json"});
        EXPECT_EQ(environment.temp.readFile("Elsewhere/AppIcon.appiconset/Contents.json"), "{}");
        EXPECT_EQ(Manager::appIconFile(folder, "Shop"), std::nullopt);
        // Removes the link itself and leaves its target alone. The folders are then made again,
        // since the set or the whole catalog may have been the link, and a fresh Contents.json is
        // written for the next case.
        QFile::remove(environment.temp.filePath(each.swapped));
        QDir().mkpath(environment.temp.filePath(iconSet));
        environment.temp.writeFile(iconSet + "/Contents.json", "{}");
    }
}

} // namespace
} // namespace vosk
