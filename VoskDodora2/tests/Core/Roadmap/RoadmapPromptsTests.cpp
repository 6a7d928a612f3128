/*
 * Pins the text that describes a roadmap to the assistant and the counting of what changed between
 * two roadmaps. The functions are called directly on values built in memory, without files or
 * waiting. One roadmap feeds several of them: the prompt block falls back to the plain listing
 * once there are tickets, and the ticket prompt adds rules when it is the last open one. Much of
 * the wording is compared letter by letter, so a changed phrase has to be changed here too.
 */
#include "Core/Roadmap/RoadmapChangeSummary.h"
#include "Core/Roadmap/RoadmapPrompts.h"

#include "Support/RoadmapFiles.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

TEST(RoadmapPromptsTests, APromptIsDetailedByItsLinesSentencesOrWords)
{
    const QString sixtyWords = QStringList(60, QStringLiteral("word")).join(u' ');
    const QString fiftyNineWords = QStringList(59, QStringLiteral("word")).join(u' ');
    // Any one of three measures is enough: two lines with text, three sentences, or sixty words.
    // Blank lines do not count, so the second case stays short. The same two sentences are
    // detailed on two lines but not on one. The dot in "2.5" ends no sentence; if it did, that
    // case would reach three. The last two cases sit on either side of the word limit, 59 and 60.
    const struct {
        QString prompt;
        bool detailed;
    } cases[] = {
        {QStringLiteral("A garden planner"), false},
        {QStringLiteral("A garden planner.\n\n  \n"), false},
        {QStringLiteral("A garden planner.\nWith a map."), true},
        {QStringLiteral("A garden planner. With a map!"), false},
        {QStringLiteral("A garden planner. With a map! And a log?"), true},
        {QStringLiteral("Version 2.5 of the planner. With a map."), false},
        {fiftyNineWords, false},
        {sixtyWords, true},
    };
    for (const auto& [prompt, detailed] : cases)
        EXPECT_EQ(promptIsDetailed(prompt), detailed) << prompt.toStdString();
}

// The second argument adds the sentence about the first request, the third the one about a short
// brief.
TEST(RoadmapPromptsTests, TheBlockOfAnEmptyRoadmapSaysWhatTheFirstRequestIs)
{
    EXPECT_EQ(roadmapPromptBlock(Roadmap::empty(), false, false), QStringLiteral("Roadmap:\nnone yet."));
    EXPECT_EQ(roadmapPromptBlock(Roadmap::empty(), true, false),
              QStringLiteral("Roadmap:\nnone yet. This is the first request in this project."));
    EXPECT_EQ(roadmapPromptBlock(Roadmap::empty(), true, true),
              QStringLiteral("Roadmap:\nnone yet. This is the first request in this project. It is a short brief: "
                             "build the whole request first, then plan the roadmap of what comes next."));
    const Roadmap roadmap = roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))});
    // With a ticket present both flags are set and neither leaves a trace: the block is the
    // listing alone.
    EXPECT_EQ(roadmapPromptBlock(roadmap, true, true), roadmapListing(roadmap));
}

TEST(RoadmapPromptsTests, TheListingCountsDoneTicketsAndNamesEachWithItsStatusAndMockups)
{
    RoadmapItem log = roadmapTicket(QStringLiteral("t2"), QStringLiteral("Watering log"), RoadmapItemStatus::inProgress);
    // The second mockup has no picture, yet the listing below names both, because it goes by
    // titles and not by what has been drawn.
    log.mockups = {{QStringLiteral("m1"), QStringLiteral("Log screen"), QStringLiteral("A list"), QStringLiteral("img")},
                   {QStringLiteral("m2"), QStringLiteral("Reminder"), QStringLiteral("A sheet"), std::nullopt}};
    const Roadmap roadmap = roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Garden map"), RoadmapItemStatus::done), log,
                                       roadmapTicket(QStringLiteral("t3"), QStringLiteral("Settings screen"))});
    EXPECT_EQ(roadmapListing(roadmap), QStringLiteral("Roadmap (1 of 3 done):\n"
                                                      "- [t1] DONE: Garden map\n"
                                                      "- [t2] IN PROGRESS: Watering log (mockups: Log screen, Reminder)\n"
                                                      "- [t3] PENDING: Settings screen"));
    EXPECT_EQ(roadmapListing(Roadmap::empty()), QStringLiteral("Roadmap:\nnone yet."));
}

TEST(RoadmapPromptsTests, TheTicketPromptAsksForThatTicketOnlyAndMoreTicketsAfterTheLast)
{
    const RoadmapItem settings = roadmapTicket(QStringLiteral("t3"), QStringLiteral("Settings screen"));
    // The beginning is fixed up to the heading of the rules; the rules themselves are tested by
    // single phrases. Without the flag for the last ticket and without mockup titles, both
    // optional parts must be absent.
    const QString plain = roadmapItemPrompt(settings, false, {});
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Implement this roadmap item, and only this item.\n\nID: t3\n"
                                                "Title: Settings screen\nDescription: Settings screen as the person "
                                                "asked for it.\n\nRules for this request:\n")));
    EXPECT_FALSE(plain.contains(QStringLiteral("three to five")));
    EXPECT_FALSE(plain.contains(QStringLiteral("mockups (")));

    // The flag brings in the request for new tickets, and the titles are joined in the order
    // given.
    const QString last = roadmapItemPrompt(settings, true, {QStringLiteral("Main settings"), QStringLiteral("About")});
    EXPECT_TRUE(last.contains(QStringLiteral("last open item on the roadmap")));
    EXPECT_TRUE(last.contains(QStringLiteral("three to five new tickets with add_roadmap_items")));
    EXPECT_TRUE(last.contains(QStringLiteral("The attached images are this item's mockups (Main settings, About)")));
}

TEST(RoadmapChangeSummaryTests, CountsAddedRemovedFinishedAndEditedTicketsByID)
{
    const RoadmapItem map = roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"));
    const RoadmapItem log = roadmapTicket(QStringLiteral("t2"), QStringLiteral("Log"), RoadmapItemStatus::inProgress);
    const RoadmapItem done = roadmapTicket(QStringLiteral("t3"), QStringLiteral("Done"), RoadmapItemStatus::done);
    // The variants are copies that keep their id, which is how a ticket is paired with its earlier
    // self even when its title or place differs.
    RoadmapItem renamed = map;
    renamed.title = QStringLiteral("Bed map");
    RoadmapItem finished = log;
    finished.status = RoadmapItemStatus::done;
    finished.title = QStringLiteral("Finished log");
    RoadmapItem started = map;
    started.status = RoadmapItemStatus::inProgress;
    RoadmapItem reopened = done;
    reopened.status = RoadmapItemStatus::pending;
    RoadmapItem redrawn = map;
    redrawn.glyphImage = QByteArray("png");
    const RoadmapItem added = roadmapTicket(QStringLiteral("t4"), QStringLiteral("New"), RoadmapItemStatus::done);

    // The four expected numbers are added, removed, finished and edited; empty braces mean all
    // zero. A ticket adds to one of them at most. In the last case t4 is new, t3 is gone, t2
    // became done and t1 got another title, which gives 1, 1, 1, 1. The finished ticket has a new
    // title too, but finishing takes precedence, so the last number stays at 1.
    const struct {
        const char* name;
        std::vector<RoadmapItem> before;
        std::vector<RoadmapItem> after;
        RoadmapChangeSummary expected;
    } cases[] = {
        {"nothing changed", {map, log}, {map, log}, {}},
        {"reordered only", {map, log}, {log, map}, {}},
        {"a drawn glyph is no edit", {map}, {redrawn}, {}},
        {"added, even when already done", {map}, {map, added}, {1, 0, 0, 0}},
        {"removed", {map, log}, {log}, {0, 1, 0, 0}},
        {"finished counts once, not as edited too", {log}, {finished}, {0, 0, 1, 0}},
        {"renamed, started and reopened are edits", {map, done}, {renamed, reopened}, {0, 0, 0, 2}},
        {"started", {map}, {started}, {0, 0, 0, 1}},
        {"everything at once", {map, log, done}, {renamed, finished, added}, {1, 1, 1, 1}},
    };
    for (const auto& [name, before, after, expected] : cases)
        EXPECT_EQ(RoadmapChangeSummary::compare(before, after), expected) << name;
}

} // namespace
} // namespace vosk::testing
