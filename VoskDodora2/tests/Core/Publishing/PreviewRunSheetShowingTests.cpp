/*
 * Pins which screen the preview sheet shows and the words on it. A table feeds combinations of
 * build state, phase and stored preview to derive() and compares the whole result, so a failure's
 * details are checked along with the kind. The text tests then ask for titles, notes and button
 * labels by kind and app name. Everything here is plain values: no event loop, backend or store
 * takes part.
 */
#include "Core/Publishing/PreviewRunSheetShowing.h"
#include "Core/Publishing/PreviewRunSheetTexts.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using PreviewRunSheetShowingKind = PreviewRunSheetShowing::Kind;
using Inputs = PreviewRunSheetShowing::Inputs;

// Appears both in the failed phase that goes in and in the showing expected back, so derive() has
// to hand the failure on unchanged.
const PublishFailure buildFailure{QStringLiteral("build"), QStringLiteral("publish_failed"), QStringLiteral("The build failed."), {}, {}, {}};

// A finished build of version 3 with a preview link and no site link, as when a run ends without
// going live.
PublishPhase readyPreview()
{
    return PublishPhase::ready({3, QStringLiteral("https://preview.example/3"), std::nullopt});
}

TEST(PreviewRunSheetShowing, TheFirstRuleThatHoldsDecides)
{
    struct Row {
        const char* name;
        Inputs inputs;
        PreviewRunSheetShowing expected;
    };
    // Inputs left out of a row keep their defaults. Together the rows fix the order of the rules:
    // a running publish wins over everything, then the ended phase of a followed build, then a
    // stored preview, then nothing. For example, a ready phase with hasPreview but without
    // isBuilding gives earlier, not ready.
    const Row rows[] = {
        {"nothing built and nothing building", {}, {PreviewRunSheetShowingKind::none, std::nullopt}},
        {"a preview built earlier", {.hasPreview = true}, {PreviewRunSheetShowingKind::earlier, std::nullopt}},
        {"a build under way shows its steps, followed or not", {.isPublishing = true, .phase = PublishPhase::uploading(1, 4)},
         {PreviewRunSheetShowingKind::building, std::nullopt}},
        {"even over a preview built earlier", {.isPublishing = true, .phase = PublishPhase::building(), .hasPreview = true},
         {PreviewRunSheetShowingKind::building, std::nullopt}},
        {"a followed build that ended ready", {.phase = readyPreview(), .hasPreview = true, .isBuilding = true},
         {PreviewRunSheetShowingKind::ready, std::nullopt}},
        {"a followed build that failed", {.phase = PublishPhase::failed(buildFailure), .hasPreview = true, .isBuilding = true},
         {PreviewRunSheetShowingKind::failure, buildFailure}},
        {"an earlier run's ready phase is not this sheet's", {.phase = readyPreview(), .hasPreview = true},
         {PreviewRunSheetShowingKind::earlier, std::nullopt}},
        {"nor its failure", {.phase = PublishPhase::failed(buildFailure)}, {PreviewRunSheetShowingKind::none, std::nullopt}},
        {"followed, but no run reported yet", {.hasPreview = true, .isBuilding = true}, {PreviewRunSheetShowingKind::earlier, std::nullopt}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const Row& row : rows)
        EXPECT_EQ(PreviewRunSheetShowing::derive(row.inputs), row.expected) << row.name;
}

TEST(PreviewRunSheetTexts, EachScreenNamesTheAppWhereItSpeaksOfIt)
{
    const QString name = QStringLiteral("Orchard");
    EXPECT_EQ(PreviewRunSheetTexts::title(PreviewRunSheetShowingKind::building, name), QStringLiteral("Building a Preview"));
    EXPECT_EQ(PreviewRunSheetTexts::title(PreviewRunSheetShowingKind::ready, name), QStringLiteral("Preview Ready"));
    EXPECT_EQ(PreviewRunSheetTexts::title(PreviewRunSheetShowingKind::earlier, name), QStringLiteral("Preview of Orchard"));
    EXPECT_EQ(PreviewRunSheetTexts::title(PreviewRunSheetShowingKind::none, name), QStringLiteral("No Preview Yet"));
    EXPECT_TRUE(PreviewRunSheetTexts::note(PreviewRunSheetShowingKind::ready, name).contains(name));
    EXPECT_TRUE(PreviewRunSheetTexts::note(PreviewRunSheetShowingKind::none, name).contains(name));
    // The building screen has no note at all, so a caller must cope with an empty text.
    EXPECT_TRUE(PreviewRunSheetTexts::note(PreviewRunSheetShowingKind::building, name).isEmpty());
    // The button says Build Preview when there is nothing yet; an earlier preview or a failed
    // build both give Rebuild.
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(PreviewRunSheetShowingKind::none), QStringLiteral("Build Preview"));
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(PreviewRunSheetShowingKind::earlier), QStringLiteral("Rebuild"));
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(PreviewRunSheetShowingKind::failure), QStringLiteral("Rebuild"));
}

// A name that looks like a place marker is the name, not a marker.
TEST(PreviewRunSheetTexts, ANameIsTakenAsItIs)
{
    // Holds a QString::arg marker and markup at once. If the name were put in and the result then
    // passed through another arg() call, its %1 would be replaced; if it were escaped, the tags
    // would change. The expected note keeps both.
    const QString name = QStringLiteral("%1 <b>x</b>");
    EXPECT_EQ(PreviewRunSheetTexts::note(PreviewRunSheetShowingKind::none, name),
              QStringLiteral("Build a private preview of %1 <b>x</b> to open it in the chat's browser."));
}

} // namespace
} // namespace vosk
