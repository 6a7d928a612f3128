#include "Core/StepJournals/FileSetChange.h"
#include "Core/StepJournals/StepJournal.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "QStringPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace vosk::testing {
namespace {

struct Killed {};

// The template project "Shop" with the widget extension added.
class ExtensionProject {
public:
    ExtensionProject()
    {
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("work/Shop/" + file.path, file.data);
        XcodeProjectManager::addExtension(shop, AppExtensionType::widget, std::nullopt);
        widget = XcodeProjectManager::listExtensions(shop).front().targetName;
    }
    ~ExtensionProject() { StepJournal::setStepHookForTesting(nullptr); }

    // The extensions as the app reads them, and every file of the project
    // but the project file, hidden ones too.
    QString reading() const
    {
        QStringList found;
        for (const AppExtensionInfo& extension : XcodeProjectManager::listExtensions(shop))
            found.append(QStringLiteral("target ") + extension.targetName);
        QDirIterator walk(shop, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString name = QDir(shop).relativeFilePath(walk.next());
            if (name != QStringLiteral("Shop.xcodeproj/project.pbxproj"))
                found.append(name);
        }
        found.sort();
        return found.join(u'\n');
    }

    QString journals() const
    {
        return QDir(environment.temp.filePath("app/FileChanges")).entryList(QDir::Files | QDir::Hidden).join(u' ');
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString shop = environment.temp.filePath("work/Shop");
    QString widget;
};

} // namespace

// The removal is one change: killed after any of its steps, the launch
// leaves the extension listed with its files or gone with them, and the
// removal asked again ends whole (told so when it was made already).
TEST(ExtensionRemovalTest, ARemovalKilledAfterAnyStepLeavesTheExtensionWholeOrGoneAndARetryEndsWhole)
{
    struct Case {
        const char* step;
        bool removed;
    };
    for (const Case& example : {Case{"writing", false}, Case{"switching", true}, Case{"clearing", true}}) {
        SCOPED_TRACE(example.step);
        ExtensionProject fixture;
        const QString fixtureBefore = fixture.reading();
        ASSERT_TRUE(fixtureBefore.contains(fixture.widget + u'/')) << fixtureBefore.toStdString();
        StepJournal::setStepHookForTesting([step = QString::fromLatin1(example.step)](const QString&, const QString& reached) {
            if (reached == step)
                throw Killed();
        });
        EXPECT_THROW(XcodeProjectManager::removeExtension(fixture.shop, fixture.widget), Killed);
        StepJournal::setStepHookForTesting(nullptr);
        FileSetChange::finishInterrupted();
        const QString found = fixture.reading();
        EXPECT_EQ(found.contains(fixture.widget), !example.removed) << found.toStdString();
        if (!example.removed)
            EXPECT_EQ(found, fixtureBefore);
        EXPECT_FALSE(found.contains(QStringLiteral(".tarnwick-"))) << found.toStdString();
        EXPECT_EQ(fixture.journals(), QString());

        try {
            XcodeProjectManager::removeExtension(fixture.shop, fixture.widget);
            EXPECT_FALSE(example.removed) << "a removal made was made again";
        } catch (const XcodeProjectError& error) {
            EXPECT_TRUE(example.removed && error.kind() == XcodeProjectError::Kind::extensionNotFound)
                << error.message().toStdString();
        }
        EXPECT_FALSE(fixture.reading().contains(fixture.widget)) << fixture.reading().toStdString();
    }
}

// What an earlier version's removal killed between saving the project file
// and removing the files left (the target gone, its files still there) goes
// when the removal is asked again, and the widget can then be added again.
TEST(ExtensionRemovalTest, ARetryRemovesTheFilesAnEarlierTornRemovalLeft)
{
    ExtensionProject fixture;
    const QString folder = fixture.shop + u'/' + fixture.widget;
    QStringList names = QDir(folder).entryList(QDir::Files);
    std::map<QString, QByteArray> files;
    for (const QString& name : names) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        files[name] = file.readAll();
    }
    XcodeProjectManager::removeExtension(fixture.shop, fixture.widget);
    for (const auto& [name, bytes] : files)
        fixture.environment.temp.writeFile("work/Shop/" + fixture.widget + u'/' + name, bytes);
    ASSERT_TRUE(XcodeProjectManager::listExtensions(fixture.shop).empty());

    const QString message = XcodeProjectManager::removeExtension(fixture.shop, fixture.widget);
    EXPECT_TRUE(message.contains(QStringLiteral("removed now"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(fixture.journals(), QString());

    XcodeProjectManager::addExtension(fixture.shop, AppExtensionType::widget, std::nullopt);
    EXPECT_EQ(XcodeProjectManager::listExtensions(fixture.shop).size(), 1U);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), names);
}

// A folder of the extension's name that holds a file of someone else's is
// no leftover: the retry says the extension is not found and keeps it.
TEST(ExtensionRemovalTest, AFolderHoldingOtherFilesIsNoLeftover)
{
    ExtensionProject fixture;
    XcodeProjectManager::removeExtension(fixture.shop, fixture.widget);
    fixture.environment.temp.writeFile("work/Shop/" + fixture.widget + "/Notes.md", "mine");
    try {
        XcodeProjectManager::removeExtension(fixture.shop, fixture.widget);
        ADD_FAILURE() << "the removal succeeded";
    } catch (const XcodeProjectError& error) {
        EXPECT_EQ(error.kind(), XcodeProjectError::Kind::extensionNotFound);
    }
    EXPECT_EQ(fixture.environment.temp.readFile("work/Shop/" + fixture.widget + "/Notes.md"), "mine");
}

} // namespace vosk::testing
