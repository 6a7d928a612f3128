// A chat left while its browser column shows the live page, on the real web
// engine: each way a person leaves it (the project's new-chat pencil, the
// sidebar's New, another chat's row) takes the column down over the page,
// and the window goes on to show where the person went.

#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserToolbarFaces.h"
#include "Screens/Browser/BrowserPreviewOverlayView.h"
#include "Screens/Sidebar/NewChatButton.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Views/Bridges/WebEngineSceneGraph.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "LoopbackHttpServer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>

namespace vosk::screens {
namespace {

// A wide window over the project "Heath" and its chats "Gorse" and "Ling".
class BrowserColumnEngineScreenTest : public ScreenTest<BrowserColumnEngineScreenTest> {
public:
    static inline const QString heathID = QStringLiteral("5EED0000-0000-4000-8000-0000000000E3");
    static inline const QString gorseID = QStringLiteral("heath-gorse");
    static inline const QString lingID = QStringLiteral("heath-ling");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Heath"), heathID,
                                  {{gorseID, QStringLiteral("Gorse"), 300}, {lingID, QStringLiteral("Ling"), 200}});
        }};
    }

protected:
    // The workspace the window shows beside its list, once it is the chat's.
    static ProjectWorkspaceView* workspaceOfChat(const QString& chatID)
    {
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            auto* sidebar = find<ProjectRowsNavigationView>();
            ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
            workspace = view && view->isVisible() && view->chatID() == chatID ? view->workspace() : nullptr;
            return workspace != nullptr;
        });
        if (!shown)
            ADD_FAILURE() << "the chat " << chatID.toStdString() << " does not show beside the list";
        return workspace;
    }

    // The bar's globe pressed, as the person opens the chat's browser: the
    // start page's live view in the side column. Whether it got there.
    static bool openBrowserColumn(ProjectWorkspaceView* workspace)
    {
        const QString chatID = workspace->state().chatID();
        const QString globeName = BrowserToolbarFaces::globeIdentifier;
        VoskToolbarIconButton* globe = nullptr;
        if (!waitUntil([&] { return (globe = find<VoskToolbarIconButton>(globeName)) != nullptr; }))
            return false;
        click(globe);
        return waitUntil([&] {
            WebPageSession* page = BrowserSessions::shared().session(chatID);
            auto* column = qobject_cast<RuntimeColumn*>(workspace->sideColumnContent());
            auto* view = column ? column->findChild<QWebEngineView*>() : nullptr;
            return page && page->isShownToUser() && view && view->isVisible();
        });
    }
};

// A page of one colour on loopback for the chat's browser.
void serveGreenPage(testsupport::LoopbackHttpServer& site)
{
    site.route("GET", "/", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, QByteArrayLiteral("<!doctype html><body style='margin:0;background:#20a060'></body>"),
                           {{"Content-Type", "text/html"}});
    });
}

// One way of leaving the chat, and what the window shows once it is done.
struct WayOfLeaving {
    const char* way;
    std::function<void()> leave;
    std::function<bool()> arrived;
};

TEST_F(BrowserColumnEngineScreenTest, LeavingAChatOverItsLiveBrowserColumnShowsWhereThePersonWent)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    const auto newChatOfHeath = [] {
        ChatScreen* screen = shownChatScreen();
        return screen && screen->viewModel().threadID() != gorseID && screen->viewModel().project()
            && screen->viewModel().project()->id() == heathID;
    };
    const auto otherThanGorse = [] {
        ChatScreen* screen = shownChatScreen();
        return screen && screen->viewModel().threadID() != gorseID && screen->inputBar();
    };
    const std::vector<WayOfLeaving> ways = {
        {"the project's pencil", [] { click(projectHeader(QStringLiteral("Heath"))->newChatButton()); }, newChatOfHeath},
        {"the sidebar's New", [] { click(find<ProjectRowsNavigationView>()->content()->newChatButton()); }, otherThanGorse},
        {"another chat's row", [] { openChatRow(lingID); }, [] { return chatBesideTheList() == lingID; }},
    };

    for (const WayOfLeaving& leaving : ways) {
        SCOPED_TRACE(leaving.way);
        ASSERT_TRUE(openChatRow(gorseID));
        ProjectWorkspaceView* workspace = workspaceOfChat(gorseID);
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(openBrowserColumn(workspace)) << "the browser column did not show the start page's live view";
        const QPointer<ProjectWorkspaceView> left(workspace);

        leaving.leave();

        EXPECT_TRUE(waitUntil(leaving.arrived)) << "the window does not show where the person went";
        EXPECT_TRUE(!left || !left->isVisible()) << "the left chat still shows";
        WebPageSession* page = BrowserSessions::shared().session(gorseID);
        ASSERT_NE(page, nullptr) << "the chat's page went with its column";
        EXPECT_TRUE(waitUntil([&] { return !page->isShownToUser(); })) << "the page is still shown in the gone column";
        // The next way starts from the start page again.
        BrowserSessions::shared().endSession(gorseID);
    }
}

TEST_F(BrowserColumnEngineScreenTest, APageInTheColumnDrawsIntoTheWindowLikeItsWidgetsWhereNoGPUComposes)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(gorseID));
    ProjectWorkspaceView* workspace = workspaceOfChat(gorseID);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(openBrowserColumn(workspace)) << "the browser column did not show the start page's live view";
    const std::optional<QString> renderer = WebEngineSceneGraph::sharedContextRenderer();
    if (renderer && !WebEngineSceneGraph::isSoftwareRasterizer(*renderer))
        GTEST_SKIP() << "a GPU composes here: " << renderer->toStdString();
    const std::string composer = renderer ? renderer->toStdString() : "no OpenGL";

    // Drawn through OpenGL on the processor, the page would make the window
    // compose its whole surface for every frame of any widget in it.
    QList<QQuickWindow*> scenes;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* scene = qobject_cast<QQuickWindow*>(window))
            scenes.append(scene);
    }
    ASSERT_FALSE(scenes.isEmpty()) << "the page's view draws no scene";
    for (QQuickWindow* scene : scenes) {
        ASSERT_TRUE(waitUntil([&] { return scene->rendererInterface() != nullptr; }));
        EXPECT_EQ(scene->rendererInterface()->graphicsApi(), QSGRendererInterface::Software)
            << "the page's view draws through OpenGL with " << composer;
    }
    // And a page still shows, drawn in software: a green one fills the view.
    testsupport::LoopbackHttpServer site;
    serveGreenPage(site);
    BrowserSessions::shared().session(gorseID)->startLoad(site.url());
    auto* column = qobject_cast<RuntimeColumn*>(workspace->sideColumnContent());
    auto* view = column ? column->findChild<QWebEngineView*>() : nullptr;
    ASSERT_TRUE(view);
    const auto greenShare = [view] {
        const QImage shot = view->grab().toImage();
        qsizetype green = 0;
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4)
                green += Screenshot::isNear(shot.pixelColor(x, y), QColor(0x20, 0xa0, 0x60), 8) ? 1 : 0;
        }
        return double(green) / double(std::max(1, ((shot.height() + 3) / 4) * ((shot.width() + 3) / 4)));
    };
    EXPECT_TRUE(waitUntil([&] { return greenShare() > 0.9; })) << "the column's page shows " << greenShare() << " of its green";
    BrowserSessions::shared().endSession(gorseID);
}

// Back in a chat whose column held a loaded page, the new workspace's
// column takes the page as it comes on screen, and no host the person never
// sees takes it first (the narrow layout's sliding page, made before the
// workspace knew its width, once did, and the column's show then tore down
// its hand-off card under Qt's feet).
TEST_F(BrowserColumnEngineScreenTest, ComingBackToAChatWhoseColumnHeldALoadedPageShowsThePageInTheColumn)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    testsupport::LoopbackHttpServer site;
    serveGreenPage(site);
    // From another chat, so that the chat opens in a workspace of its own.
    ASSERT_TRUE(openChatRow(lingID));
    ASSERT_TRUE(waitUntil([] { return chatBesideTheList() == lingID; }));
    ASSERT_TRUE(openChatRow(gorseID));
    ProjectWorkspaceView* workspace = workspaceOfChat(gorseID);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(openBrowserColumn(workspace)) << "the browser column did not show the start page's live view";
    WebPageSession* page = BrowserSessions::shared().session(gorseID);
    page->startLoad(site.url());
    ASSERT_TRUE(waitUntil([&] { return !page->isBlank() && !page->isLoadingPage(); })) << "the page did not load";

    ASSERT_TRUE(openChatRow(lingID));
    ASSERT_TRUE(waitUntil([] { return chatBesideTheList() == lingID; }));
    ASSERT_TRUE(waitUntil([&] { return !page->isShownToUser(); })) << "the page is still shown in the gone column";
    QStringList hostsShowing;
    const QMetaObject::Connection watching = QObject::connect(page, &WebPageSession::changed, [&hostsShowing, page] {
        if (page->shownHostToken() && !hostsShowing.contains(page->shownHostToken()->toString()))
            hostsShowing.append(page->shownHostToken()->toString());
    });

    ASSERT_TRUE(openChatRow(gorseID));
    ProjectWorkspaceView* back = workspaceOfChat(gorseID);
    ASSERT_TRUE(back);
    RuntimeColumn* column = nullptr;
    BrowserPreviewOverlayView* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        column = qobject_cast<RuntimeColumn*>(back->sideColumnContent());
        panel = column ? column->findChild<BrowserPreviewOverlayView*>() : nullptr;
        auto* view = column ? column->findChild<QWebEngineView*>() : nullptr;
        return panel && view && view->isVisible() && page->shownHostToken() == panel->hostToken();
    })) << "the column does not show the chat's page";
    QObject::disconnect(watching);

    EXPECT_EQ(hostsShowing, QStringList{panel->hostToken().toString()})
        << "the page went to a host the person does not see: " << hostsShowing.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(panel->handOffCard(), nullptr);
    EXPECT_EQ(panel->stillPicture(), nullptr);
    BrowserSessions::shared().endSession(gorseID);
}

} // namespace
} // namespace vosk::screens
