/*
 * Checks a picker that lists repositories in a menu, blocks those a running chat can reach, and
 * opens a branches sheet for the chosen one. The tests put projects and chats into shared stores,
 * then look at the picker's static functions or at a live picker, which has to follow changes made
 * after it was built. A chat needs its project's id, so the project is added before the chat
 * starts. The registry of running chats is shared by the process, so the fixture clears it after
 * each test.
 */
#include "Screens/Repositories/ScopeBranchButton.h"

#include "Storage/ChatModel.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Projects/ProjectModel.h"
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"
#include "Core/Repositories/ProjectBranchState.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "Support/ChatsAndProjects.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::waitUntil;

QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

QList<bool> menuEnabled(const QMenu* menu)
{
    QList<bool> enabled;
    for (const QAction* action : menu->actions())
        enabled.append(action->isEnabled());
    return enabled;
}

QStringList imagesOf(const std::vector<ScopeBranchButton::Row>& rows)
{
    QStringList images;
    for (const auto& row : rows)
        images.append(row.image);
    return images;
}

// Folders under p/: the project "app" with a repository inside it, and
// "app2" beside it, whose name begins with the project's.
class ScopeBranchButtonTest : public RepositoryModelTest {
protected:
    // Member initialisers run before this body, so the locations and the repositories on disk
    // exist by the time the projects open.
    ScopeBranchButtonTest() { projects = tests::openChatsAndGardenProject(environment, locations, true); }

    ~ScopeBranchButtonTest() override
    {
        // Covers chats a test left running: the registry outlives the fixture, so one left there
        // would still count as running in the next test.
        for (const QString& chat : runningChats)
            RunningChats::shared().setRunning(chat, false);
        tests::closeChatsAndProjects(projects);
    }

    void SetUp() override
    {
        bar.resize(600, 400);
        bar.show();
    }

    static ScopedRepository own(const QString& folder)
    {
        // The fields are the path within the scope, the folder, the folder of the owning project,
        // and the key the owner's run configuration uses for it. A project's own repository has
        // "." for both path and key.
        return {QStringLiteral("."), folder, folder, QStringLiteral(".")};
    }
    // A repository of a project the list's project uses.
    static ScopedRepository used(const QString& folder)
    {
        // For p/app2 the path is "../app2" while the key stays ".", because app2 is its own owner.
        return {"../" + QFileInfo(folder).fileName(), folder, folder, QStringLiteral(".")};
    }
    static ScopedRepository inside(const QString& owner, const QString& name)
    {
        return {name, owner + u'/' + name, owner, name};
    }

    QString startChat(const std::optional<QString>& projectID)
    {
        const QString chat = duzudevi::ChatStore::shared().createThread(projectID, "Chat")->thread().id;
        RunningChats::shared().setRunning(chat, true);
        runningChats.append(chat);
        return chat;
    }
    void stopChats()
    {
        // std::exchange empties the member before the loop, so the destructor has nothing left to
        // stop.
        for (const QString& chat : std::exchange(runningChats, {}))
            RunningChats::shared().setRunning(chat, false);
    }

    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QStringList runningChats;
    QString app = repository("p/app");
    QString sub = repository("p/app/sub");
    QString app2 = repository("p/app2");
    QWidget bar;
};

TEST_F(ScopeBranchButtonTest, ARunningChatReachesItsProjectFoldersAndWhatLiesInsideThem)
{
    startChat(projects->addProject(app)->id());
    const ScopedRepository root = own(app);
    const ScopedRepository inner = inside(app, "sub");
    const ScopedRepository beside = used(app2);
    // A list is busy when no repository in it is free, so a free app2 is enough to make {root,
    // beside} false, and the empty list counts as busy. Comparing folders as bare prefixes would
    // catch app2 too, since "p/app2" begins with "p/app".
    const struct {
        std::vector<ScopedRepository> repositories;
        bool allBusy;
    } cases[] = {
        {{root}, true},
        {{inner}, true},
        {{root, inner}, true},
        {{beside}, false},
        {{root, beside}, false},
        {{}, true},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ScopeBranchButton::allRepositoriesBusy(example.repositories), example.allBusy)
            << example.repositories.size() << " repositories";

    const auto rows = ScopeBranchButton::rows({root, inner, beside}, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].isEnabled);
    EXPECT_FALSE(rows[1].isEnabled);
    EXPECT_TRUE(rows[2].isEnabled);

    stopChats();
    EXPECT_FALSE(ScopeBranchButton::allRepositoriesBusy({root}));
}

TEST_F(ScopeBranchButtonTest, AChatWhoseScopeHasNoRootReachesNothing)
{
    // Loose has no folder of its own but uses app. A chat in Loose must not block app, even though
    // app is listed as used there.
    const std::shared_ptr<duzudevi::ProjectModel> used = projects->addProject(app);
    auto folderless = std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Loose"), QString());
    folderless->setUsedProjectIDs({used->id()});
    auto all = projects->projects();
    all.push_back(folderless);
    projects->setProjects(all);
    ASSERT_EQ(projects->scope(folderless->id()).root(), std::nullopt);
    startChat(folderless->id());
    startChat(std::nullopt);

    EXPECT_FALSE(ScopeBranchButton::allRepositoriesBusy({own(app)}));
    EXPECT_TRUE(ScopeBranchButton::rows({own(app), inside(app, "sub")}, {})[1].isEnabled);
}

TEST_F(ScopeBranchButtonTest, TypesComeFromEachOwnersRunConfigurationByTheRepositorysKeyThere)
{
    RunConfigurationStore::setRepoType(RepoType::game, ".", app);
    RunConfigurationStore::setRepoType(RepoType::webApp, "sub", app);
    // Must not show up anywhere: app's "sub" has its own entry, and app2 is looked up under ".",
    // not "sub".
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "sub", app2);
    const std::vector<ScopedRepository> repositories{own(app), inside(app, "sub"), used(app2)};

    // The map is keyed by the path within the scope. It has no entry for app2, which therefore
    // falls back to "repo_icon".
    const QMap<QString, RepoType> types = ScopeBranchButton::loadRepoTypes(repositories);
    EXPECT_EQ(types, (QMap<QString, RepoType>{{".", RepoType::game}, {"sub", RepoType::webApp}}));
    const auto rows = ScopeBranchButton::rows(repositories, types);
    EXPECT_EQ(imagesOf(rows), (QStringList{"gamecontroller", "globe", "repo_icon"}));
    EXPECT_EQ(rows[0].title, QStringLiteral("app"));
    EXPECT_EQ(rows[2].title, QStringLiteral("app2"));
}

TEST_F(ScopeBranchButtonTest, IconsFollowARunConfigurationWrittenWhileThePickerShows)
{
    ScopeBranchButton picker({own(app), used(app2)}, &bar);
    picker.show();
    EXPECT_EQ(imagesOf(picker.shownRows()), (QStringList{"repo_icon", "repo_icon"}));

    // The picker may notice the write only later, so the test waits for the type. It arrives under
    // the scope path "../app2", not under the key "." it was stored with.
    RunConfigurationStore::setRepoType(RepoType::game, ".", app2);
    ASSERT_TRUE(waitUntil([&] { return picker.repoTypes().contains("../app2"); }));
    EXPECT_EQ(imagesOf(picker.shownRows()), (QStringList{"repo_icon", "gamecontroller"}));

    picker.setRepositories({inside(app, "sub")});
    EXPECT_TRUE(picker.repoTypes().isEmpty());
    EXPECT_EQ(imagesOf(picker.shownRows()), QStringList{"repo_icon"});
}

TEST_F(ScopeBranchButtonTest, TheMenuKeepsTheGivenOrderAndWaitsOnlyWhereAChatWorks)
{
    ScopeBranchButton picker({used(app2), inside(app, "sub")}, &bar);
    picker.show();
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Branches"));
    EXPECT_EQ(menuTexts(picker.repositoryMenu()), (QStringList{"Select Repository", "app2", "sub"}));
    // The heading is a separator, so repository n of the list, counted from zero, is action n + 1.
    // A separator counts as enabled, hence the leading true in the lists of enabled states.
    EXPECT_TRUE(picker.repositoryMenu()->actions()[0]->isSeparator());
    EXPECT_EQ(menuEnabled(picker.repositoryMenu()), (QList<bool>{true, true, true}));

    // The chat reaches sub but not app2. One free repository keeps the picker itself usable, and
    // the menu has to show this without a wait.
    startChat(projects->addProject(app)->id());
    EXPECT_EQ(menuEnabled(picker.repositoryMenu()), (QList<bool>{true, true, false}));
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_EQ(picker.accessibleDescription(), QStringLiteral("Choose a repository to view its branches and commits"));

    picker.setRepositories({own(app), inside(app, "sub")});
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.accessibleDescription(), QStringLiteral("Available when the agent finishes"));

    stopChats();
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_EQ(menuEnabled(picker.repositoryMenu()), (QList<bool>{true, true, true}));
}

TEST_F(ScopeBranchButtonTest, WithoutRepositoriesThePickerIsDisabledAndSaysSo)
{
    // An empty list disables the picker although no chat is running, and a disabled placeholder
    // takes the place of the repositories.
    ScopeBranchButton picker({}, &bar);
    picker.show();
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(menuTexts(picker.repositoryMenu()), (QStringList{"Select Repository", "No repositories available"}));
    EXPECT_EQ(menuEnabled(picker.repositoryMenu()), (QList<bool>{true, false}));
}

TEST_F(ScopeBranchButtonTest, ChoosingARepositoryOpensItsSheetUntilClosed)
{
    ScopeBranchButton picker({used(app2), own(app)}, &bar);
    picker.show();
    // Action 2 is the second repository, app, since action 0 is the heading.
    picker.repositoryMenu()->actions()[2]->trigger();
    QPointer<ScopeRepositoryBranchesSheet> sheet = picker.repositorySheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->repositoryURL(), app);
    EXPECT_FALSE(sheet->isLocked());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(picker.selectedRepository());
    EXPECT_EQ(picker.selectedRepository()->url, app);
    // The state gets the folders of both listed repositories, in list order, not just that of the
    // chosen one.
    EXPECT_EQ(sheet->state()->projectFolders(), (QStringList{app2, app}));

    // The lock follows a chat that starts meanwhile.
    startChat(projects->addProject(app)->id());
    EXPECT_TRUE(sheet->isLocked());

    // Rejecting clears the selection at once, while the sheet object lives on until its deferred
    // delete is handled.
    sheet->reject();
    EXPECT_EQ(picker.selectedRepository(), std::nullopt);
    EXPECT_EQ(picker.repositorySheet(), nullptr);

    // Chosen again once the chat stopped, before the closed sheet is
    // deleted: a new sheet with a new state.
    stopChats();
    picker.repositoryMenu()->actions()[2]->trigger();
    QPointer<ScopeRepositoryBranchesSheet> again = picker.repositorySheet();
    ASSERT_TRUE(again);
    EXPECT_NE(again, sheet);
    EXPECT_NE(again->state(), sheet->state());
    again->reject();
    // No event loop is running to handle the deferred deletes, so they are delivered by hand; both
    // pointers then turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(again);
}

} // namespace
} // namespace vosk::testing
