/*
 * Checks the window's layout and account screens in the launched app, through real clicks, drags,
 * menu choices and links rather than calls into the layout code. Two fixtures prepare their own
 * launch: one signed in over projects on disk, the other signed out before a fake Google server.
 * Within a fixture, the tests hand state on in the order they are written, such as the dragged
 * width, the open chat or the signed-in account, so moving one changes what the next starts from.
 * Since the app answers through animations and later writes, most checks poll with waitUntil and
 * compare both the widgets and the stored settings.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WindowLayoutDriving.h"
#include "Core/WhatsNew/WhatsNew.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "AppShell/SceneWindow.h"
#include "AppShell/WindowFrames.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarSplitLayout.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Welcome/WelcomeView.h"

#include "Settings/UserDefaults.h"

#include "FakeGoogleOAuth.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace vosk::screens {
namespace {

// A wide signed-in window over two projects with chats on disk, and a list
// width stored beyond what any window allows. The tests follow each other in
// one launch: the divider, the hidden column, both widths, then a link.
class WindowLayoutScreenTest : public ScreenTest<WindowLayoutScreenTest> {
public:
    static inline const QString orchardID = QStringLiteral("5EED0000-0000-4000-8000-0000000000A1");
    static inline const QString meadowID = QStringLiteral("5EED0000-0000-4000-8000-0000000000B2");
    // The value differs from each width the drags below store (510, 320 and 420), so finding 1000
    // in the settings shows that nothing has written there since the launch.
    static constexpr double storedWidthBeyondEveryWindow = 1000;

    static ScreenSession::Options launchOptions()
    {
        // Runs on the session to lay out the disk and settings the app will find. The numbers
        // after the titles only order the chats: with 300 against 200, the pruning plan counts as
        // newer than the harvest schedule.
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Orchard"), orchardID,
                {{QStringLiteral("orchard-pruning"), QStringLiteral("Pruning plan"), 300},
                    {QStringLiteral("orchard-harvest"), QStringLiteral("Harvest schedule"), 200}});
            // The meadow's newer chat was read; its older one finished unseen.
            writeProjectWithChats(session, QStringLiteral("Meadow"), meadowID,
                {{QStringLiteral("meadow-fence"), QStringLiteral("Fence repairs"), 250},
                    {QStringLiteral("meadow-seeds"), QStringLiteral("Seed list"), 100}});
            const auto settings = duzudevi::UserDefaults::shared();
            settings->setValue(SidebarSettings::sidebarWidthKey, storedWidthBeyondEveryWindow);
            // Maps a chat's id to the way it finished. Only meadow-seeds is listed, so the meadow
            // has exactly one unread chat, and the link test at the end depends on that.
            settings->setValue(UnreadChatsStore::settingsKey,
                QVariantMap{{QStringLiteral("meadow-seeds"), QStringLiteral("finished")}});
        }};
    }

protected:
    // The list width as the settings hold it. It is none when the key is missing or holds
    // something other than a number, so a comparison with a width then fails instead of passing on
    // a made-up zero.
    static std::optional<double> storedWidth()
    {
        const QJsonValue value = app().storedSettings().value(SidebarSettings::sidebarWidthKey);
        return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
    }

    // What the window keeps of itself under its scene.
    static QJsonObject storedWindowState(const SceneWindow* window)
    {
        // A missing level turns into an empty object in toObject(), so a window that has stored
        // nothing yields an empty state and callers can ask for keys without checking first.
        return app()
            .storedSettings()
            .value(QStringLiteral("windows.state"))
            .toObject()
            .value(window->sceneID())
            .toObject();
    }

    // The wide layout stands still: the column at the width, the divider on
    // its edge and the chat in the rest of the row.
    static bool showsColumnBesideChat(ProjectRowsNavigationView* sidebar, int columnWidth)
    {
        // Compares exact geometry, so it stays false while the column is still sliding and is
        // meant to be polled. One pixel between column and chat belongs to the divider: at a
        // column width of 420 the chat starts at 421 and takes the sidebar's width less 421. The
        // divider widget is wider than that line, as it has a grab area centred on the column's
        // edge, hence the half grabWidth.
        const QWidget* column = sidebar->threadsColumn();
        const QWidget* detail = sidebar->detailColumn();
        return sidebar->isRegularWidth() && column->isVisible()
            && column->geometry() == QRect(0, 0, columnWidth, sidebar->height()) && sidebar->divider()->isVisible()
            && sidebar->divider()->x() + ColumnDivider::grabWidth / 2 == columnWidth
            && detail->geometry() == QRect(columnWidth + 1, 0, sidebar->width() - columnWidth - 1, sidebar->height());
    }
};

// Signed out with a Google sign-in on loopback, which the app's browser
// follows back to the app. The sign-out follows the sign-in.
class WindowAccountsScreenTest : public ScreenTest<WindowAccountsScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    session.makeProjectFolder(QStringLiteral("Orchard"));
                    // The server has to exist before the configuration is filled in, because both
                    // endpoints are asked of the running server. The rest of the backend
                    // configuration is kept, as only the four Google fields of the copy change
                    // before it is set again.
                    google() = std::make_unique<testsupport::FakeGoogleOAuth>();
                    BackendConfiguration configured = backendConfiguration();
                    configured.googleClientID = testsupport::FakeGoogleOAuth::clientID;
                    configured.googleClientSecret = testsupport::FakeGoogleOAuth::clientSecret;
                    configured.googleAuthorizationEndpoint = google()->authorizationEndpoint();
                    configured.googleTokenEndpoint = google()->tokenEndpoint();
                    setBackendConfiguration(configured);
                }};
    }

    static void TearDownTestSuite()
    {
        // The base class tears down its part first, so the fake server is still there for whatever
        // runs until then; only afterwards is it released.
        ScreenTest<WindowAccountsScreenTest>::TearDownTestSuite();
        google().reset();
    }

protected:
    // Held in a function's static because the launch preparation and the suite's teardown are both
    // static and share the one server. It is null before the preparation and again after the
    // teardown.
    static std::unique_ptr<testsupport::FakeGoogleOAuth>& google()
    {
        static std::unique_ptr<testsupport::FakeGoogleOAuth> server;
        return server;
    }

    // Waits until the window shows the screen and stands still, noting
    // whether the black cover was over it on the way.
    static bool changesUnderTheCover(ProjectListView* home, const std::function<bool()>& shown)
    {
        // The cover is only there for a moment, so each poll adds to the flag and a single
        // sighting above 0.99 is enough. Arrival needs three things at once: the wanted screen, no
        // change in progress and the cover hidden. A missing cover fails the test without stopping
        // it; the result only tells whether the window arrived.
        bool covered = false;
        const bool arrived = waitUntil([&] {
            covered = covered || home->coverOpacity() > 0.99;
            return shown() && !home->isWindowChanging() && !home->cover()->isVisible();
        });
        EXPECT_TRUE(covered) << "the window changed without the black cover";
        return arrived;
    }

    static bool isShownAt(const QWidget* window, QSize size)
    {
        // Asks both the display and the widget, since a widget can already report its new size
        // while the frame on the screen still has the old one.
        return waitUntil([&] {
            const std::optional<QRect> frame = ScreenDisplay::shownFrame(window);
            return frame && frame->size() == size && window->size() == size;
        });
    }
};

} // namespace

// Has to run before the drags, which replace the stored 1000. The column is shown at its maximum
// while the setting keeps the value it had, so clamping belongs to the display and not to the
// stored width.
TEST_F(WindowLayoutScreenTest, AStoredWidthBeyondTheRangeIsShownClampedAndNotWrittenBack)
{
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(waitUntil([&] { return showsColumnBesideChat(sidebar, int(SidebarSplitLayout::maximumColumnWidth)); }))
        << "the column is " << sidebar->threadsColumn()->width() << " wide";
    EXPECT_GE(sidebar->width(), SidebarSplitLayout::maximumColumnWidth + SidebarSplitLayout::minimumDetailWidth)
        << "the window leaves the widest column its chat";
    EXPECT_EQ(storedWidth(), storedWidthBeyondEveryWindow);
}

TEST_F(WindowLayoutScreenTest, DraggingTheDividerSetsTheListsWidthWithinItsRangeAndStoresIt)
{
    struct Drag {
        const char* what;
        std::vector<int> offsets;
        int columnWidth;
        double stored;
    };
    // Each row starts at the width the row before left, the first at the 560 the clamped launch
    // shows. Offsets count from the press, not from the last move: -400 would lead to 160, below
    // the bound, and -50 then gives 560 - 50 = 510. From 510, -1000 ends at the lower bound of
    // 320, and 100 more makes 420. The one-pixel move must leave the stored 1000 alone.
    const Drag drags[] = {
        {"a move of one pixel is a click", {1}, 560, storedWidthBeyondEveryWindow},
        {"past the lower bound and back resumes from the start", {-400, -50}, 510, 510},
        {"far past the lower bound", {-1000}, 320, 320},
        {"wider", {100}, 420, 420},
    };
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(sidebar);
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.what);
        dragHorizontally(sidebar->divider(), drag.offsets);
        // The layout has to settle before the next row, because the next drag presses on the
        // divider wherever it then stands.
        EXPECT_TRUE(waitUntil([&] { return showsColumnBesideChat(sidebar, drag.columnWidth); }))
            << "the column is " << sidebar->threadsColumn()->width() << " wide";
        EXPECT_TRUE(waitUntil([&] { return storedWidth() == drag.stored; }))
            << "stored: " << storedWidth().value_or(-1);
    }
}

TEST_F(WindowLayoutScreenTest, HidingTheSidebarGivesTheChatTheRowAndShowingItBringsTheListBackAtItsWidth)
{
    auto* window = waitFor<SceneWindow>();
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(window && sidebar);
    // Taken from the sidebar and not written as a number, so the test holds for whatever width the
    // drags left; in the written order that is 420.
    const int width = int(sidebar->columnWidth());
    QString chat;
    // The condition stores the chat it sees, so the variable holds the answer of the last poll, to
    // be compared after hiding and again after showing.
    ASSERT_TRUE(waitUntil([&] { return !(chat = chatBesideTheList()).isEmpty(); }))
        << "a wide window always shows a chat beside its list";

    QAbstractButton* hide = findButton(QStringLiteral("Hide Sidebar"));
    ASSERT_TRUE(hide);
    click(hide);
    EXPECT_TRUE(waitUntil([&] {
        return !sidebar->threadsColumn()->isVisible() && !sidebar->divider()->isVisible()
            && sidebar->detailColumn()->geometry() == sidebar->rect();
    })) << "the chat takes the whole row once the column slid away";
    EXPECT_EQ(chatBesideTheList(), chat);
    // Hiding is stored per window under its scene, apart from the shared list width, which must
    // stay as it was.
    EXPECT_TRUE(waitUntil(
        [&] { return storedWindowState(window).value(QStringLiteral("threadsColumn")) == QStringLiteral("hidden"); }));
    EXPECT_EQ(storedWidth(), width) << "hiding is not a width";

    ASSERT_TRUE(chooseMenuCommand(window, QStringLiteral("View"), QStringLiteral("Show Sidebar")));
    EXPECT_TRUE(waitUntil([&] { return showsColumnBesideChat(sidebar, width); }))
        << "the column is " << sidebar->threadsColumn()->width() << " wide at " << sidebar->threadsColumn()->x();
    EXPECT_EQ(chatBesideTheList(), chat);
    // The shown column is stored as the absence of the key, not as a second value, so the test
    // waits for the key to go.
    EXPECT_TRUE(waitUntil([&] { return !storedWindowState(window).contains(QStringLiteral("threadsColumn")); }));
}

TEST_F(WindowLayoutScreenTest, AWideWindowOpensAChatBesideTheListWhichStays)
{
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(sidebar);
    // The order matters beyond this test: orchard-harvest comes last and stays open, and the
    // narrow window test starts by requiring it.
    for (const QString& chatID : {QStringLiteral("orchard-pruning"), QStringLiteral("orchard-harvest")}) {
        SCOPED_TRACE(chatID.toStdString());
        ASSERT_TRUE(openChatRow(chatID));
        EXPECT_TRUE(waitUntil([&] { return chatBesideTheList() == chatID; }));
        // The row is looked up again at each poll and tested for null first, as the list may show
        // no row of the chat at that moment.
        EXPECT_TRUE(waitUntil([&] { return chatRow(chatID) && chatRow(chatID)->content().isOpen; }))
            << "the row of the chat beside the list is marked open";
        EXPECT_TRUE(sidebar->content()->isVisible()) << "the list stays beside the chat";
        EXPECT_EQ(sidebar->threadsColumn()->threadsStack()->depth(), 0) << "nothing is pushed over the list";
    }
}

TEST_F(WindowLayoutScreenTest, ANarrowWindowPushesChatsOverTheListAndWideningShowsBothWithTheChatStillOpen)
{
    auto* window = waitFor<SceneWindow>();
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(window && sidebar);
    ASSERT_EQ(chatBesideTheList(), QStringLiteral("orchard-harvest")) << "left by the test before";
    const QSize wide = window->size();
    const QSize minimum = window->minimumSize();
    NavigationStack* stack = sidebar->threadsColumn()->threadsStack();
    // The chat that covers the list in the narrow layout. It is empty when the top page is missing
    // or no chat, when the page is hidden, or while the list is still visible, so a half-finished
    // push does not count.
    auto pushedChat = [&]() -> QString {
        auto* page = qobject_cast<ProjectActiveChatView*>(stack->topPage());
        return page && page->isVisible() && !sidebar->content()->isVisible() ? page->chatID() : QString();
    };

    // The desktop window keeps the workspace's minimum width, well above
    // the narrow layout's; only the test lifts it.
    window->setMinimumSize(0, 0);
    // Only the width changes. The wait below needs both the new window width and the sidebar's own
    // switch out of the regular layout, since the checks after it read the narrow geometry.
    window->resize(600, wide.height());
    ASSERT_TRUE(waitUntil([&] { return window->width() == 600 && !sidebar->isRegularWidth(); }));
    EXPECT_TRUE(waitUntil([&] { return sidebar->threadsColumn()->geometry() == sidebar->rect(); }));
    EXPECT_FALSE(sidebar->divider()->isVisible());
    EXPECT_FALSE(sidebar->detailColumn()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return pushedChat() == QStringLiteral("orchard-harvest"); }))
        << "the chat open beside the list is pushed over it";

    ASSERT_TRUE(stack->backButton()->isVisible()) << "a pushed chat has a way back";
    // Going back empties the stack, so the depth of 1 checked after the next click comes from that
    // chat alone and not from one pushed on top of the harvest chat.
    click(stack->backButton());
    EXPECT_TRUE(waitUntil([&] { return stack->depth() == 0 && sidebar->content()->isVisible(); }));

    ASSERT_TRUE(openChatRow(QStringLiteral("orchard-pruning")));
    EXPECT_TRUE(waitUntil([&] { return pushedChat() == QStringLiteral("orchard-pruning") && stack->depth() == 1; }));
    EXPECT_TRUE(stack->backButton()->isVisible());

    // The window grows back before its minimum is restored, so the minimum cannot force a size in
    // between. Both have to return to what they were, as the next test uses the same window.
    window->resize(wide);
    ASSERT_TRUE(waitUntil([&] { return window->size() == wide && sidebar->isRegularWidth(); }));
    window->setMinimumSize(minimum);
    // Reading through the optional needs a stored number; the launch wrote one and the drags
    // replaced it.
    const int width = int(*storedWidth());
    EXPECT_TRUE(waitUntil([&] {
        return showsColumnBesideChat(sidebar, width) && chatBesideTheList() == QStringLiteral("orchard-pruning");
    })) << "beside the list: "
        << chatBesideTheList().toStdString();
    EXPECT_TRUE(waitUntil([&] { return stack->depth() == 0 && sidebar->content()->isVisible(); }))
        << "the list shows again in the column";
    EXPECT_EQ(storedWidth(), width) << "neither width rewrites the stored one";
}

TEST_F(WindowLayoutScreenTest, AProjectLinkOpensTheProjectsInitialChatBesideTheList)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    const QString before = chatBesideTheList();
    ASSERT_FALSE(before.isEmpty());

    // A project the app does not know: the link is dropped, the chat stays.
    ASSERT_TRUE(
        deliverLink(QUrl(QStringLiteral("tarnwick://project/5EED0000-0000-4000-8000-0000000000FF?action=chat"))));
    // The call has been answered by now, as deliverLink waits for the reply, and the chat is
    // compared with the one noted before the link.
    EXPECT_EQ(chatBesideTheList(), before);

    // The meadow's one unread chat, older than its other chat, is the one it opens on.
    ASSERT_TRUE(deliverLink(QUrl(QStringLiteral("tarnwick://project/%1?action=chat").arg(meadowID))));
    // Being unread outweighs being newer: meadow-seeds has the time 100 and meadow-fence 250, yet
    // the link opens meadow-seeds.
    EXPECT_TRUE(waitUntil([&] { return chatBesideTheList() == QStringLiteral("meadow-seeds"); }))
        << "beside the list: " << chatBesideTheList().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return chatRow(QStringLiteral("meadow-seeds")) && chatRow(QStringLiteral("meadow-seeds"))->content().isOpen;
    }));
    EXPECT_TRUE(waitUntil(
        [&] { return storedWindowState(window).value(QStringLiteral("openChat")) == QStringLiteral("meadow-seeds"); }));
}

TEST_F(WindowAccountsScreenTest, SigningInFromTheWelcomeScreenChangesTheWindowToTheSidebarAtTheWorkspaceSize)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ProjectListView* home = window->home();
    ASSERT_TRUE(waitUntil([&] { return home->welcome() && home->welcome()->isVisible(); }));
    ASSERT_TRUE(isShownAt(window, WindowFrames::welcomeSize));
    // Inside this test the local name hides the fixture's google(), so the fake server cannot be
    // reached by that name here.
    QPushButton* google = home->welcome()->googleSignInButton();
    ASSERT_TRUE(google->isEnabled()) << "the build's Google client is configured";

    click(google);
    ASSERT_TRUE(changesUnderTheCover(home, [&] { return home->sidebar() && home->sidebar()->isVisible(); }));
    // The welcome screen is gone and not just hidden, so nothing below may go through it or its
    // button.
    EXPECT_EQ(home->welcome(), nullptr);
    EXPECT_TRUE(isShownAt(window, WindowFrames::defaultWorkspaceSize));
    EXPECT_TRUE(projectHeader(QStringLiteral("Orchard")));

    ASSERT_FALSE(app().browser().openedURLs().isEmpty());
    EXPECT_EQ(app().browser().openedURLs().front().path(), testsupport::FakeGoogleOAuth::authorizationPath);
    // Exactly one exchange with the backend is expected; a repeated request would fail here even
    // though the sign-in itself worked.
    EXPECT_EQ(app().backend().count("POST", QStringLiteral("auth/google")), 1);
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->email, QStringLiteral("ada@example.com"));
    EXPECT_EQ(app().storedSettings().value(WhatsNew::seenReleaseKey).toString(), WhatsNew::release())
        << "who signs in in a window is not shown this release's What's New";
}

TEST_F(WindowAccountsScreenTest, SigningOutFromTheAccountEntryReturnsTheWindowToTheWelcomeScreenAtItsSize)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ProjectListView* home = window->home();
    // Needs the account the sign-in test left behind. Waiting for the window change to end keeps
    // the menu click from falling into the transition.
    ASSERT_TRUE(waitUntil([&] { return home->sidebar() && home->sidebar()->isVisible() && !home->isWindowChanging(); }))
        << "signed in by the test before";

    ASSERT_TRUE(pickMoreMenuEntry(QStringLiteral("Account")));
    auto* sheet = waitFor<AccountsSheet>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->voskSignOutButton()->isVisible(); }));

    click(sheet->voskSignOutButton());
    // The sign-out passes through the same black cover as the sign-in, in the other direction, and
    // again ends with the former screen removed.
    ASSERT_TRUE(changesUnderTheCover(home, [&] { return home->welcome() && home->welcome()->isVisible(); }));
    EXPECT_EQ(home->sidebar(), nullptr);
    EXPECT_TRUE(isShownAt(window, WindowFrames::welcomeSize));
    EXPECT_FALSE(VoskAuth::currentAccount().has_value());
    EXPECT_EQ(find<AccountsSheet>(), nullptr) << "the sidebar's sheet goes with the sidebar";
}

} // namespace vosk::screens
