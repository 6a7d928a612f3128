/*
 * Takes the Help menu's Check for Updates… item through one whole check against a feed the test
 * controls. The launch preparation routes the feed and puts its address in the environment; the
 * route's handler parks the responder in a shared slot instead of answering, so the check stays in
 * flight until the test body replies. The item's enabled state is read before, during and after
 * that wait, and the failed answer must end in a notice.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Updates/MacUpdates.h"

#include "LoopbackHttpServer.h"
#include "TestLocations.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace vosk::screens {
namespace {

// The app with the update plug-in as the tests build it, its feed on a
// loopback server that holds every answer until the test gives it.
class UpdateMenuScreenTest : public ScreenTest<UpdateMenuScreenTest> {
public:
    static testsupport::LoopbackHttpServer& feedServer()
    {
        // Made on the application's thread before the launch; kept for the process.
        static auto* server = new testsupport::LoopbackHttpServer;
        return *server;
    }
    // Null until the feed is first requested, so a non-null slot tells the test that a check has
    // reached the server. Returned by reference, so the route's handler fills the same slot the
    // test reads.
    static std::shared_ptr<testsupport::HttpResponder>& heldFeed()
    {
        static std::shared_ptr<testsupport::HttpResponder> held;
        return held;
    }

    static ScreenSession::Options launchOptions()
    {
        return {.prepare =
                    [](ScreenSession&) {
                        feedServer().route("GET", QStringLiteral("/feed.json"),
                                           [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                                               heldFeed() = std::move(responder);
                                           });
                        qputenv("TARNWICK_UPDATER_TEST_FEED_URL",
                                feedServer().url(QStringLiteral("/feed.json")).toString().toUtf8());
                    },
                .updaterModule = QStringLiteral(TARNWICK_TEST_KEY_UPDATER_MODULE)};
    }
};

// Both texts are compared exactly: the title needs the menu's own ellipsis character, not three
// dots. Gives null when nothing matches.
QAction* helpItem(QMainWindow* window, const QString& title)
{
    for (QAction* menuAction : window->menuBar()->actions()) {
        if (menuAction->text() != QLatin1String("Help") || !menuAction->menu())
            continue;
        for (QAction* item : menuAction->menu()->actions())
            if (item->text() == title)
                return item;
    }
    return nullptr;
}

TEST_F(UpdateMenuScreenTest, CheckForUpdatesIsEnabledOnlyWhileTheUpdaterCanBeginACheck)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([] { return MacUpdates::shared().isAvailable(); })) << "the module is loaded";
    QAction* item = helpItem(window, QStringLiteral("Check for Updates…"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());

    ASSERT_TRUE(chooseMenuCommand(window, QStringLiteral("Help"), QStringLiteral("Check for Updates…")));
    // The item is judged only once the request has arrived, when the check is certain to be
    // waiting for its answer.
    ASSERT_TRUE(waitUntil([] { return heldFeed() != nullptr; }));
    EXPECT_FALSE(item->isEnabled()) << "a check runs";

    heldFeed()->respond(503, "down");
    ASSERT_TRUE(waitUntil([&] { return item->isEnabled(); }));
    QDialog* notice = waitFor<QDialog>(QStringLiteral("updateNotice"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("notice"))->text(),
              "Tarnwick couldn't reach its update service. Try again later.");
    notice->close();
}

} // namespace
} // namespace vosk::screens
