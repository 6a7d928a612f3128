/*
 * Checks when the column for a linked file offers its button for opening the file in the files
 * pane. The helpers write a real file, build a scope with a project folder and a scratch folder,
 * and make the column with an action that records the file it is asked to open. The test varies
 * the file's place and the project flag, then clicks the one button offered.
 */
#include "Screens/Workspace/WorkspaceLinkedColumn.h"

#include "Screens/Artifacts/ArtifactChats.h"
#include "Screens/ChatFileLinks/OpenInFilesButton.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_linked_column_tests {
namespace {

class WorkspaceLinkedColumnTest : public testing::ArtifactChats {
protected:
    // Writes the file first, because the canonical path of a missing file is empty.
    ChatFileTarget fileTarget(const QString& root, const QString& file)
    {
        const QString path = environment.temp.writeFile(root + u'/' + file, "let x = 1\n");
        return {QDir(environment.temp.filePath(root)).canonicalPath(), QFileInfo(path).canonicalFilePath(), false};
    }
    duzudevi::AgentScope scope()
    {
        return duzudevi::AgentScope(environment.temp.makeFolder("projects/shop"), {}, environment.temp.makeFolder("scratch"),
                                    false);
    }
    // The caller owns the view although it is made with the window as parent. Only the
    // open-in-files action records; the other two do nothing.
    std::unique_ptr<ChatLinkedColumnView> make(ChatLinkedColumn column, bool hasProject)
    {
        WorkspaceLinkedColumn::Actions actions{[this](const ChatFileTarget& target) { openedInFiles.append(target.url); },
                                               [](const QString&) {}, [] {}};
        std::unique_ptr<ChatLinkedColumnView> view(
            WorkspaceLinkedColumn::make(std::move(column), hasProject, scope(), std::move(actions), services(), &window));
        view->resize(500, 600);
        window.show();
        return view;
    }

    QStringList openedInFiles;
};

TEST_F(WorkspaceLinkedColumnTest, OffersOpenInFilesForAProjectFileButNotForTheScratchpadOrWithoutAProject)
{
    const ChatFileTarget app = fileTarget("projects/shop", "app.js");
    const ChatFileTarget note = fileTarget("scratch", "note.md");

    // This file fails by its place alone, as the project flag is true; the next line keeps a
    // project file and drops the flag instead.
    EXPECT_EQ(make(ChatLinkedColumn::file(note), true)->openInFilesButton(), nullptr);
    EXPECT_EQ(make(ChatLinkedColumn::file(app), false)->openInFilesButton(), nullptr);
    const std::unique_ptr<ChatLinkedColumnView> offered = make(ChatLinkedColumn::file(app), true);
    ASSERT_NE(offered->openInFilesButton(), nullptr);
    offered->openInFilesButton()->click();
    EXPECT_EQ(openedInFiles, QStringList{app.url});
}

} // namespace
} // namespace vosk::workspace_linked_column_tests
