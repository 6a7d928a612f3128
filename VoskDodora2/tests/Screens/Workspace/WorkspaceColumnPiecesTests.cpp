/*
 * Opens side columns in a shown workspace widget and checks that the state and the widget in the
 * column's place agree. The fixture fills the pieces, builds the workspace from them around one
 * project chat, and takes it down before the projects it stands on. The tests give their orders
 * through the workspace's columns object or its state, then wait for the content widget, which may
 * come later than the state. One test hands the place from a linked file to the changes and then
 * the roadmap; the other keeps one roadmap column open and brings it to a distant item.
 */
#include "Screens/Workspace/WorkspaceColumnPieces.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Support/RoadmapFiles.h"

#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Screens/LinkedColumn/ChatLinkedColumnView.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChangesColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceRoadmapColumn.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Support/ChatsAndProjects.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_column_pieces_tests {
namespace {

using testsupport::waitUntil;

// A project's chat in a workspace wide enough for a side column, with the
// columns of this part only.
class WorkspaceColumnPiecesTest : public ::testing::Test {
protected:
    // The project is found before the chat is made, because the chat is created under its id, and
    // the pieces are installed before the workspace is constructed with them.
    WorkspaceColumnPiecesTest()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        WorkspaceColumnPieces::install(pieces);
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{}, pieces);
        workspace->resize(1200, 800);
        workspace->show();
        QCoreApplication::processEvents();
    }
    // The workspace goes first, since it was built on a reference to the projects manager. Then
    // the pool is drained and events run once more, so that background work and what it posted
    // finish while the chat and projects still exist.
    ~WorkspaceColumnPiecesTest() override
    {
        workspace.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    // Returns null when nothing, or a column of another type, stands there. A timeout is a
    // non-fatal failure here, so callers check the pointer with ASSERT_NE before they use it.
    template<typename Content>
    Content* shownColumn()
    {
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<Content*>(workspace->sideColumnContent()) != nullptr; }));
        return qobject_cast<Content*>(workspace->sideColumnContent());
    }
    WorkspaceColumns& columns() { return WorkspaceRoadmapSurface::of(*workspace).columns(); }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    WorkspacePieces pieces;
    std::unique_ptr<ProjectWorkspaceView> workspace;
};

TEST_F(WorkspaceColumnPiecesTest, ALinkTheChangesAndTheRoadmapTakeTheSideColumnInTurnAndCloseThroughTheirOwnControls)
{
    ASSERT_TRUE(workspace->state().isSideBySide());
    // The file is named relative to the temp folder, so the project's absolute path is turned into
    // a relative one first.
    const QString path = environment.temp.writeFile(
        QDir(environment.temp.path()).relativeFilePath(project->path()) + QStringLiteral("/notes.txt"), "hello\n");
    // Built after the file is written, because canonicalFilePath gives an empty string for a file
    // that does not exist.
    const ChatFileTarget notes{QDir(project->path()).canonicalPath(), QFileInfo(path).canonicalFilePath(), false};

    ASSERT_TRUE(columns().openLinkAsColumn(notes));
    ChatLinkedColumnView* linked = shownColumn<ChatLinkedColumnView>();
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(linked->openInFilesButton(), nullptr) << "a file of the project's own folder";
    linked->openInFilesButton()->click();
    EXPECT_EQ(workspace->state().linkedColumn(), std::nullopt);
    EXPECT_EQ(workspace->state().linkedFileForFiles(), notes);

    columns().showChangesColumn();
    WorkspaceChangesColumn* changes = shownColumn<WorkspaceChangesColumn>();
    ASSERT_NE(changes, nullptr);

    // The changes column is still open at this point, so presenting the roadmap has to withdraw
    // it; the test does not close it itself.
    columns().presentRoadmapColumn();
    WorkspaceRoadmapColumn* roadmap = shownColumn<WorkspaceRoadmapColumn>();
    ASSERT_NE(roadmap, nullptr);
    EXPECT_FALSE(workspace->state().isChangesColumnPresented());
    roadmap->closeButton()->click();
    EXPECT_FALSE(workspace->state().isRoadmapColumnPresented());
    // The flag is down right after the click, but the widget is waited for, as it may leave later.
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

TEST_F(WorkspaceColumnPiecesTest, TheOpenRoadmapColumnComesToEachItemItIsOpenedAt)
{
    std::vector<RoadmapItem> items;
    // Forty steps make the list long enough that the last one starts without a card; with a
    // handful, item-40's absence below would not hold.
    for (int number = 1; number <= 40; ++number)
        items.push_back(tests::roadmapTicket(QStringLiteral("item-%1").arg(number), QStringLiteral("Step %1").arg(number)));
    tests::writeProjectRoadmap(project->path(), tests::roadmapOf(items));
    ProjectRoadmapModel& model = ProjectRoadmapModel::shared(project->path());
    model.reload();
    // Waits for the count and for the end of the reload, so that the column opens on the finished
    // roadmap and not halfway through a load.
    ASSERT_TRUE(waitUntil([&] { return model.roadmap().items.size() == 40 && !model.isReloading(); }));

    columns().presentRoadmapColumn();
    WorkspaceRoadmapColumn* column = shownColumn<WorkspaceRoadmapColumn>();
    ASSERT_NE(column, nullptr);
    auto* canvas = qobject_cast<ProjectRoadmapView*>(column->roadmapView());
    ASSERT_NE(canvas, nullptr);
    // Without this check the later wait would prove nothing: the card could have been there before
    // the highlight.
    ASSERT_EQ(canvas->card(QStringLiteral("item-40")), nullptr) << "far from the view at first";

    // The highlight is set on the state while the column is already open, so the open view has to
    // react to the change.
    workspace->state().setHighlightedRoadmapItemID(QStringLiteral("item-40"));
    EXPECT_TRUE(waitUntil([&] { return canvas->card(QStringLiteral("item-40")) != nullptr; }));
    EXPECT_EQ(workspace->sideColumnContent(), column) << "the same column, brought to the item";
}

} // namespace
} // namespace vosk::workspace_column_pieces_tests
