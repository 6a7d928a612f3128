// The chats' browser pages: one per chat, kept while presented, ended 420
// seconds after their last use, on a clock the test moves.

#include "Core/Browser/BrowserSessions.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ManualMonotonicTime.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace vosk;
using namespace std::chrono_literals;
using vosk::testing::FakeWebPageEngine;

namespace {

// Runs the registry of chat browser pages on fake engines, a hand-moved clock and recorded
// analytics. The fixture gives the registry a maker that wraps a fake engine in a page, and the
// registry calls it when a chat needs a page it doesn't have. Tests then open, read, present, show
// or end pages, advance the time and check which pages remain. Opening or looking up a page
// through a call context counts as use and restarts its 420 seconds, while looking it up by chat
// id does not. An ended page leaves the registry at once, but its object lives until Qt delivers
// the deferred delete.
struct RegistryFixture {
    RegistryFixture()
    {
        registry.setSleep(time.sleep());
        registry.setSessionMaker([this](WebPageViewport viewport, bool landscape) {
            auto made = std::make_unique<FakeWebPageEngine>();
            // The raw pointer has to be taken before the move below hands the engine to the page.
            engines.push_back(made.get());
            auto page = std::make_unique<WebPageSession>(std::move(made), viewport, landscape);
            // Page and registry run on the same manual time, so one advance moves the page's own
            // waits and the registry's expiry together.
            page->setClock(time.clock());
            page->setSleep(time.sleep());
            return page;
        });
    }

    // The same id serves as run and as chat, which makes this the chat's own call; a sub-agent's
    // call differs in the second field.
    static ToolCallContext chat(const QString& id) { return ToolCallContext{std::nullopt, id, id}; }

    QList<vosk::testing::RecordingAnalyticsClient::Event> openings()
    {
        // Work still pending from the calls is let through first, so that the events are read
        // after it.
        vosk::testing::ManualMonotonicTime::settle();
        return analytics.client().events(QStringLiteral("browser_opened"));
    }

    // Members are destroyed in reverse order, so the analytics recorder and the manual time
    // outlive the registry, whose pages hold the clock and sleep made from that time.
    vosk::testing::ScopedRecordingAnalytics analytics;
    vosk::testing::ManualMonotonicTime time;
    BrowserSessions registry;
    // Not owning: each engine belongs to its page and goes away with it.
    std::vector<FakeWebPageEngine*> engines;
};

} // namespace

TEST(BrowserSessions, CallsWithoutAChatShareTheDefaultPageAndASubAgentSharesItsChats)
{
    RegistryFixture fixture;
    WebPageSession* first = fixture.registry.openSession(std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(fixture.registry.existingSession(std::nullopt), first);
    // A call without a context is filed under the fixed key "default", which chatKey gives back
    // from the page pointer.
    EXPECT_EQ(fixture.registry.chatKey(first), "default");

    WebPageSession* chat = fixture.registry.openSession(RegistryFixture::chat(QStringLiteral("chat-1")));
    // The run id differs but the chat id is the same. The lookup goes by the chat id, so run-7
    // gets the page that chat-1 opened.
    const ToolCallContext subAgent{std::nullopt, QStringLiteral("run-7"), QStringLiteral("chat-1")};
    EXPECT_EQ(fixture.registry.existingSession(subAgent), chat);
    EXPECT_NE(chat, first);
    // The keys come sorted, not in order of opening: "default" was opened first but stands last.
    EXPECT_EQ(fixture.registry.chatKeys(), (QStringList{"chat-1", "default"}));
}

TEST(BrowserSessions, APageEndsFourHundredTwentySecondsAfterItsLastUse)
{
    RegistryFixture fixture;
    const ToolCallContext context = RegistryFixture::chat(QStringLiteral("chat-1"));
    // A QPointer turns null when the page object is deleted, which lets the end of the test tell
    // removal from deletion.
    QPointer<WebPageSession> page = fixture.registry.openSession(context);
    int changes = 0;
    // Connected after the opening, so the count starts at zero and covers what happens from here
    // on.
    QObject::connect(&fixture.registry, &BrowserSessions::sessionsChanged, [&] { ++changes; });

    // Reading the page does not extend its life; using it does.
    fixture.time.advance(400s);
    EXPECT_EQ(fixture.registry.session(QStringLiteral("chat-1")), page);
    fixture.time.advance(19s);
    // This lookup goes through the call context and so counts as use: at 419 s it moves the end
    // from 420 s to 839 s. The lookup by id at 400 s moved nothing.
    EXPECT_EQ(fixture.registry.existingSession(context), page);
    // Now at 838 s, one second before the new end. Had the lookup at 419 s not counted, the page
    // would have ended at 420 s.
    fixture.time.advance(419s);
    EXPECT_TRUE(fixture.registry.session(QStringLiteral("chat-1")));
    EXPECT_EQ(changes, 0);
    fixture.time.advance(1s);
    EXPECT_FALSE(fixture.registry.session(QStringLiteral("chat-1")));
    EXPECT_EQ(changes, 1);
    // The registry has let go of the page, but its deletion is a posted event. No event loop runs
    // here, so the test delivers it by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
}

TEST(BrowserSessions, APresentedPageOutlivesEveryExpiryUntilItsLastPresenterLeaves)
{
    RegistryFixture fixture;
    const QString chatID = QStringLiteral("chat-1");
    fixture.registry.openSession(RegistryFixture::chat(chatID));
    fixture.registry.setPresented(true, chatID, QStringLiteral("workspace-a"));
    // Presenters are kept by name, so a chat can have several at once; the page stays as long as
    // one of them is left.
    fixture.registry.setPresented(true, chatID, BrowserSessions::awayPresenter);
    fixture.time.advance(420s * 5);
    EXPECT_TRUE(fixture.registry.session(chatID));

    // One of two presenters leaves, which must not start the countdown: the page is still there
    // 840 s later.
    fixture.registry.setPresented(false, chatID, QStringLiteral("workspace-a"));
    fixture.time.advance(420s * 2);
    EXPECT_TRUE(fixture.registry.session(chatID));

    fixture.time.advance(100s);
    // The last presenter leaves, and the full 420 s count from this moment, not from the last use
    // long before. The page therefore survives 419 s more and ends on the next second.
    fixture.registry.setPresented(false, chatID, BrowserSessions::awayPresenter);
    fixture.time.advance(419s);
    EXPECT_TRUE(fixture.registry.session(chatID));
    fixture.time.advance(1s);
    EXPECT_FALSE(fixture.registry.session(chatID));
}

TEST(BrowserSessions, RemovingAnUnknownPresenterStillRestartsTheExpiry)
{
    RegistryFixture fixture;
    const QString chatID = QStringLiteral("chat-1");
    fixture.registry.openSession(RegistryFixture::chat(chatID));
    fixture.time.advance(400s);
    // The name was never added, yet the call restarts the countdown at 400 s. The page is there at
    // 819 s and ends at 820 s instead of 420 s.
    fixture.registry.setPresented(false, chatID, QStringLiteral("never-registered"));
    fixture.time.advance(419s);
    EXPECT_TRUE(fixture.registry.session(chatID));
    fixture.time.advance(1s);
    EXPECT_FALSE(fixture.registry.session(chatID));

    // A chat without a page gets no expiry from its presenters.
    fixture.registry.setPresented(true, QStringLiteral("chat-2"), QStringLiteral("workspace-a"));
    // The presenter is accepted although chat-2 has no page, and no countdown may start for a page
    // that doesn't exist.
    EXPECT_FALSE(fixture.registry.hasExpiry(QStringLiteral("chat-2")));
}

TEST(BrowserSessions, OpeningAnExistingPageAppliesTheViewportThenTheLandscapeFlag)
{
    RegistryFixture fixture;
    const ToolCallContext context = RegistryFixture::chat(QStringLiteral("chat-1"));
    WebPageSession* page = fixture.registry.openSession(context, WebPageViewport::desktop);
    ASSERT_EQ(page->viewport(), WebPageViewport::desktop);

    fixture.time.advance(400s);
    // A desktop page ignores the landscape flag, but the page was used.
    EXPECT_EQ(fixture.registry.openSession(context, std::nullopt, true), page);
    // Without a viewport in the call the page stays desktop, so the flag has no effect. The call
    // still restarted the expiry at 400 s, which keeps the page alive at 819 s below.
    EXPECT_FALSE(page->isLandscape());
    fixture.time.advance(419s);
    EXPECT_TRUE(fixture.registry.session(QStringLiteral("chat-1")));

    // The order matters: the viewport turns to phone first, and then the flag takes hold. Applied
    // the other way round, the flag would meet a desktop page and be lost.
    EXPECT_EQ(fixture.registry.openSession(context, WebPageViewport::phone, true), page);
    EXPECT_EQ(page->viewport(), WebPageViewport::phone);
    EXPECT_TRUE(page->isLandscape());

    // A new page gets both values through the maker, so it must end up the same as an existing
    // page changed by a call.
    WebPageSession* made = fixture.registry.openSession(RegistryFixture::chat(QStringLiteral("chat-2")),
                                                        WebPageViewport::phone, true);
    EXPECT_EQ(made->viewport(), WebPageViewport::phone);
    EXPECT_TRUE(made->isLandscape());
}

TEST(BrowserSessions, ShowingTheBrowserReportsWhereItWasOpenedAndWhatItHad)
{
    RegistryFixture fixture;
    const QString chatID = QStringLiteral("chat-1");
    // With no page yet, show makes one. The event describes the state it found, so had_page is
    // false; with no opening source set, the source is "toolbar".
    fixture.registry.show(chatID);
    fixture.registry.setOpeningSource(QStringLiteral("pull_tab"));
    // The page now exists but has loaded nothing, and a blank page still counts as had_page false.
    WebPageSession* page = fixture.registry.show(chatID);
    // Clearing the source brings "toolbar" back for the third event; otherwise "pull_tab" would
    // stay in force.
    fixture.registry.setOpeningSource(std::nullopt);
    page->load(QUrl(QStringLiteral("https://example.com/")));
    page->beginAgentAction(std::nullopt);
    // The action is over but the agent keeps its hold: agent_holds_page is true in the third event
    // although the page is no longer busy.
    page->setBusy(false);
    fixture.registry.show(chatID);

    const auto events = fixture.openings();
    ASSERT_EQ(events.size(), 3);
    const QVariantMap none{{"source", "toolbar"}, {"had_page", false}, {"agent_holds_page", false},
                           {"viewport", "desktop"}};
    const QVariantMap blank{{"source", "pull_tab"}, {"had_page", false}, {"agent_holds_page", false},
                            {"viewport", "desktop"}};
    const QVariantMap loaded{{"source", "toolbar"}, {"had_page", true}, {"agent_holds_page", true},
                             {"viewport", "desktop"}};
    EXPECT_EQ(events[0].properties, none);
    EXPECT_EQ(events[1].properties, blank);
    EXPECT_EQ(events[2].properties, loaded);
}

TEST(BrowserSessions, ARunReportsTheViewportItFoundThenOpensTheDesktopPage)
{
    RegistryFixture fixture;
    const QString chatID = QStringLiteral("chat-1");
    // The flag picks the reported source: true gives "run_game", false gives "run_web_app".
    WebPageSession* page = fixture.registry.showForRun(chatID, true);
    ASSERT_TRUE(page);
    page->setViewport(WebPageViewport::phone);
    // The page was turned to phone just before. The event has to record "phone" before the call
    // switches the page back to desktop, or the viewport the user had would be lost.
    EXPECT_EQ(fixture.registry.showForRun(chatID, false), page);
    EXPECT_EQ(page->viewport(), WebPageViewport::desktop);

    const auto events = fixture.openings();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.value("source"), "run_game");
    EXPECT_EQ(events[0].properties.value("viewport"), "desktop");
    EXPECT_EQ(events[1].properties.value("source"), "run_web_app");
    EXPECT_EQ(events[1].properties.value("viewport"), "phone");
}

TEST(BrowserSessions, EndingAChatsBrowserTearsItsPageDownAndForgetsItsPresenters)
{
    RegistryFixture fixture;
    const QString chatID = QStringLiteral("chat-1");
    QPointer<WebPageSession> page = fixture.registry.openSession(RegistryFixture::chat(chatID));
    fixture.registry.setPresented(true, chatID, QStringLiteral("workspace-a"));
    fixture.registry.endSession(chatID);
    EXPECT_FALSE(fixture.registry.session(chatID));
    EXPECT_FALSE(fixture.registry.chatKey(page.data()));
    EXPECT_FALSE(fixture.registry.hasExpiry(chatID));
    // The page object must still exist here, torn down but not yet deleted, because the next line
    // reads from it.
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isTornDown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);

    // A new page of the chat starts without the old presenters: it expires.
    fixture.registry.openSession(RegistryFixture::chat(chatID));
    // workspace-a never left, so a presenter carried over from the old page would keep the new one
    // alive past 420 s.
    fixture.time.advance(420s);
    EXPECT_FALSE(fixture.registry.session(chatID));
    // Ending a chat without a page does nothing more.
    fixture.registry.endSession(chatID);
}

TEST(BrowserSessions, WithoutABrowserNoPageIsMade)
{
    RegistryFixture fixture;
    // A null maker stands for a build or machine that has no browser. Opening then gives null, and
    // show reports no opening since nothing was shown.
    fixture.registry.setSessionMaker(nullptr);
    EXPECT_FALSE(fixture.registry.openSession(std::nullopt));
    EXPECT_FALSE(fixture.registry.show(QStringLiteral("chat-1")));
    EXPECT_TRUE(fixture.openings().isEmpty());
}

TEST(BrowserSessions, ARegisteredPagesChangesAreToldWithItsChat)
{
    RegistryFixture fixture;
    WebPageSession* page = fixture.registry.openSession(RegistryFixture::chat(QStringLiteral("chat-1")));
    QStringList told;
    QObject::connect(&fixture.registry, &BrowserSessions::pageChanged, [&](const QString& key) { told.append(key); });
    page->beginAgentAction(std::nullopt);
    EXPECT_FALSE(told.isEmpty());
    // Equal counts mean that every signal carried chat-1 and none named another key.
    EXPECT_EQ(told.count(QStringLiteral("chat-1")), told.size());

    // An ended page is no longer the chat's.
    QPointer<WebPageSession> ended = page;
    // Ending may itself send signals, so the list is cleared after it. The object is still alive
    // until its deferred delete, and a change on it must no longer reach the registry's listeners.
    fixture.registry.endSession(QStringLiteral("chat-1"));
    told.clear();
    ASSERT_TRUE(ended);
    ended->setBusy(false);
    EXPECT_TRUE(told.isEmpty());
}
