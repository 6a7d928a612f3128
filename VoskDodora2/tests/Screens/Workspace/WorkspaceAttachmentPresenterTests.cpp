/*
 * Follows attachments from the menu through a picker or a tool sheet into the chat's pending list.
 * A menu tap or a direct write changes the workspace state, the presenter reacts on a later turn
 * of the event loop by opening something, and closing it clears the state again. Tests therefore
 * settle after each change before they look. The pickers are fakes that open nothing and hold the
 * callback until the test answers.
 */
#include "Screens/Workspace/WorkspaceAttachmentPresenter.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceAttachmentSources.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Camera/CaptureSheetButton.h"
#include "Screens/Sketch/SketchCanvas.h"
#include "Screens/Sketch/TemporarySketchView.h"
#include "Screens/Workspace/AttachmentPickers.h"
#include "Screens/Workspace/AttachmentToolSheet.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Support/ScopedChatSessions.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_attachment_presenter_tests {
namespace {

// Pickers that note each opening and answer when the test says.
class HeldPickers final : public AttachmentPickers {
public:
    void pickImages(QWidget*, int most, Picked picked) override
    {
        // Writes the limit into the entry, so a limit of five reads "images:5" and a test can
        // compare it as text.
        opened.append(QStringLiteral("images:%1").arg(most));
        answer = std::move(picked);
    }
    void pickFiles(QWidget*, Picked picked) override
    {
        opened.append(QStringLiteral("files"));
        answer = std::move(picked);
    }

    QStringList opened;
    // The callback of the latest opening; a new opening replaces it.
    Picked answer;
};

WorkspaceInputs inputsFor(std::shared_ptr<duzudevi::ChatModel> chat)
{
    WorkspaceInputs inputs;
    inputs.chat = std::move(chat);
    return inputs;
}

// Builds the whole chain on a real chat: the sources work on the state and the chat, and the
// presenter links both to the window and the fake pickers.
class WorkspaceAttachmentPresenterTest : public ::testing::Test {
protected:
    WorkspaceAttachmentPresenterTest()
    {
        window.resize(800, 600);
        window.show();
    }

    // The state's change reaches the presenter on the next turn.
    static void settle()
    {
        QCoreApplication::processEvents();
        // The second pass takes up what the first may have left queued.
        QCoreApplication::processEvents();
    }

    // Encodes a real 8 by 8 PNG, so the import gets a picture it can decode, and returns the path
    // of the written file.
    QString writePicture(const QString& name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return picked.writeFile(name, bytes);
    }

    testsupport::ScopedUserDefaults defaults;
    // Declaration order matters from here down: members are built top to bottom, and the variable
    // below reads this folder's path. It points the XDG cache folder into the temporary one, so
    // cached attachments do not land in the user's own cache.
    testsupport::TemporaryFolder cache;
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    testsupport::TemporaryFolder picked;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ChatModel> chatModel = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
    ChatViewModel chat{chatModel};
    WorkspaceState state{inputsFor(chatModel), WorkspaceStart{}};
    // The last argument is the delay function; this one ignores the time and runs the work at
    // once, so no test waits for it.
    WorkspaceAttachmentSources sources{state, chat, nullptr, [](std::chrono::milliseconds, std::function<void()> work) { work(); }};
    QWidget window;
    std::shared_ptr<HeldPickers> pickers = std::make_shared<HeldPickers>();
    WorkspaceAttachmentPresenter* presenter = new WorkspaceAttachmentPresenter(state, sources, &window, {pickers, {}});
};

} // namespace

TEST_F(WorkspaceAttachmentPresenterTest, PhotosOpenTheImagePickerOnceAndItsPicksJoinTheChat)
{
    presenter->menuActions().onPhotosTap();
    settle();
    // One more round than the opening needs, so a picker opened twice would show up as a second
    // entry.
    settle();
    ASSERT_EQ(pickers->opened, QStringList{QStringLiteral("images:5")});
    EXPECT_TRUE(state.isPhotoPickerPresented());

    pickers->answer({writePicture(QStringLiteral("a.png")), writePicture(QStringLiteral("b.png"))});
    // Checked with no settle in between: the answer itself ends the presented state, while the
    // import finishes later.
    EXPECT_FALSE(state.isPhotoPickerPresented());
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat.pendingAttachments().size() == 2; }));
    EXPECT_EQ(pickers->opened.size(), 1) << "one picker for one tap";
}

TEST_F(WorkspaceAttachmentPresenterTest, FilesOpenTheFilePickerAndACancelAttachesNothing)
{
    presenter->menuActions().onFilesTap();
    settle();
    settle();
    ASSERT_EQ(pickers->opened, QStringList{QStringLiteral("files")});

    // An empty list is how a picker reports a cancel.
    pickers->answer({});
    settle();
    EXPECT_FALSE(state.isFilePickerPresented());
    EXPECT_TRUE(chat.pendingAttachments().empty());

    // The same tap has to work again after a cancel, which needs the presented state to have been
    // cleared.
    presenter->menuActions().onFilesTap();
    settle();
    settle();
    pickers->answer({picked.writeFile(QStringLiteral("notes.txt"), "notes")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat.pendingAttachments().size() == 1; }));
    // std::get throws if the attachment is of another kind, so this line checks the kind as well
    // as the name.
    EXPECT_EQ(std::get<ChatAttachment::Document>(chat.pendingAttachments()[0].value).displayName, QStringLiteral("notes.txt"));
}

TEST_F(WorkspaceAttachmentPresenterTest, ASketchSheetAttachesItsDrawingAndCloses)
{
    presenter->menuActions().onSketchTap();
    settle();
    AttachmentToolSheet* sheet = presenter->toolSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Sketch"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->closeButton()->fields().title, QStringLiteral("Close"));
    EXPECT_EQ(sheet->closeButton()->fields().systemImage, QStringLiteral("xmark"));

    auto* sketch = qobject_cast<TemporarySketchView*>(sheet->tool());
    ASSERT_TRUE(sketch);
    SketchCanvas* canvas = sketch->canvas();
    // Press, move and release draw one stroke, so there is a drawing to attach.
    QTest::mousePress(canvas, Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(canvas, {120, 90});
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, {160, 100});
    // Becomes null if the sheet is deleted, so the wait below can accept a sheet that is either
    // gone or merely hidden.
    QPointer<AttachmentToolSheet> shown(sheet);
    QTest::mouseClick(sketch->attachButton(), Qt::LeftButton);
    settle();

    EXPECT_EQ(chat.pendingAttachments().size(), 1u);
    EXPECT_FALSE(state.presentedAttachmentTool());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shown || !shown->isVisible(); })) << "the sheet stayed";
    EXPECT_FALSE(presenter->toolSheet());
}

TEST_F(WorkspaceAttachmentPresenterTest, AToolSheetZoomsOutOfTheAttachmentMenuWhileTheMenuShows)
{
    // The setting is shared by the process, and this test needs the zoom that goes with full
    // motion.
    ReducedMotion::shared().setOn(false);
    auto* menuButton = new QWidget(&window);
    menuButton->setGeometry(16, 540, 36, 36);
    menuButton->show();
    QWidget* source = menuButton;
    // Captures the variable by reference, so setting it to null further down changes what the
    // presenter is told.
    presenter->setZoomSource([&source] { return source; });

    state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::sketch);
    settle();
    ASSERT_TRUE(presenter->toolSheet());
    auto* zoom = presenter->toolSheet()->findChild<WindowZoomOverlay*>();
    ASSERT_NE(zoom, nullptr);
    const QPoint onScreen = menuButton->mapToGlobal(QPoint(0, 0));
    // The zoom starts on the menu button, so the button's corner is taken to screen coordinates
    // and from there into the sheet's own.
    EXPECT_EQ(zoom->currentRect(), QRect(presenter->toolSheet()->mapFromGlobal(onScreen), menuButton->size()));
    // Ends the sketch first, so the sheet found further down is the camera's.
    state.setPresentedAttachmentTool(std::nullopt);
    settle();

    source = nullptr;
    state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::camera);
    settle();
    ASSERT_TRUE(presenter->toolSheet());
    EXPECT_EQ(presenter->toolSheet()->findChild<WindowZoomOverlay*>(), nullptr) << "no menu shows: it opens in place";
}

TEST_F(WorkspaceAttachmentPresenterTest, CloseEndsTheSheetAndItsRouteWithoutAttaching)
{
    // Sets the route in the state directly; the presenter must open the sheet whichever way the
    // route was set.
    state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::sketch);
    settle();
    ASSERT_TRUE(presenter->toolSheet());
    QTest::mouseClick(presenter->toolSheet()->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state.presentedAttachmentTool());
    EXPECT_FALSE(presenter->toolSheet());
    EXPECT_TRUE(chat.pendingAttachments().empty());
}

TEST_F(WorkspaceAttachmentPresenterTest, AnImportFailureShowsItsAlertUntilOK)
{
    state.setAttachmentImportError(WorkspaceAttachmentSources::nothingImportedMessage);
    settle();
    QMessageBox* alert = presenter->importAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t attach file"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Tarnwick couldn't access the selected file."));
    // Plain text keeps anything that looks like markup in the message from being rendered.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    // A platform may put a mnemonic mark into the button's text, so it is taken out before
    // comparing.
    EXPECT_EQ(alert->buttons().front()->text().remove(u'&'), QStringLiteral("OK"));

    QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
    settle();
    // The button has to clear the error in the state too, not just close the box.
    EXPECT_FALSE(state.attachmentImportError());
    EXPECT_FALSE(presenter->importAlert());
}

} // namespace vosk::workspace_attachment_presenter_tests
