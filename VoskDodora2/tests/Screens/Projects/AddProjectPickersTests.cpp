/*
 * Runs the add-project pickers with a scripted file picker and real folders, then checks the menu
 * that offers every way to add a project. A flow asks what to add, asks where to put it unless a
 * remembered folder still exists, copies, and calls back once however it ends. Answers must be
 * given in the order the questions come, and a copy is waited for through the event loop.
 */
#include "AddProjectFixture.h"

#include "Screens/Projects/AddProjectMenu.h"
#include "Screens/Projects/AddProjectPickers.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace vosk::testing {
namespace {

class AddProjectPickersTest : public AddProjectFixture {
protected:
    void SetUp() override { window->show(); }

    // Runs the flow; how often it said it was done is counted in `done`.
    void run(AddProjectPicker flow) { pickers.run(flow, [this] { ++done; }); }

    // Creates the folder under Desk, away from the places projects are copied to.
    QString pickedFolder(const QString& name) { return environment.temp.makeFolder(QStringLiteral("Desk/") + name); }

    // Built after the fixture's projects, picker and window, and destroyed before the fixture
    // deletes them.
    AddProjectPickers pickers{projects.get(), picker, window};
    int done = 0;
};

} // namespace

TEST_F(AddProjectPickersTest, WithoutARememberedFolderThePlaceIsAskedAndACancelCopiesNothing)
{
    const QString orchard = pickedFolder(QStringLiteral("Orchard"));
    run(AddProjectPicker::folders);
    ASSERT_EQ(picker->asked().size(), 1);
    EXPECT_EQ(picker->asked()[0].selection, ProjectFilePicker::Selection::oneFolder);
    picker->answer({orchard});
    ASSERT_TRUE(picker->isAsking()) << "the place is asked for";
    EXPECT_EQ(done, 0);
    // An empty answer is a cancel. The flow still reports its end, so a caller waiting for it is
    // released.
    picker->answer({});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(pickers.isRunning());
    EXPECT_FALSE(projects->projectNamed(QStringLiteral("Orchard")));
    EXPECT_FALSE(shownAlert());
}

TEST_F(AddProjectPickersTest, AChosenPlaceIsRememberedAndAskedAgainOnlyOnceItIsGone)
{
    const QString place = environment.temp.makeFolder(QStringLiteral("Code"));
    run(AddProjectPicker::folders);
    picker->answer({pickedFolder(QStringLiteral("Orchard"))});
    picker->answer({place});
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    EXPECT_TRUE(QFileInfo(place + QStringLiteral("/Orchard")).isDir());
    EXPECT_TRUE(projects->projectNamed(QStringLiteral("Orchard")));

    run(AddProjectPicker::files);
    EXPECT_EQ(picker->asked().last().selection, ProjectFilePicker::Selection::files);
    // The Desk folder exists because Orchard was made in it above; opening a file for writing
    // would not create it.
    const QString plan = environment.temp.filePath(QStringLiteral("Desk/plan.md"));
    QFile file(plan);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    picker->answer({plan});
    EXPECT_FALSE(picker->isAsking()) << "the remembered place is used without asking";
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    // A picked file gets a project folder named after it without its ending: plan.md becomes
    // plan/plan.md.
    EXPECT_TRUE(QFileInfo(place + QStringLiteral("/plan/plan.md")).isFile());

    // The path stays remembered but leads nowhere now, so the flow has to check that the folder
    // exists each time.
    ASSERT_TRUE(QDir(place).removeRecursively());
    run(AddProjectPicker::folders);
    picker->answer({pickedFolder(QStringLiteral("Meadow"))});
    EXPECT_TRUE(picker->isAsking()) << "the remembered place is gone, so it is asked again";
    picker->answer({});
    EXPECT_EQ(done, 3);
}

TEST_F(AddProjectPickersTest, AFailedCopyShowsTheAlertAndTheFlowStillEnds)
{
    const QString place = rememberedFolder(QStringLiteral("Code"));
    run(AddProjectPicker::folders);
    // The environment's own app folder, which also holds the user's projects, is refused as a
    // project.
    picker->answer({environment.temp.filePath(QStringLiteral("app"))});
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    QMessageBox* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Could Not Add Project"));
    // The refusal leaves nothing half copied in the remembered place.
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    const auto failed = events(QStringLiteral("project_create_failed"));
    ASSERT_EQ(failed.size(), 1);
    // Folders and files count as one method in analytics, so a refused folder also says "files".
    EXPECT_EQ(failed[0].properties.value("method").toString(), QStringLiteral("files"));
    // The alert search looks through every top-level window, so one left open could be found by a
    // later test.
    alert->close();
}

TEST(AddProjectMenuTests, TheMenuOffersEveryWayInOrderAndReportsThePick)
{
    QStringList titles;
    // The bar marks an entry that starts a section, so one string checks titles, order and
    // grouping together.
    for (const AddProjectMenu::Entry& entry : AddProjectMenu::entries())
        titles.append((entry.startsSection ? QStringLiteral("| ") : QString()) + entry.title);
    EXPECT_EQ(titles.join(u','), QStringLiteral("| iOS App,Game,| GitHub Repos,| Create Empty Repository…,"
                                                "Create Empty Folder…,| Clone from URL…,Open Folder…,Add Folder…,"
                                                "Add Files…"));
    AddProjectMenu menu;
    EXPECT_EQ(menu.title(), QStringLiteral("Add Project"));
    QSignalSpy picked(&menu, &AddProjectMenu::picked);
    const QString picks[] = {"Game", "GitHub Repos", "Create Empty Repository…", "Create Empty Folder…",
        "Clone from URL…", "Open Folder…", "Add Folder…", "Add Files…"};
    // Matched to the picks by index. The last two are alike, as adding a folder and adding files
    // report the same option.
    const QVariantMap properties[] = {{{"option", "template"}, {"template", "game"}}, {{"option", "github_repos"}},
        {{"option", "empty_repository"}}, {{"option", "empty_folder"}}, {{"option", "clone_url"}},
        {{"option", "open_folder"}}, {{"option", "files"}}, {{"option", "files"}}};
    for (const QString& title : picks) {
        QAction* action = menu.action(title);
        ASSERT_TRUE(action) << title.toStdString();
        action->trigger();
    }
    ASSERT_EQ(picked.count(), 8);
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(picked.at(index).at(0).value<AddProjectChoice>().analyticsProperties(), properties[index])
            << picks[index].toStdString();
    // Index 6 is "Add Folder…". Its analytics cannot tell it from "Add Files…", so the choice
    // itself is compared.
    EXPECT_EQ(picked.at(6).at(0).value<AddProjectChoice>(), AddProjectChoice::fromPicker(AddProjectPicker::folders));
}

} // namespace vosk::testing
