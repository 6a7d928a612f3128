/*
 * Drives one project chat through the composer's attachment menu twice, first to attach a picture
 * of the browser page and then to annotate that page, and checks the pixels that result. A fake
 * page engine supplies a picture of one known colour, so the attachment can be compared exactly
 * and the sent picture within a tolerance. The fixture's helpers put the page beside the chat,
 * pick menu entries and decode the images in the recorded model requests; each step of the test
 * relies on the state left by the one before.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"
#include "Support/FakeWebPageEngine.h"

#include <QImage>
#include <QRegularExpression>
#include <QTimer>

namespace vosk::screens {
namespace {

const QColor paper(20, 110, 190);

// A page picture of one colour, as large as a phone page at twice its size.
QImage pagePicture()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(paper);
    return picture;
}

// Compares channel by channel, each less than 40 apart: against paper (20, 110, 190) a pixel of
// (50, 90, 200) passes with differences of 30, 20 and 10, while a red of 60 already fails.
bool isNear(const QColor& color, const QColor& expected)
{
    return std::abs(color.red() - expected.red()) < 40 && std::abs(color.green() - expected.green()) < 40
        && std::abs(color.blue() - expected.blue()) < 40;
}

// Strong red with little green or blue; paper fails on both its red of 20 and its blue of 190.
bool isInk(const QColor& color)
{
    return color.red() > 200 && color.green() < 110 && color.blue() < 110;
}

// A project's chat in a wide window whose browser page, made over the
// tests' page engine, stands in the side column: the composer's attachment
// menu ends with the page's section, and its pictures reach the model.
class RuntimeCapturesScreenTest : public ScreenTest<RuntimeCapturesScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Lantern");

    static ScreenSession::Options launchOptions()
    {
        // The folder is made before the launch, so the project exists when the application first
        // loads its list.
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(projectName); }};
    }

protected:
    static ProjectWorkspaceView* workspaceOf(ChatScreen* screen)
    {
        // Climbs from the screen itself through its parents and stops at the nearest workspace; a
        // null screen gives null.
        for (QWidget* widget = screen; widget; widget = widget->parentWidget())
            if (auto* workspace = qobject_cast<ProjectWorkspaceView*>(widget))
                return workspace;
        return nullptr;
    }

    // The chat's page on a fake engine showing the page picture, presented beside the chat.
    static WebPageSession* showPage(ProjectWorkspaceView& workspace)
    {
        // The session takes ownership of the engine, so this raw pointer is the way back to it. It
        // is static because the maker stays installed after this call returns and would otherwise
        // write to a dead local.
        static vosk::testing::FakeWebPageEngine* engine = nullptr;
        BrowserSessions::shared().setSessionMaker([](WebPageViewport viewport, bool landscape) {
            auto fake = std::make_unique<vosk::testing::FakeWebPageEngine>();
            fake->picture = pagePicture();
            engine = fake.get();
            return std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
        });
        WebPageSession* page = BrowserSessions::shared().show(workspace.state().chatID());
        if (!page || !engine)
            return nullptr;
        engine->load(QUrl(QStringLiteral("http://127.0.0.1:9/lantern.html")));
        engine->finishLoad();
        page->syncPageState();
        page->setShownToUser(true);
        workspace.setBrowserPresented(true, QStringLiteral("opened"));
        waitUntil([&] { return workspace.state().showsRuntimeColumn(); });
        return page;
    }

    // The "plus" pressed and the entry chosen in the menu it opens.
    static bool chooseFromMenu(ChatScreen* screen, const QString& title)
    {
        auto* control = qobject_cast<ComposerLeadingControl*>(screen->inputBar()->leadingControl());
        if (!control || !activate(control))
            return false;
        bool chosen = false;
        // Queued before the click, so the choice runs from the event loop even if the open menu
        // keeps the click from returning.
        QTimer::singleShot(0, control, [&] {
            chosen = chooseMenuEntry(title);
            // With no such entry the menu is closed, so that it does not stay open over the
            // screen.
            if (!chosen)
                control->attachmentMenu()->close();
        });
        click(control->menuButton());
        return waitUntil([&] { return chosen; });
    }

    // The pictures the model was sent, in the order of the requests.
    static QList<QImage> picturesSent()
    {
        static const QRegularExpression dataURL(QStringLiteral("data:image/[a-z]+;base64,([A-Za-z0-9+/=]+)"));
        QList<QImage> pictures;
        for (const testsupport::HttpRequest& request : app().modelRequests()) {
            // Every recorded body is searched, so a picture repeated in a later request counts
            // again.
            QRegularExpressionMatchIterator matches = dataURL.globalMatch(QString::fromUtf8(request.body));
            while (matches.hasNext())
                pictures.append(QImage::fromData(QByteArray::fromBase64(matches.next().captured(1).toLatin1())));
        }
        return pictures;
    }
};

} // namespace

TEST_F(RuntimeCapturesScreenTest, TheMenusScreenshotAttachesThePagesPictureAndAnAnnotatedPromptReachesTheModelWithItsStrokes)
{
    ChatScreen* screen = startNewChat(RuntimeCapturesScreenTest::projectName);
    ASSERT_TRUE(screen);
    ProjectWorkspaceView* workspace = workspaceOf(screen);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->state().isSideBySide());
    ASSERT_TRUE(showPage(*workspace));
    RuntimeCaptures* captures = RuntimeCapturePiece::of(*workspace);
    ASSERT_TRUE(captures);

    // The page's screenshot joins the composer.
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("Screenshot Webpage")));
    ASSERT_TRUE(waitUntil([&] { return screen->viewModel().pendingAttachments().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !workspace->state().isSimulatorScreenshotCaptureAnimating(); }));
    // The wait above left exactly one attachment, so index 0 exists; another kind of attachment
    // gives null here.
    const auto* attached = std::get_if<ChatAttachment::Image>(&screen->viewModel().pendingAttachments()[0].value);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->image.size(), QSize(400, 300));
    EXPECT_EQ(attached->image.pixelColor(200, 150), paper);
    // Emptied so that the prompt below adds just the annotated picture to the count.
    screen->viewModel().setPendingAttachments({});

    // Annotated, the prompt goes out with the strokes burnt into the page's picture.
    ASSERT_TRUE(chooseFromMenu(screen, QStringLiteral("Annotate")));
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isBrowserAnnotationMode(); }));
    // A line across the middle of the page, drawn as the layer records it.
    captures->browserAnnotation().setStrokes({{QUuid::createUuid(), {QPointF(0.1, 0.5), QPointF(0.9, 0.5)}}});
    app().scriptTextAnswer(QStringLiteral("The line marks the header."));
    // Taken before sending, so the wait below looks for exactly one picture more.
    const qsizetype picturesBefore = picturesSent().size();
    type(screen->inputBar()->textView(), QStringLiteral("What is under the line?"));
    ASSERT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); }));
    click(screen->inputBar()->sendButton());

    QList<QImage> pictures;
    // The assignment inside the condition leaves the last reading in pictures for the checks that
    // follow.
    ASSERT_TRUE(waitUntil([&] { return (pictures = picturesSent()).size() == picturesBefore + 1; }))
        << "the model got no picture with the prompt";
    const QImage sent = pictures.back();
    ASSERT_EQ(sent.size(), QSize(400, 300));
    // The stroke runs from 0.1 to 0.9 of 400 pixels, x 40 to 360, at half of 300, y 150; all three
    // samples lie on it.
    for (int x : {60, 200, 340})
        EXPECT_TRUE(isInk(sent.pixelColor(x, 150))) << x;
    // Fifty pixels above the line the page must still show.
    EXPECT_TRUE(isNear(sent.pixelColor(200, 100), paper));
    // At the line's height but left of its start at x 40, so the stroke must not reach the edge.
    EXPECT_TRUE(isNear(sent.pixelColor(20, 150), paper));
    ASSERT_TRUE(waitUntil([&] { return !workspace->state().isBrowserAnnotationMode(); }))
        << "a prompt that went out ends the annotation";
    EXPECT_TRUE(captures->browserAnnotation().strokes().isEmpty());
    // The sessions object is shared by the process, so the page and the fake maker are both
    // removed from it.
    BrowserSessions::shared().endSession(workspace->state().chatID());
    BrowserSessions::shared().setSessionMaker({});
}

} // namespace vosk::screens
