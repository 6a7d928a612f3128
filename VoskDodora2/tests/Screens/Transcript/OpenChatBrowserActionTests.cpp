// The transcript's open action on the shared browser sessions, over a fake
// page engine.

#include "Screens/Transcript/OpenChatBrowserAction.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"

#include "Support/FakeWebPageEngine.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::FakeWebPageEngine;

namespace {

TEST(OpenChatBrowserActionTest, OpensTheChatsPageOfTheSharedSessions)
{
    FakeWebPageEngine* engine = nullptr;
    // The sessions are shared by the whole process, and this maker holds a reference to the local
    // engine. It therefore has to be taken out again before the test returns.
    BrowserSessions::shared().setSessionMaker([&engine](WebPageViewport viewport, bool landscape) {
        auto fake = std::make_unique<FakeWebPageEngine>();
        engine = fake.get();
        return std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
    });
    const QString chat = QStringLiteral("chat-open-action");
    const OpenChatBrowserAction action = OpenChatBrowserAction::forChat(chat);
    EXPECT_EQ(action.id, chat);
    // Making the action opens nothing; the session first appears when open() runs.
    EXPECT_EQ(BrowserSessions::shared().session(chat), nullptr);
    action.open();
    EXPECT_NE(BrowserSessions::shared().session(chat), nullptr);
    // The pointer is set inside the maker, so it shows that the session came from there. The
    // session owns the engine, so the pointer is no use once the session has ended.
    EXPECT_NE(engine, nullptr);
    BrowserSessions::shared().endSession(chat);
    BrowserSessions::shared().setSessionMaker({});
}

} // namespace
