/*
 * Exercises the rules that decide what a workspace shows of a project's roadmap: whether it
 * appears, which item's glyph is drawn, whether start is disabled, and what stays in front after a
 * landing. Small helpers build items, roadmaps and one-colour images, and tables pass them to
 * functions that get all their facts as arguments. The glyph rule has two steps, first the item's
 * id and then its image, and both are checked against the same rows.
 */
#include "Core/Workspace/WorkspaceRoadmapRules.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_roadmap_rules_tests {
namespace {

using namespace WorkspaceRoadmapRules;

RoadmapItem item(const QString& id, RoadmapItemStatus status)
{
    RoadmapItem made;
    made.id = id;
    made.title = id;
    made.status = status;
    return made;
}

Roadmap roadmap(std::vector<RoadmapItem> items)
{
    Roadmap made;
    made.items = std::move(items);
    return made;
}

// Images compare by their pixels, so one colour for each item is enough to tell whose glyph came
// back.
QImage solid(Qt::GlobalColor color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(WorkspaceRoadmapRules, ShowsARoadmapOnlyWhenOneAppliesAndHoldsItems)
{
    const Roadmap empty;
    const Roadmap one = roadmap({item("a", RoadmapItemStatus::done)});
    struct Case {
        const char* name;
        bool isProbeKnown;
        // A reference, so the roadmaps are named locals that outlive the table.
        const Roadmap& roadmap;
        bool shows;
    };
    for (const Case& row : {Case{"no probe, items", false, one, false}, Case{"probe, no items", true, empty, false},
                            Case{"no probe, no items", false, empty, false}, Case{"probe and items", true, one, true}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hasRoadmapToShow(row.isProbeKnown, row.roadmap), row.shows);
    }
}

TEST(WorkspaceRoadmapRules, TheGlyphFollowsTheTurnsItemThenTheRoadmapsWorkingItemAndHidesWhileAFinishedItemShows)
{
    const Roadmap items = roadmap({item("done", RoadmapItemStatus::done), item("building", RoadmapItemStatus::inProgress),
                                   item("next", RoadmapItemStatus::pending)});
    // The finished item has no image here, so a glyph can only belong to "building" or "next".
    const QHash<QString, QImage> glyphs{{QStringLiteral("building"), solid(Qt::red)}, {QStringLiteral("next"), solid(Qt::blue)}};
    struct Case {
        const char* name;
        GlyphInputs inputs;
        std::optional<QString> itemID;
    };
    // While processing, the turn's item wins, so "next" is chosen although "building" is in
    // progress. When idle the same "next" is ignored and the roadmap's own item is used. A
    // finished item on show overrides both.
    const Case cases[] = {
        {"processing with a working item", {true, QStringLiteral("next"), false}, QStringLiteral("next")},
        {"idle with a stale working item", {false, QStringLiteral("next"), false}, QStringLiteral("building")},
        {"processing without a working item", {true, std::nullopt, false}, QStringLiteral("building")},
        {"a finished item shows", {true, QStringLiteral("next"), true}, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(workingGlyphItemID(items, row.inputs), row.itemID);
        const std::optional<QImage> glyph = workingItemGlyph(items, glyphs, row.inputs);
        // Stops the test if only one side has a value, because the comparison below reads the id
        // without checking it again.
        ASSERT_EQ(glyph.has_value(), row.itemID.has_value());
        if (glyph) {
            EXPECT_EQ(*glyph, glyphs.value(*row.itemID));
        }
    }
}

TEST(WorkspaceRoadmapRules, AnItemWithoutADrawnGlyphOrARoadmapWithNothingLeftGivesNoGlyph)
{
    // The first roadmap does have a working item, "open", but only "other" has an image. The
    // second has no unfinished item, so the search already ends without an id.
    const QHash<QString, QImage> glyphs{{QStringLiteral("other"), solid(Qt::red)}};
    EXPECT_EQ(workingItemGlyph(roadmap({item("open", RoadmapItemStatus::inProgress)}), glyphs, {}), std::nullopt);
    EXPECT_EQ(workingGlyphItemID(roadmap({item("all", RoadmapItemStatus::done)}), {}), std::nullopt);
}

TEST(WorkspaceRoadmapRules, StartIsDisabledWhenTheChatCannotStartOrAnotherChatBuildsTheWorkingItem)
{
    const Roadmap building = roadmap({item("a", RoadmapItemStatus::done), item("b", RoadmapItemStatus::inProgress)});
    const Roadmap finished = roadmap({item("a", RoadmapItemStatus::done)});
    const auto takenB = [](const QString& id) { return id == QStringLiteral("b"); };
    const auto takenNone = [](const QString&) { return false; };
    // Says yes to any id. Paired with the finished roadmap it shows that the answer counts only
    // when there is a working item to ask about.
    const auto takenAny = [](const QString&) { return true; };
    struct Case {
        const char* name;
        bool canStart;
        const Roadmap& roadmap;
        // The three predicates are lambdas of different types, and std::function lets one table
        // hold them all.
        std::function<bool(const QString&)> taken;
        bool disabled;
    };
    const Case cases[] = {
        {"free to start", true, building, takenNone, false},
        {"the chat cannot start", false, building, takenNone, true},
        {"the working item is taken", true, building, takenB, true},
        {"nothing is being worked on", true, finished, takenAny, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isRoadmapStartDisabled(row.canStart, row.roadmap, row.taken), row.disabled);
    }
}

TEST(WorkspaceRoadmapRules, APausedRequestCanBeResumedOnlyWhileNothingRuns)
{
    // The first argument says that a request is paused, the second that something is running. Only
    // paused and idle together allow a resume.
    EXPECT_TRUE(canResumePausedRequest(true, false));
    EXPECT_FALSE(canResumePausedRequest(true, true));
    EXPECT_FALSE(canResumePausedRequest(false, false));
}

TEST(WorkspaceRoadmapRules, ALandingKeepsTheComposerInFrontWhileThePersonIsAtItOrCanResume)
{
    struct Case {
        const char* name;
        ComposerLanding landing;
        bool composerInFront;
    };
    // After the empty row each one sets a single field and leaves the rest at their defaults. This
    // shows that any one of the four reasons is enough by itself.
    const Case cases[] = {
        {"nothing going on", {}, false},
        {"keyboard up", {.isKeyboardVisible = true}, true},
        {"typing", {.hasDraftText = true}, true},
        {"attachments waiting", {.hasPendingAttachments = true}, true},
        {"a paused request to resume", {.canResumePausedRequest = true}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isComposerInFront(row.landing), row.composerInFront);
    }
}

} // namespace
} // namespace vosk::workspace_roadmap_rules_tests
