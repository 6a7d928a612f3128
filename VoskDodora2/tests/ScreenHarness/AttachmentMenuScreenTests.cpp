/*
 * Drives the attachment menu end to end in one launched app: a picked photo, a picked file, a
 * drawn sketch and a camera shot go one after another into the same new chat. launchOptions
 * supplies the two files to pick. For each source chooseSource works the menu, then pick handles
 * the file dialog or shownToolSheet hands back the tool's sheet. The steps share the composer's
 * pending list, so their order is fixed: each waits for a count one higher than the last and reads
 * its attachment by index.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"

#include "Core/Camera/FakeCameraBackend.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/Camera/CameraShutterButton.h"
#include "Screens/Camera/CaptureSheetButton.h"
#include "Screens/Camera/TemporaryCameraView.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/Sketch/SketchCanvas.h"
#include "Screens/Sketch/TemporarySketchView.h"
#include "Screens/Workspace/AttachmentToolSheet.h"
#include "Screens/Workspace/WorkspaceAttachmentPresenter.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

namespace vosk::screens {
namespace {

// The composer's attachment menu in a project's chat: each of its four
// sources, chosen as a person chooses it, puts its attachment into the
// composer.
class AttachmentMenuScreenTest : public ScreenTest<AttachmentMenuScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    // The work sits in a lambda that receives the session, so nothing is written while the options
    // are built. It captures nothing and can still read projectName, which is static.
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            // The 40 by 30 size comes back in the test as proof that this very picture was decoded
            // and attached.
            QImage photo(40, 30, QImage::Format_RGB32);
            photo.fill(Qt::darkYellow);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            photo.save(&buffer, "PNG");
            session.home().writeFile(QStringLiteral("Pictures/Pear tree.png"), bytes);
            // The extension is in capitals on purpose of the check below: the attachment must
            // still be typed application/pdf.
            session.home().writeFile(QStringLiteral("Documents/Pruning.PDF"), "%PDF-1.4 pruning");
        }};
    }

protected:
    static std::size_t pendingCount(ChatScreen* screen) { return screen->viewModel().pendingAttachments().size(); }

    // The "plus" pressed and the source chosen in the menu it opens.
    static bool chooseSource(ChatScreen* screen, const QString& title)
    {
        // The cast gives null when the composer's leading control is of another type; the helper
        // then returns false and the caller's assertion ends the test.
        auto* control = qobject_cast<ComposerLeadingControl*>(screen->inputBar()->leadingControl());
        if (!control || !activate(control))
            return false;
        // The menu runs its own loop: the source is chosen from inside it.
        bool chosen = false;
        // Queued before the click, because the click does not return until the menu closes. When
        // the entry can't be chosen, the menu is closed here to end its loop; chosen stays false
        // and the wait below reports the failure.
        QTimer::singleShot(0, control, [&] {
            chosen = chooseMenuEntry(title);
            if (!chosen)
                control->attachmentMenu()->close();
        });
        click(control->menuButton());
        return waitUntil([&] { return chosen; });
    }

    // The picker's names typed into it and taken with Return.
    static bool pick(const QString& folder, const QString& name)
    {
        // The lookup runs inside the wait, so the pointer is set by the same poll that ends it.
        QFileDialog* dialog = nullptr;
        if (!waitUntil([&] { return (dialog = find<QFileDialog>()) != nullptr; }))
            return false;
        dialog->setDirectory(folder);
        // These are the object names inside Qt's own widget dialog, so both lookups depend on that
        // dialog being used and not the platform's native one.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (!field || !list)
            return false;
        // The dialog lists the folder in the background, and a listing that
        // arrives after the name was typed empties the field again.
        if (!waitUntil([&] { return list->model()->rowCount(list->rootIndex()) > 0; }))
            return false;
        // QFileDialog reads quoted text in this field as file names, so "Pear tree.png" with its
        // space stays one name.
        const QString quoted = u'"' + name + u'"';
        type(field, quoted);
        if (!waitUntil([&] { return field->text() == quoted; }))
            return false;
        press(field, Qt::Key_Return);
        // The dialog closing is the sign that the name was accepted; one that stays open makes
        // this false after the wait.
        return waitUntil([] { return find<QFileDialog>() == nullptr; });
    }

    // Polls for the title as well as the type, so that a sheet of another tool does not end the
    // wait early. The wait's own result is not used: callers assert the pointer, which is null if
    // the last look found no sheet.
    static AttachmentToolSheet* shownToolSheet(const QString& title)
    {
        AttachmentToolSheet* sheet = nullptr;
        waitUntil([&] {
            sheet = find<AttachmentToolSheet>();
            return sheet && sheet->windowTitle() == title;
        });
        return sheet;
    }
};

} // namespace

TEST_F(AttachmentMenuScreenTest, PhotosFilesSketchAndCameraEachAttachToTheComposer)
{
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    // Fetched up front because the camera step needs it to replace the backend.
    auto* presenter = screen->window()->findChild<WorkspaceAttachmentPresenter*>();
    ASSERT_TRUE(presenter) << "the workspace shows no attachment sources";

    ASSERT_TRUE(chooseSource(screen, QStringLiteral("Photos")));
    ASSERT_TRUE(pick(app().home().filePath(QStringLiteral("Pictures")), QStringLiteral("Pear tree.png")));
    ASSERT_TRUE(waitUntil([&] { return pendingCount(screen) == 1; })) << "the photo did not reach the composer";
    // std::get throws when the attachment holds another alternative, so this also checks that the
    // photo was stored as an image.
    const auto& photo = std::get<ChatAttachment::Image>(screen->viewModel().pendingAttachments()[0].value);
    EXPECT_EQ(photo.image.size(), QSize(40, 30));

    ASSERT_TRUE(chooseSource(screen, QStringLiteral("Files")));
    ASSERT_TRUE(pick(app().home().filePath(QStringLiteral("Documents")), QStringLiteral("Pruning.PDF")));
    ASSERT_TRUE(waitUntil([&] { return pendingCount(screen) == 2; })) << "the file did not reach the composer";
    const auto& document = std::get<ChatAttachment::Document>(screen->viewModel().pendingAttachments()[1].value);
    EXPECT_EQ(document.displayName, QStringLiteral("Pruning.PDF"));
    EXPECT_EQ(document.mimeType, QStringLiteral("application/pdf"));
    // The attachment must point into the cache folder, not at the picked file in Documents.
    EXPECT_TRUE(document.path.startsWith(app().home().filePath(QStringLiteral("cache/Tarnwick/ChatAttachments/"))))
        << document.path.toStdString();

    ASSERT_TRUE(chooseSource(screen, QStringLiteral("Sketch")));
    AttachmentToolSheet* sketchSheet = shownToolSheet(QStringLiteral("Sketch"));
    ASSERT_TRUE(sketchSheet);
    auto* sketch = qobject_cast<TemporarySketchView*>(sketchSheet->tool());
    ASSERT_TRUE(sketch);
    // The canvas has no area until it is laid out, and the stroke's points need one to land on.
    ASSERT_TRUE(waitUntil([&] { return !sketch->canvasSize().isEmpty(); }));
    // Positions are in the canvas's own coordinates: one stroke from 30,30 through 90,70 to
    // 140,90.
    QTest::mousePress(sketch->canvas(), Qt::LeftButton, {}, {30, 30});
    QTest::mouseMove(sketch->canvas(), {90, 70});
    QTest::mouseRelease(sketch->canvas(), Qt::LeftButton, {}, {140, 90});
    click(sketch->attachButton());
    // Both conditions count: the attachment has to arrive and the sheet has to go, which also
    // leaves the window free for the next menu.
    ASSERT_TRUE(waitUntil([&] { return pendingCount(screen) == 3 && !find<AttachmentToolSheet>(); }))
        << "the sketch did not reach the composer, or its sheet stayed";

    auto script = std::make_shared<testing::FakeCameraScript>();
    QImage shot(64, 48, QImage::Format_RGB32);
    shot.fill(Qt::darkBlue);
    script->photo = shot;
    // Set before Camera is chosen, so that the view is built on the fake. The factory holds the
    // script by shared pointer, and each backend it makes plays the same one.
    presenter->setCameraBackend([script] { return std::make_unique<testing::FakeCameraBackend>(script); });
    ASSERT_TRUE(chooseSource(screen, QStringLiteral("Camera")));
    AttachmentToolSheet* cameraSheet = shownToolSheet(QStringLiteral("Camera"));
    ASSERT_TRUE(cameraSheet);
    auto* camera = qobject_cast<TemporaryCameraView*>(cameraSheet->tool());
    ASSERT_TRUE(camera);
    // The shutter can be on screen before it can be used, so the wait asks for both.
    ASSERT_TRUE(waitUntil([&] { return camera->shutterButton()->isVisible() && camera->shutterButton()->isEnabled(); }));
    click(camera->shutterButton());
    ASSERT_TRUE(waitUntil([&] { return camera->attachButton()->isVisible(); }));
    click(camera->attachButton());
    ASSERT_TRUE(waitUntil([&] { return pendingCount(screen) == 4 && !find<AttachmentToolSheet>(); }))
        << "the photo did not reach the composer, or its sheet stayed";
    const auto& taken = std::get<ChatAttachment::Image>(screen->viewModel().pendingAttachments()[3].value);
    // Dark blue tells the shot from the picked photo, which was filled with dark yellow.
    EXPECT_EQ(taken.image.pixelColor(10, 10), QColor(Qt::darkBlue));
}

} // namespace vosk::screens
