// The menu bar's commands on real browser pages, over a fake page engine.

#include "Screens/HostWindow/BrowserCommandActions.h"

#include "Core/Browser/WebPageSession.h"

#include "Support/FakeWebPageEngine.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::FakeWebPageEngine;

namespace {

// Leaves the session on the second of two loaded pages, so there is history behind it and none
// ahead. The session owns the fake engine, and the raw engine pointer is valid only until the
// session is reset.
struct TwoPages {
    TwoPages()
    {
        auto fake = std::make_unique<FakeWebPageEngine>();
        // Taken before the move below, which leaves the local pointer null.
        engine = fake.get();
        session = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
        for (const char* address : {"https://example.com/first", "https://example.com/second"}) {
            session->load(QUrl(QString::fromLatin1(address)));
            engine->finishLoad();
        }
        session->syncPageState();
    }

    FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
};

TEST(BrowserCommandActionsTest, TheCommandsMoveThePageOnlyWhileThePersonMayUseIt)
{
    TwoPages page;
    BrowserCommandActions commands = BrowserCommandActions::forSession(*page.session);
    EXPECT_EQ(commands.page, page.session.get());
    EXPECT_TRUE(commands.canGoBack);
    EXPECT_FALSE(commands.canGoForward);
    EXPECT_TRUE(commands.canReload);
    commands.goBack();
    EXPECT_EQ(page.engine->url(), QUrl("https://example.com/first"));
    page.engine->finishLoad();
    page.session->syncPageState();

    page.session->beginAgentAction(ToolCallContext{std::nullopt, QStringLiteral("run"), QStringLiteral("chat")});
    // Busy is cleared while the agent's hold stays, so the refusals below come from the hold
    // alone.
    page.session->setBusy(false);
    // The flags are values filled in by forSession, so the commands are built again after the
    // session changes.
    commands = BrowserCommandActions::forSession(*page.session);
    EXPECT_FALSE(commands.canGoForward) << "the agent holds the page";
    EXPECT_FALSE(commands.canReload);
    // Called although its flag is false, to show that the action itself refuses and not just the
    // flag.
    commands.goForward();
    EXPECT_EQ(page.engine->url(), QUrl("https://example.com/first")) << "a held page refuses the person's moves";

    page.session->setUnlockedByUser(true);
    commands = BrowserCommandActions::forSession(*page.session);
    EXPECT_TRUE(commands.canGoForward);
    commands.goForward();
    EXPECT_EQ(page.engine->url(), QUrl("https://example.com/second"));
    commands.reload();
    EXPECT_EQ(page.engine->reloadCount, 1);

    // The copied action outlives its session, and calling it then must do nothing rather than
    // touch a destroyed page.
    const std::function<void()> goBack = commands.goBack;
    page.session.reset();
    goBack();
}

} // namespace
