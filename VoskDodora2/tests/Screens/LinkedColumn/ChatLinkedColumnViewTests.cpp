/*
 * Exercises the column shown beside a chat from outside: each test builds it around a file or an
 * artifacts list, then clicks its controls, emits the file view's signals or hands it another
 * column value. The host's side is three callbacks that record into the fixture, so a test can
 * tell what the column asked for from what it did itself. What is displayed is read back through
 * the navigation stack, its root view and that root's NavigationItem. Artifact lists load
 * asynchronously, so those tests wait for loading before they touch rows.
 */
#include "Screens/LinkedColumn/ChatLinkedColumnView.h"

#include "Screens/Artifacts/ArtifactOpenChatButton.h"
#include "Screens/Artifacts/ArtifactRow.h"
#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileTextView.h"

#include "Screens/Artifacts/ArtifactChats.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace vosk::testing {
namespace {

// A column beside a chat, with the host's actions recorded.
class ChatLinkedColumnViewTest : public ArtifactChats {
protected:
    // Builds a target for a file that really exists. The file is written before the paths are
    // resolved, because QDir and QFileInfo return an empty canonical path for something missing.
    // Both paths are canonical, so a temporary folder reached through a symbolic link still
    // compares equal to what the view reports.
    ChatFileTarget fileTarget(const QString& root, const QString& file)
    {
        const QString path = environment.temp.writeFile(root + u'/' + file, "let x = 1\n");
        return {QDir(environment.temp.filePath(root)).canonicalPath(), QFileInfo(path).canonicalFilePath(), false};
    }
    // Makes a column wired to the recording callbacks. The caller owns it through the unique_ptr,
    // while the fixture's window is passed as its last argument; the pointer is a local of the
    // test, so the column goes before the window does.
    std::unique_ptr<ChatLinkedColumnView> makeColumn(ChatLinkedColumn column, bool offersOpenInFiles)
    {
        // Left empty when the action is not offered; that emptiness is how the column learns there
        // should be no Open in Files button.
        ChatLinkedColumnView::OpenInFiles openInFiles;
        if (offersOpenInFiles)
            openInFiles = [this](const ChatFileTarget& target) { openedInFiles.append(target.url); };
        auto view = std::make_unique<ChatLinkedColumnView>(
            std::move(column), openInFiles, [this](const QString& chatID) { openedChats.append(chatID); },
            [this] { ++closes; }, services(), &window);
        view->resize(500, 600);
        // Shown after the column is made, so the first column becomes visible together with the
        // window. Without this the visibility check after a close would fail for the wrong reason.
        window.show();
        return view;
    }

    // What the host was asked to do, in order of the calls. Google Test builds a fresh fixture for
    // each test, so these start empty and at zero.
    QStringList openedInFiles;
    QStringList openedChats;
    int closes = 0;
};

// Depth counts the views pushed above the root, so a column that has just opened reads 0 although
// it shows a file. Clicking the file's own close control has to reach the host's close callback
// exactly once.
TEST_F(ChatLinkedColumnViewTest, AFileColumnShowsTheFileAsTheStacksRootWithItsOwnCloseCallingClose)
{
    const ChatFileTarget app = fileTarget("projects/shop", "app.js");
    auto column = makeColumn(ChatLinkedColumn::file(app), false);
    ProjectFileDetailView* file = column->fileView();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->rootURL(), app.rootURL);
    EXPECT_EQ(file->fileURL(), app.url);
    EXPECT_TRUE(file->isSheetRoot());
    EXPECT_EQ(column->stack()->depth(), 0);
    EXPECT_EQ(column->closeButton(), nullptr) << "the file brings its own close control";
    ASSERT_NE(file->closeButton(), nullptr);
    file->closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(column->isVisible()) << "the host removes the column, never the column itself";
}

// The button exists while an action was given and the file is not being edited, and it sits in the
// trailing items of the file view. The test covers the static rule and then the live column, which
// has to agree with it.
TEST_F(ChatLinkedColumnViewTest, OpenInFilesIsOfferedOnlyWhenGivenAndNotWhileEditing)
{
    const ChatFileTarget app = fileTarget("projects/shop", "app.js");
    auto without = makeColumn(ChatLinkedColumn::file(app), false);
    EXPECT_EQ(without->openInFilesButton(), nullptr);
    EXPECT_TRUE(NavigationItem::of(without->fileView())->trailing().isEmpty());

    auto with = makeColumn(ChatLinkedColumn::file(app), true);
    ASSERT_NE(with->openInFilesButton(), nullptr);
    EXPECT_EQ(NavigationItem::of(with->fileView())->trailing(), QList<QWidget*>{with->openInFilesButton()});
    with->openInFilesButton()->click();
    EXPECT_EQ(openedInFiles, QStringList{app.url});

    // The rule the column follows as the file view reports editing.
    EXPECT_TRUE(ChatLinkedColumnView::showsOpenInFiles(true, false));
    EXPECT_FALSE(ChatLinkedColumnView::showsOpenInFiles(true, true));
    EXPECT_FALSE(ChatLinkedColumnView::showsOpenInFiles(false, false));
    // Emitted by hand to stand for the start of editing, so the test needs no real edit. The
    // button is gone rather than disabled: its accessor turns null and the trailing list empties.
    emit with->fileView()->editingChanged(true);
    EXPECT_TRUE(with->isEditing());
    EXPECT_EQ(with->openInFilesButton(), nullptr);
    EXPECT_TRUE(NavigationItem::of(with->fileView())->trailing().isEmpty());
    emit with->fileView()->editingChanged(false);
    EXPECT_FALSE(with->isEditing());
    // The accessor is asked again instead of keeping the earlier pointer, since it was null in
    // between. The second click makes two records, which shows the button that came back still
    // carries the action.
    ASSERT_NE(with->openInFilesButton(), nullptr);
    with->openInFilesButton()->click();
    EXPECT_EQ(openedInFiles.size(), 2);
}

// The file view's trailing items are made of the inner text view's items followed by the column's
// button. With one control set on the text view, the expected list is that control and then Open
// in Files, so a change inside the file must neither drop the button nor put it first.
TEST_F(ChatLinkedColumnViewTest, OpenInFilesStaysAfterTheFilesOwnControlsWhenThoseChange)
{
    const ChatFileTarget app = fileTarget("projects/shop", "app.js");
    auto column = makeColumn(ChatLinkedColumn::file(app), true);
    ASSERT_NE(column->fileView()->textView(), nullptr);
    auto* fileControl = new QWidget;
    NavigationItem::of(column->fileView()->textView())->setTrailing({fileControl});
    // Gives posted events a chance to run before the combined list is read.
    QCoreApplication::processEvents();

    ASSERT_NE(column->openInFilesButton(), nullptr);
    const QList<QWidget*> fileControls = NavigationItem::of(column->fileView()->textView())->trailing();
    EXPECT_EQ(NavigationItem::of(column->fileView())->trailing(), fileControls + QList<QWidget*>{column->openInFilesButton()});
}

// With no project given, artifacts of two different chats share one list. The draft written with
// 500 comes before the plan written with 1000, although it was written second, so the order does
// not follow the order of writing.
TEST_F(ChatLinkedColumnViewTest, AnArtifactsColumnWithoutAProjectListsEveryChatsArtifactsWithAClose)
{
    writeArtifact(roses, "plan.md", 1000);
    writeArtifact(loose, "draft.txt", 500);
    auto column = makeColumn(ChatLinkedColumn::artifacts(std::nullopt), true);
    ArtifactsView* list = column->artifactsView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loaded(*list));
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_EQ(list->rows()[0]->item().chatID, loose);
    EXPECT_EQ(list->rows()[1]->item().chatID, roses);
    EXPECT_EQ(column->stack()->titleLabel()->text(), QStringLiteral("Artifacts"));
    // The action was offered to this column, yet an artifacts list gets no such button; it belongs
    // to files.
    EXPECT_EQ(column->openInFilesButton(), nullptr);

    ASSERT_NE(column->closeButton(), nullptr);
    // An artifacts list brings no close control, so here the column makes one and places it on the
    // leading side, in contrast to a file column.
    EXPECT_EQ(NavigationItem::of(list)->leading(), QList<QWidget*>{column->closeButton()});
    const VoskToolbarIconButton::Fields expected{QStringLiteral("Close"), QStringLiteral("xmark")};
    EXPECT_EQ(column->closeButton()->fields(), expected);
    column->closeButton()->click();
    EXPECT_EQ(closes, 1);

    // Row 1 is the plan of the roses chat, so the callback must receive that chat's ID and not the
    // one of the first row.
    QTest::mouseClick(list->rows()[1]->openChatButton(), Qt::LeftButton);
    EXPECT_EQ(openedChats, QStringList{roses});
}

// Three outcomes of setColumn are told apart. An equal value does nothing, a value with the same
// id() but other contents is stored while the stack stays, and a value with another id() replaces
// the stack and its root view. Depth and the addresses of the views serve as evidence of which one
// happened.
TEST_F(ChatLinkedColumnViewTest, TheStackIsKeptForAnEqualOrSameIdentityColumnAndDroppedForAnother)
{
    writeArtifact(roses, "plan.md", 1000);
    writeArtifact(roses, "notes.md", 2000);
    const ArtifactItem plan = itemFor(roses, QStringLiteral("Roses"), QStringLiteral("plan.md"));
    auto column = makeColumn(ChatLinkedColumn::artifacts(gardenID), false);
    ArtifactsView* list = column->artifactsView();
    ASSERT_TRUE(loaded(*list));
    list->rows()[0]->click();
    ASSERT_EQ(column->stack()->depth(), 1);
    // This address and the list's are kept to be compared later. Once the column has another
    // identity they are not dereferenced again, as the objects behind them may be gone.
    const ArtifactsModel* model = &list->model();

    // An equal value changes nothing.
    column->setColumn(ChatLinkedColumn::artifacts(gardenID));
    EXPECT_EQ(column->artifactsView(), list);
    EXPECT_EQ(column->stack()->depth(), 1);
    EXPECT_EQ(&column->artifactsView()->model(), model);

    // Another opening is another identity: a fresh stack and model, opening the item.
    column->setColumn(ChatLinkedColumn::artifacts(gardenID, plan));
    ASSERT_NE(column->artifactsView(), list);
    EXPECT_NE(&column->artifactsView()->model(), model);
    // The item opens some time after the column is set, so the test waits for the push instead of
    // reading the depth at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return column->stack()->depth() == 1; }));
    EXPECT_EQ(column->artifactsView()->openedItem(), plan);

    // A file of one path under another root is another identity as well.
    const ChatFileTarget underShop = fileTarget("projects/shop", "app.js");
    // Uses the same file URL with the parent folder as root, so the root is the sole difference
    // between the two targets' paths.
    const ChatFileTarget underProjects{QDir(environment.temp.filePath("projects")).canonicalPath(), underShop.url, false};
    column->setColumn(ChatLinkedColumn::file(underShop));
    ProjectFileDetailView* shopFile = column->fileView();
    ASSERT_NE(shopFile, nullptr);
    // A marker on the stack: depth 1 afterwards means the stack was kept, and depth 0 means it was
    // rebuilt.
    column->stack()->push(new QWidget);
    column->setColumn(ChatLinkedColumn::file(underShop));
    EXPECT_EQ(column->fileView(), shopFile);
    EXPECT_EQ(column->stack()->depth(), 1);
    // Same identity, not equal: the stack stays with what was pushed on it.
    ChatFileTarget sameIdentity = underShop;
    // The flag counts for equality but not for id(), which the two assertions below confirm before
    // the case relies on it.
    sameIdentity.isDirectory = true;
    ASSERT_EQ(ChatLinkedColumn::file(sameIdentity).id(), ChatLinkedColumn::file(underShop).id());
    ASSERT_NE(ChatLinkedColumn::file(sameIdentity), ChatLinkedColumn::file(underShop));
    column->setColumn(ChatLinkedColumn::file(sameIdentity));
    EXPECT_EQ(column->fileView(), shopFile);
    EXPECT_EQ(column->stack()->depth(), 1);
    // Keeping the stack must not mean ignoring the value: the column now reports the new one.
    EXPECT_EQ(column->column(), ChatLinkedColumn::file(sameIdentity));
    column->setColumn(ChatLinkedColumn::file(underProjects));
    EXPECT_EQ(column->stack()->depth(), 0);
    ASSERT_NE(column->fileView(), shopFile);
    EXPECT_EQ(column->fileView()->rootURL(), underProjects.rootURL);
}

// The editing flag lives in the column and outlasts a single signal, so it has to be cleared when
// another file takes over. If it stayed true, the new file would be shown without its Open in
// Files button.
TEST_F(ChatLinkedColumnViewTest, EditingIsTheColumnsOwnStateAndFollowsTheFileShown)
{
    const ChatFileTarget app = fileTarget("projects/shop", "app.js");
    auto column = makeColumn(ChatLinkedColumn::file(app), true);
    emit column->fileView()->editingChanged(true);
    ASSERT_TRUE(column->isEditing());
    // A new file reports that it is not being edited; Open in Files comes back.
    column->setColumn(ChatLinkedColumn::file(fileTarget("projects/shop", "other.js")));
    EXPECT_FALSE(column->isEditing());
    EXPECT_NE(column->openInFilesButton(), nullptr);
}

} // namespace
} // namespace vosk::testing
