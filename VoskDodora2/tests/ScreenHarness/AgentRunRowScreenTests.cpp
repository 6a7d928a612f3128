/*
 * Opens a stored chat in the running app and watches, pixel by pixel, how a card's glass changes
 * while its run is marked running. The session's prepare step writes the chat and the run's own
 * thread to disk, tied together by one run id. Each test shoots the card at rest, changes the
 * run's state in the shared AgentRunsStore and polls changedColumns against that shot. The store
 * and the reduced-motion switch outlive a test, so scope guards reset what a test sets.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"

#include "Core/SubAgents/AgentRunsStore.h"
#include "Screens/SubAgents/AgentRunRow.h"
#include "Screens/Transcript/ThreadCardButton.h"
#include "Views/Animation/ReducedMotion.h"

#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Storage/ChatStateStore.h"

#include <QScopeGuard>
#include <QUuid>

#include <optional>

namespace vosk::screens {
namespace {

// A chat whose agent handed the check of a page to a sub-agent: its
// transcript shows the run's row, which the test marks running and
// finished as the run coordinator does.
class AgentRunRowScreenTest : public ScreenTest<AgentRunRowScreenTest> {
public:
    static inline const QString chatTitle = QStringLiteral("Check the landing page");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { writeChatWithRun(session); }};
    }

protected:
    static QString& runID()
    {
        // Made once per process, so the id stored with the chat is the one the tests mark as
        // running and finished.
        static QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return id;
    }

    static void writeChatWithRun(const ScreenSession& session)
    {
        QDir().mkpath(session.chatsFolder());
        duzudevi::ChatStateStore store(session.chatsFolder());
        const QString chatID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const duzudevi::Date now = duzudevi::Date::now().addingSeconds(-60);
        store.saveThread(duzudevi::ChatThread::make(chatID, chatTitle, now, now));
        // The run's thread has the same id as the agentRun entry below and names the chat as its
        // parent. With differing ids the tests would mark a run the row does not stand for.
        store.saveThread(duzudevi::ChatThread::make(runID(), QStringLiteral("Inspect the page"), now, now,
            duzudevi::ChatThread::Kind::agentRun,
            duzudevi::ChatThread::Parent{chatID, std::nullopt, QStringLiteral("web_inspector")}));
        store.saveConversationHistory(
            {duzudevi::ConversationEntry::userPrompt(QStringLiteral("Does the page load?"), now),
                duzudevi::ConversationEntry::agentRun(
                    {runID(), QStringLiteral("web_inspector"), QStringLiteral("Inspect the page")}, now)},
            chatID);
        // Saves may still be queued here; without the wait the app could read a folder that lacks
        // them.
        store.waitForPendingWrites();
    }

    // The run's card in the opened chat; none (and a failed test) when it does not show.
    static ThreadCardButton* openRunCard()
    {
        // A row that is already on screen is used as it is; otherwise the chat is picked from the
        // list first.
        if (!find<AgentRunRow>()) {
            ChatListRow* chat = nullptr;
            if (!waitUntil([&] { return (chat = findChatRow(chatTitle)) != nullptr; })) {
                ADD_FAILURE() << "the chat is not listed";
                return nullptr;
            }
            click(chat);
        }
        auto* row = waitFor<AgentRunRow>();
        return row ? row->card() : nullptr;
    }

    // The card's top padding, where only its glass and shine are drawn: no
    // text, no picture, clear of the rounded corners.
    static QRect glassStrip(const ThreadCardButton* card)
    {
        const int inset = int(ThreadCardButton::cornerRadius);
        // For instance, a radius of 12, a padding of 12 and a card 400 wide give columns 12 to 387
        // and rows 3 to 9.
        return {inset, 3, card->width() - 2 * inset, ThreadCardButton::paddingY - 5};
    }

    // The columns of the strip whose pixels differ from the reference shot.
    static std::vector<int> changedColumns(ThreadCardButton* card, const Screenshot& reference)
    {
        const Screenshot now = Screenshot::of(card);
        const QRect strip = glassStrip(card);
        std::vector<int> columns;
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QRect column(x, strip.top(), 1, strip.height());
            // One reference pixel at mid-height stands for the whole column, so the resting glass
            // has to be nearly even from top to bottom. A single pixel beyond the tolerance of 6
            // marks the column as changed.
            const QColor before = reference.pixel(card, QPoint(x, strip.center().y()));
            if (now.count(card, column, [&](QColor pixel) { return !Screenshot::isNear(pixel, before, 6); }) > 0)
                columns.push_back(x);
        }
        // The columns are in ascending order; the tests take front and back as the light's left
        // and right edges.
        return columns;
    }
};

} // namespace

TEST_F(AgentRunRowScreenTest, ARunningRunSweepsTheAccentShineAcrossItsCardsGlassAndStopsWithTheRun)
{
    ThreadCardButton* card = openRunCard();
    ASSERT_TRUE(card);
    // Set up before the run is marked, so a failed ASSERT, which returns early, still leaves the
    // run finished.
    const auto finish = qScopeGuard([] { AgentRunsStore::shared().markFinished(runID()); });
    const Screenshot settled = Screenshot::of(card);

    AgentRunsStore::shared().markRunning(runID());
    ASSERT_TRUE(waitUntil([&] { return card->isActive(); }));
    // A card 400 wide allows a span of 180 + 2 = 182 columns between the band's edges.
    const int bandWidth = int(0.45 * card->width()) + 2;
    std::vector<int> band;
    ASSERT_TRUE(waitUntil([&] {
        band = changedColumns(card, settled);
        return band.size() >= 8;
    })) << "no shine is drawn on the running run's card";
    EXPECT_LE(band.back() - band.front(), bandWidth) << "the light is a band, not the whole card";
    const int firstLeft = band.front();
    // The size is checked first because front() needs a non-empty vector. The distance is
    // absolute, so a band that has started again further left counts as moved too.
    EXPECT_TRUE(waitUntil([&] {
        band = changedColumns(card, settled);
        return band.size() >= 8 && std::abs(band.front() - firstLeft) > 10;
    })) << "the band does not sweep";

    AgentRunsStore::shared().markFinished(runID());
    EXPECT_TRUE(waitUntil([&] { return changedColumns(card, settled).empty(); }))
        << "the finished run's card keeps a shine";
}

TEST_F(AgentRunRowScreenTest, UnderReducedMotionARunningRunTintsItsCardsGlassWithoutMovement)
{
    ThreadCardButton* card = openRunCard();
    ASSERT_TRUE(card);
    const Screenshot settled = Screenshot::of(card);
    ReducedMotion::shared().setOn(true);
    const auto restore = qScopeGuard([] {
        AgentRunsStore::shared().markFinished(runID());
        ReducedMotion::shared().setOn(false);
    });

    AgentRunsStore::shared().markRunning(runID());
    const int stripWidth = glassStrip(card).width();
    std::vector<int> tinted;
    // A strip of 376 columns needs 339 changed ones, as 0.9 * 376 is 338.4; a band as narrow as
    // the sweeping one could not reach that.
    ASSERT_TRUE(waitUntil([&] {
        tinted = changedColumns(card, settled);
        // The tint is faint: a few columns of the lightest glass stay within the tolerance.
        return tinted.size() >= 0.9 * stripWidth;
    })) << "the running run's glass is not tinted across the card (" << tinted.size() << " of " << stripWidth
        << " columns)";
    // A second reference with the tint on: against the settled shot the tint itself would count as
    // a change.
    const Screenshot still = Screenshot::of(card);
    QTest::qWait(300);
    EXPECT_TRUE(changedColumns(card, still).empty()) << "something moves under reduced motion";

    AgentRunsStore::shared().markFinished(runID());
    EXPECT_TRUE(waitUntil([&] { return changedColumns(card, settled).empty(); })) << "the tint stays after the run";
}

} // namespace vosk::screens
