/*
 * Compares the property maps that RoadmapEvents builds for opening the roadmap, a finished visit,
 * a started item, a tap on run and a switch of the composer. Except where a visit's seconds are
 * looked at alone, whole maps are compared, so a missing key fails a test just as an extra or
 * misnamed one does. The tests read one constant roadmap of three items and one constant visit
 * start, so they share no state that changes and can run in any order.
 */
#include "Core/Workspace/RoadmapEvents.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::roadmap_events_tests {
namespace {

RoadmapItem item(const QString& id, RoadmapItemStatus status)
{
    RoadmapItem made;
    made.id = id;
    made.status = status;
    return made;
}

// One item in each status: wherever this roadmap is passed, item_count is 3 and done_count is 1.
// The order matters too, as it gives a, b and c the places 1, 2 and 3.
const Roadmap threeItems{1, {item("a", RoadmapItemStatus::done), item("b", RoadmapItemStatus::inProgress),
                             item("c", RoadmapItemStatus::pending)}};

const duzudevi::Date visitStart = duzudevi::Date::fromSecondsSinceReference(1000);

TEST(RoadmapEvents, OpeningCountsAllAndDoneItemsAndNamesTheItemOnlyWhenGiven)
{
    // Without an item the item_id key is absent altogether, not present with an empty value.
    EXPECT_EQ(RoadmapEvents::opened(QStringLiteral("status_bar"), threeItems, std::nullopt),
              (QVariantMap{{"source", "status_bar"}, {"item_count", 3}, {"done_count", 1}}));
    EXPECT_EQ(RoadmapEvents::opened(QStringLiteral("transcript_start_card"), threeItems, QStringLiteral("b")),
              (QVariantMap{{"source", "transcript_start_card"}, {"item_count", 3}, {"done_count", 1}, {"item_id", "b"}}));
}

TEST(RoadmapEvents, AVisitCountsWholeSecondsTruncatedTowardZero)
{
    struct Case {
        double elapsed;
        qint64 seconds;
    };
    // The fraction is dropped, not rounded, so 59.9 gives 59. An end before the start counts as 0:
    // for -3.5, dropping the fraction alone would give -3.
    for (const Case row : {Case{0.0, 0}, Case{0.999, 0}, Case{1.0, 1}, Case{59.9, 59}, Case{-3.5, 0}}) {
        SCOPED_TRACE(row.elapsed);
        const QVariantMap properties =
            RoadmapEvents::viewed({visitStart, QStringLiteral("status_bar"), std::nullopt}, visitStart.addingSeconds(row.elapsed),
                                  threeItems);
        EXPECT_EQ(properties.value("seconds"), QVariant(row.seconds));
    }
}

TEST(RoadmapEvents, AVisitSaysWhetherAnItemWasStartedAndWhich)
{
    // 12.7 seconds after the start, reported as 12 in both maps below.
    const duzudevi::Date end = visitStart.addingSeconds(12.7);
    EXPECT_EQ(RoadmapEvents::viewed({visitStart, QStringLiteral("status_bar"), std::nullopt}, end, threeItems),
              (QVariantMap{{"source", "status_bar"}, {"seconds", 12}, {"item_count", 3}, {"done_count", 1},
                           {"started_item", false}}));
    // The last field of the visit drives two properties: with "c" started_item turns true and
    // item_id appears, while without it the flag is false and the key is left out.
    EXPECT_EQ(RoadmapEvents::viewed({visitStart, QStringLiteral("transcript_change_card"), QStringLiteral("c")}, end, threeItems),
              (QVariantMap{{"source", "transcript_change_card"}, {"seconds", 12}, {"item_count", 3}, {"done_count", 1},
                           {"started_item", true}, {"item_id", "c"}}));
}

TEST(RoadmapEvents, AStartedItemCarriesItsStatusAndOneBasedPlace)
{
    struct Case {
        RoadmapItem item;
        const char* status;
        bool isResuming;
        qint64 position;
    };
    // The place is looked up by the item's id in the roadmap and counted from 1, so 0 is free to
    // mean that the roadmap holds no such item, as for "elsewhere". Only the item in progress
    // counts as resumed.
    const Case cases[] = {
        {item("a", RoadmapItemStatus::done), "done", false, 1},
        {item("b", RoadmapItemStatus::inProgress), "in_progress", true, 2},
        {item("c", RoadmapItemStatus::pending), "pending", false, 3},
        {item("elsewhere", RoadmapItemStatus::pending), "pending", false, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.item.id.toStdString());
        EXPECT_EQ(RoadmapEvents::itemStarted(row.item, QStringLiteral("roadmap_sheet"), threeItems),
                  (QVariantMap{{"source", "roadmap_sheet"}, {"item_id", row.item.id}, {"item_status", row.status},
                               {"is_resuming", row.isResuming}, {"position", row.position}, {"item_count", 3},
                               {"done_count", 1}}));
    }
}

TEST(RoadmapEvents, RunAndComposerSwitchNameTheirValues)
{
    // The caller passes no source here: runTapped fills in "status_bar" itself.
    EXPECT_EQ(RoadmapEvents::runTapped(true, std::nullopt),
              (QVariantMap{{"source", "status_bar"}, {"was_runtime_open", true}}));
    EXPECT_EQ(RoadmapEvents::runTapped(false, QStringLiteral("a")),
              (QVariantMap{{"source", "status_bar"}, {"was_runtime_open", false}, {"item_id", "a"}}));
    // The first flag picks the target, true for "chat" and false for "roadmap". The last two flags
    // differ from each other in both calls, so mixing up has_text and is_processing would fail.
    EXPECT_EQ(RoadmapEvents::composerSwitched(true, QStringLiteral("chat_button"), true, false),
              (QVariantMap{{"to", "chat"}, {"reason", "chat_button"}, {"has_text", true}, {"is_processing", false}}));
    EXPECT_EQ(RoadmapEvents::composerSwitched(false, QStringLiteral("roadmap_button"), false, true),
              (QVariantMap{{"to", "roadmap"}, {"reason", "roadmap_button"}, {"has_text", false}, {"is_processing", true}}));
}

} // namespace
} // namespace vosk::roadmap_events_tests
