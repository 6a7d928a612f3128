/*
 * Browses a small project tree in a sheet over the launched window, using clicks on rows, the
 * search field and the add menu. The launch options create the tree; openTop then puts the link's
 * page on a navigation stack and returns its folder view once the rows are listed. From there
 * clicks push further pages, which waitForTop picks up by type. The project folder is shared by
 * the tests, so one may find what another added, such as the folder "made". The last test reads
 * pixels from a screenshot to check the linked row's tint and the labels.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"

#include "AppShell/SceneWindow.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Screens/ProjectFiles/DirectoryBottomBar.h"
#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/ProjectFiles/FilesBarSearchField.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileTextEditing.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"
#include "Screens/ProjectFiles/ProjectFileSearchResultsView.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk::screens {
namespace {

// The folders of the project "Orchard", opened as a chat's link to its top
// folder opens them: on a stack in a sheet over the launched window.
class ProjectFilesScreenTest : public ScreenTest<ProjectFilesScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = session.makeProjectFolder(projectName);
            // Makes both levels at once. With the notes file below, "src" has two entries, a
            // folder and a file, which the tint test needs for a marked row with a neighbour.
            QDir().mkpath(folder + "/src/app");
            QFile file(folder + "/src/app/main.cpp");
            if (file.open(QIODevice::WriteOnly))
                file.write("int main() { return 0; }\n");
            QFile notes(folder + "/src/notes.txt");
            if (notes.open(QIODevice::WriteOnly))
                notes.write("later\n");
        }};
    }

protected:
    void TearDown() override
    {
        ScreenTest<ProjectFilesScreenTest>::TearDown();
        // The sheet is null when openTop gave up before making it; deleting a null pointer does
        // nothing.
        if (sheet)
            sheet->reject();
        delete sheet.data();
    }

    // The chat link's page for the folder below the project's top ("" for the top itself).
    ProjectFileDirectoryView* openTop(const QString& linked = QString())
    {
        auto* window = waitFor<SceneWindow>();
        if (!window || !activate(window))
            return nullptr;
        const QString folder = app().makeProjectFolder(projectName);
        sheet = new QDialog(window);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->resize(640, 480);
        // A link to "src/app" opens the folder above it: the page is titled "src" and "app" is one
        // of its rows. With no link the project's top folder is both the root and the target.
        auto* page = new ProjectFileLinkDestination({folder, linked.isEmpty() ? folder : folder + "/" + linked, true},
                                                    QString());
        stack = new NavigationStack(page, sheet);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        sheet->open();
        // Null also when the listing does not finish in time, so a test's one check of the result
        // covers the window, the page and its rows.
        return listed(page->directoryView()) ? page->directoryView() : nullptr;
    }

    static bool listed(ProjectFileDirectoryView* view)
    {
        // A null view gives false, so a page from waitForTop can be passed in unchecked. Both
        // flags must be down, because rows may still change during a reload.
        return view && waitUntil([&] {
                   return view->isVisible() && !view->listing()->isLoading() && !view->listing()->isReloading();
               });
    }

    // Clicks the row of that name as a person does.
    static bool clickRow(FilesList* list, const QString& name)
    {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == name) {
                // A row outside the visible part has a rectangle outside the viewport, where a
                // click would miss it. The rectangle is in the viewport's coordinates, hence the
                // click on the viewport and not on the list.
                list->scrollTo(index);
                click(list->viewport(), list->visualRect(index).center());
                return true;
            }
        }
        // False means that no row has exactly this text; true says only that the row was clicked,
        // not that its page has opened.
        return false;
    }

    template <class Page> Page* waitForTop()
    {
        Page* page = nullptr;
        // The cast gives null while a page of another type is on top, which keeps the wait going.
        // Only the type is compared, so tests tell two folder pages apart by title or pointer.
        waitUntil([&] { return (page = qobject_cast<Page*>(stack->topPage())) && page->isVisible(); });
        return page;
    }

    QPointer<QDialog> sheet;
    QPointer<NavigationStack> stack;
};

TEST_F(ProjectFilesScreenTest, BrowsesIntoAFolderAndOpensAFile)
{
    ProjectFileDirectoryView* top = openTop();
    ASSERT_TRUE(top);
    ASSERT_TRUE(clickRow(top->rowsList(), "src"));
    auto* source = waitForTop<ProjectFileDirectoryView>();
    ASSERT_TRUE(listed(source));
    EXPECT_EQ(stack->title(), "src");
    ASSERT_TRUE(clickRow(source->rowsList(), "app"));
    // This name hides the fixture's app(), which is why the path below is taken through
    // this->app().
    auto* app = waitForTop<ProjectFileDirectoryView>();
    ASSERT_TRUE(listed(app));
    ASSERT_TRUE(clickRow(app->rowsList(), "main.cpp"));
    auto* file = waitForTop<ProjectFileDetailView>();
    ASSERT_TRUE(file);
    // The text view may not exist yet when the page shows, so its presence is part of the wait.
    EXPECT_TRUE(waitUntil([&] { return file->textView() && !file->textView()->editing()->isLoading(); }));
    EXPECT_EQ(file->fileURL(), this->app().makeProjectFolder(projectName) + "/src/app/main.cpp");
    EXPECT_EQ(stack->title(), "main.cpp");

    // Back twice: the folder screens are still there, still listed.
    click(stack->backButton());
    click(stack->backButton());
    // The first click leaves the file for "app", the second leaves "app" for "src". Comparing
    // pointers shows that the page was kept and not built anew.
    EXPECT_EQ(waitForTop<ProjectFileDirectoryView>(), source);
}

TEST_F(ProjectFilesScreenTest, SearchesAndOpensAResult)
{
    ProjectFileDirectoryView* top = openTop();
    ASSERT_TRUE(top);
    FilesBarSearchField* field = top->bottomBar()->searchField();
    type(field->editor(), "main");
    // Checked without a wait: the field must hand its text to the model while the keys are being
    // handled. The results come later and are waited for.
    EXPECT_EQ(top->searchModel()->searchText(), "main");
    ProjectFileSearchResultsView* results = top->searchResultsView();
    ASSERT_TRUE(waitUntil([&] {
        return results->isVisible() && results->content() == ProjectFileSearchResultsContent::Kind::results;
    }));
    // The file lies two folders below the page searched from, so finding it shows that the search
    // goes into subfolders.
    ASSERT_TRUE(clickRow(results->list(), "main.cpp"));
    auto* file = waitForTop<ProjectFileDetailView>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileURL(), app().makeProjectFolder(projectName) + "/src/app/main.cpp");
}

TEST_F(ProjectFilesScreenTest, AddsAFolderThroughTheAddMenu)
{
    ProjectFileDirectoryView* top = openTop();
    ASSERT_TRUE(top);
    ASSERT_TRUE(clickRow(top->rowsList(), "src"));
    auto* source = waitForTop<ProjectFileDirectoryView>();
    ASSERT_TRUE(listed(source));
    VoskToolbarIconButton* add = source->bottomBar()->addButton();
    ASSERT_TRUE(add && add->isVisible());

    // The menu runs its own loop: pick from it once it shows.
    bool picked = false;
    // Set up before the click, which does not return while the menu is open; the timer fires
    // inside the menu's own loop.
    QTimer::singleShot(0, [&] {
        QMenu* menu = source->bottomBar()->addMenu();
        waitUntil([&] { return menu->isVisible(); });
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Create Folder…")) {
                click(menu, menu->actionGeometry(action).center());
                picked = true;
            }
        }
        // With no such entry the menu would stay open and the click below would never return.
        if (!picked)
            menu->close();
    });
    click(add);
    ASSERT_TRUE(waitUntil([&] { return picked; }));

    FolderItemNamePrompt* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Hidden prompts may be among the children too, so only a visible one is taken.
        for (FolderItemNamePrompt* shown : source->findChildren<FolderItemNamePrompt*>()) {
            if (shown->isVisible())
                prompt = shown;
        }
        return prompt != nullptr;
    }));
    type(prompt->findChild<QLineEdit*>(QStringLiteral("name")), "made");
    press(prompt->findChild<QLineEdit*>(QStringLiteral("name")), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        const DirectoryRowsModel* rows = source->rowsModel();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row).data().toString() == "made")
                return true;
        }
        return false;
    }));
    // The row shows only what the model holds; this looks at the disk.
    EXPECT_TRUE(QFileInfo(app().makeProjectFolder(projectName) + "/src/made").isDir());
}

TEST_F(ProjectFilesScreenTest, ALinkedFolderIsDrawnOnTheAccentTintAmongItsNeighbours)
{
    ProjectFileDirectoryView* top = openTop(QStringLiteral("src/app"));
    ASSERT_TRUE(top);
    EXPECT_EQ(stack->title(), "src");
    FilesList* list = top->rowsList();
    // Other tests may have added to the folder.
    const int rows = list->model()->rowCount();
    // The checks below take row 0 for the linked folder, so its place is made certain first.
    ASSERT_EQ(list->model()->index(0, 0).data().toString(), "app");
    const QRect marked = list->visualRect(list->model()->index(0, 0));
    const QRect last = list->visualRect(list->model()->index(rows - 1, 0));
    // The row's ground, left of its label, against the empty list below the rows.
    const QPoint markedGround(marked.left() + RowLabelDelegate::insetX / 2, marked.center().y());
    // One row's height below the last row, at the same x, lies on bare list ground. The check
    // after it makes sure that this point is still inside the viewport, as a longer list would
    // push it out.
    const QPoint plainGround(markedGround.x(), last.bottom() + marked.height());
    ASSERT_LT(plainGround.y(), list->viewport()->height());
    const Screenshot shot = Screenshot::of(list->viewport());
    const QColor plain = shot.pixel(list->viewport(), plainGround);
    const QColor accent = list->palette().color(QPalette::Highlight);
    const double share = RowLabelDelegate::highlightOpacity;
    // The accent laid over the plain ground, channel by channel. For example, with a share of
    // 0.25, a plain red of 255 and an accent red of 55 give 191.25 + 13.75 = 205. The casts cut
    // off fractions, which the tolerance of 4 below absorbs.
    const QColor tinted(int(plain.red() * (1 - share) + accent.red() * share),
                        int(plain.green() * (1 - share) + accent.green() * share),
                        int(plain.blue() * (1 - share) + accent.blue() * share));
    // If the tint were this close to the plain ground, the next check would pass on a row with no
    // tint at all.
    EXPECT_FALSE(Screenshot::isNear(plain, tinted, 4));
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(list->viewport(), markedGround), tinted, 4));

    // Each row's own label is drawn inside it.
    ASSERT_GE(rows, 2);
    // Ink is what differs clearly from both grounds, so one test serves the tinted row and the
    // plain ones.
    const auto inked = [&](QColor pixel) {
        return !Screenshot::isNear(pixel, plain, 40) && !Screenshot::isNear(pixel, tinted, 40);
    };
    for (int row = 0; row < rows; ++row) {
        // Starts at the label's inset, so the margin left of it is not searched.
        const QRect area = list->visualRect(list->model()->index(row, 0)).adjusted(RowLabelDelegate::insetX, 0, 0, 0);
        EXPECT_GT(shot.count(list->viewport(), area, inked), 20) << "row " << row;
    }
}

} // namespace
} // namespace vosk::screens
