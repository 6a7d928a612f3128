#include "Core/Publishing/PreviewRunSheetShowing.h"
#include "Core/Publishing/PreviewRunSheetTexts.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Kind = PreviewRunSheetShowing::Kind;
using Inputs = PreviewRunSheetShowing::Inputs;

const PublishFailure buildFailure{QStringLiteral("build"), QStringLiteral("publish_failed"), QStringLiteral("The build failed."), {}, {}, {}};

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
    const Row rows[] = {
        {"nothing built and nothing building", {}, {Kind::none, std::nullopt}},
        {"a preview built earlier", {.hasPreview = true}, {Kind::earlier, std::nullopt}},
        {"a build under way shows its steps, followed or not", {.isPublishing = true, .phase = PublishPhase::uploading(1, 4)},
         {Kind::building, std::nullopt}},
        {"even over a preview built earlier", {.isPublishing = true, .phase = PublishPhase::building(), .hasPreview = true},
         {Kind::building, std::nullopt}},
        {"a followed build that ended ready", {.phase = readyPreview(), .hasPreview = true, .isBuilding = true},
         {Kind::ready, std::nullopt}},
        {"a followed build that failed", {.phase = PublishPhase::failed(buildFailure), .hasPreview = true, .isBuilding = true},
         {Kind::failure, buildFailure}},
        {"an earlier run's ready phase is not this sheet's", {.phase = readyPreview(), .hasPreview = true},
         {Kind::earlier, std::nullopt}},
        {"nor its failure", {.phase = PublishPhase::failed(buildFailure)}, {Kind::none, std::nullopt}},
        {"followed, but no run reported yet", {.hasPreview = true, .isBuilding = true}, {Kind::earlier, std::nullopt}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PreviewRunSheetShowing::derive(row.inputs), row.expected) << row.name;
}

TEST(PreviewRunSheetTexts, EachScreenNamesTheAppWhereItSpeaksOfIt)
{
    const QString name = QStringLiteral("Orchard");
    EXPECT_EQ(PreviewRunSheetTexts::title(Kind::building, name), QStringLiteral("Building a Preview"));
    EXPECT_EQ(PreviewRunSheetTexts::title(Kind::ready, name), QStringLiteral("Preview Ready"));
    EXPECT_EQ(PreviewRunSheetTexts::title(Kind::earlier, name), QStringLiteral("Preview of Orchard"));
    EXPECT_EQ(PreviewRunSheetTexts::title(Kind::none, name), QStringLiteral("No Preview Yet"));
    EXPECT_TRUE(PreviewRunSheetTexts::note(Kind::ready, name).contains(name));
    EXPECT_TRUE(PreviewRunSheetTexts::note(Kind::none, name).contains(name));
    EXPECT_TRUE(PreviewRunSheetTexts::note(Kind::building, name).isEmpty());
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(Kind::none), QStringLiteral("Build Preview"));
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(Kind::earlier), QStringLiteral("Rebuild"));
    EXPECT_EQ(PreviewRunSheetTexts::rebuildButtonTitle(Kind::failure), QStringLiteral("Rebuild"));
}

// A name that looks like a place marker is the name, not a marker.
TEST(PreviewRunSheetTexts, ANameIsTakenAsItIs)
{
    const QString name = QStringLiteral("%1 <b>x</b>");
    EXPECT_EQ(PreviewRunSheetTexts::note(Kind::none, name),
              QStringLiteral("Build a private preview of %1 <b>x</b> to open it in the chat's browser."));
}

} // namespace
} // namespace vosk
