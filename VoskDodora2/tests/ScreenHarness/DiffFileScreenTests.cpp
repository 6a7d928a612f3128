/*
 * Clicks file headers in the commit sheet's diff and checks the page each one opens: its kind,
 * what it shows and the event it logs. The repository is prepared once at launch with an edited
 * text file and a new picture, and neither test commits, so both find the same changes. Each test
 * opens the sheet, goes through openFromHeader to reach the page on top of the sheet's navigation,
 * then waits for the content itself, which may arrive after the page.
 */
#include "ScreenHarness/CommitSheetDriving.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileImagePreviewView.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Screens/FileDetail/ZoomingImageView.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "RunTask.h"

#include <QBuffer>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>

// A file named by a header of the commit sheet's diff opened over the
// launched window, on a real repository: the page it opens and what it shows.
namespace vosk::screens {
namespace {

const QString atlasProjectName = QStringLiteral("Atlas");
// Used both to paint the picture and to judge the pixel read from the screen, so the two cannot
// drift apart.
const QColor swatchColour(0, 150, 136);

QByteArray swatchPNG()
{
    // A format without alpha keeps the picture opaque, so nothing behind it can mix into the
    // colour on screen.
    QImage swatch(120, 90, QImage::Format_RGB32);
    swatch.fill(swatchColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the file holds exactly the swatch colour and the check on screen needs
    // only a small tolerance.
    swatch.save(&buffer, "PNG");
    return bytes;
}

// notes.txt with one line changed, and a new picture of one colour.
void makeRepositoryWithPicture(const QString& folder)
{
    git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    writeFile(folder + QStringLiteral("/notes.txt"), "first\nold\nlast\n");
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Notes")});
    // Both writes come after the commit: notes.txt becomes an edit of a tracked file, while the
    // picture stays untracked and is listed as new.
    writeFile(folder + QStringLiteral("/notes.txt"), "first\nnew\nlast\n");
    writeFile(folder + QStringLiteral("/swatch.png"), swatchPNG());
}

class DiffFileScreenTest : public ScreenTest<DiffFileScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { makeRepositoryWithPicture(session.makeProjectFolder(atlasProjectName)); }};
    }

protected:
    static QString folder() { return app().makeProjectFolder(atlasProjectName); }

    // The sheet over the launched window, its list shown.
    CommitChangesSheet* openSheet() { return openCommitSheet(changes, folder()); }

    // Clicks the header of the file's diff; the page it opened, once shown.
    static ProjectFileDetailView* openFromHeader(CommitChangesSheet* sheet, const QString& path)
    {
        // Headers are listed before their files are read, so there is no need to wait for the
        // lines here.
        DiffListView* list = sheet->diffList();
        const DiffListModel& model = *list->diffModel();
        int header = -1;
        for (int position = 0; position < model.rowCount() && header < 0; ++position) {
            const DiffListModel::Item& item = model.item(position);
            if (item.kind == DiffListModel::Item::Kind::header && model.sectionOf(item).file.path == path)
                header = position;
        }
        // ASSERT_GE would not compile in a function that returns a value, so the failure is
        // recorded here and the null return lets the caller stop.
        EXPECT_GE(header, 0) << "no header for " << path.toStdString();
        if (header < 0)
            return nullptr;
        list->scrollTo(model.index(header), QAbstractItemView::PositionAtCenter);
        // Measured after the scroll, as the click needs the row's place in the viewport as it now
        // stands.
        const QRect row = list->visualRect(model.index(header));
        click(list->viewport(), QPoint(row.left() + 12, row.center().y()));
        ProjectFileDetailView* detail = nullptr;
        // The cast gives null while a page of another type is on top, so that is what the caller
        // gets when the click opened no file page in time.
        waitUntil([&] {
            detail = qobject_cast<ProjectFileDetailView*>(sheet->navigation()->topPage());
            return detail && detail->isVisible();
        });
        return detail;
    }

    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
};

} // namespace

TEST_F(DiffFileScreenTest, AHeaderOpensThePageOfTheFileItNames)
{
    CommitChangesSheet* sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet did not open";
    ProjectFileDetailView* detail = openFromHeader(sheet, QStringLiteral("notes.txt"));
    ASSERT_TRUE(detail) << "no file page was opened";

    EXPECT_EQ(detail->fileURL(), folder() + QStringLiteral("/notes.txt"));
    EXPECT_EQ(sheet->navigation()->title(), QStringLiteral("notes.txt"));
    EXPECT_EQ(detail->kind(), ProjectFilePreviewKind::text);
    ASSERT_TRUE(detail->textView());
    CodeTextView* text = nullptr;
    // The code view is fetched again on every try, since it may not exist yet when the page first
    // appears.
    ASSERT_TRUE(waitUntil([&] {
        text = detail->textView()->codeView();
        return text && text->isVisible() && text->isReady();
    })) << "the file's text was not shown";
    // The text is that of the file on disk, with "new" in the middle, and not the committed
    // version with "old".
    EXPECT_EQ(text->text(), QStringLiteral("first\nnew\nlast\n"));
    // Both tests log to the same session, so only the latest event belongs to this page. The whole
    // map is compared, so an extra property would fail too.
    EXPECT_EQ(app().analytics().events(QStringLiteral("file_opened")).last().properties,
              (QVariantMap{{"kind", "text"}, {"language", "other"}}));
    sheet->close();
}

TEST_F(DiffFileScreenTest, APictureOpensInTheImagePreviewInItsColours)
{
    CommitChangesSheet* sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet did not open";
    ProjectFileDetailView* detail = openFromHeader(sheet, QStringLiteral("swatch.png"));
    ASSERT_TRUE(detail) << "no file page was opened";

    EXPECT_EQ(detail->kind(), ProjectFilePreviewKind::image);
    ASSERT_TRUE(detail->imagePreview());
    ZoomingImageView* image = detail->imagePreview()->imageView();
    ASSERT_TRUE(image) << "the picture was not shown";
    // An image view without a size has no centre to sample, so its layout is awaited before the
    // picture is taken.
    ASSERT_TRUE(waitUntil([&] { return image->isVisible() && image->width() > 0; }));
    const Screenshot shot = Screenshot::of(image);
    const QColor middle = shot.pixel(image, image->rect().center());
    EXPECT_TRUE(Screenshot::isNear(middle, swatchColour, 6)) << "shown " << middle.name().toStdString();
    VoskToolbarIconButton* save = detail->imagePreview()->saveButton();
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isVisible()) << "the picture's save control is not on the bar";
    // The control comes from the preview but has to sit inside the sheet's navigation, which being
    // visible alone would not prove.
    EXPECT_TRUE(sheet->navigation()->isAncestorOf(save));
    // A picture's event carries its kind and no language, unlike that of a text file.
    EXPECT_EQ(app().analytics().events(QStringLiteral("file_opened")).last().properties, (QVariantMap{{"kind", "image"}}));
    sheet->close();
}

} // namespace vosk::screens
