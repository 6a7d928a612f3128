/*
 * Checks when the texts typed into the milestone editor count as changed and when they may be
 * saved. Each case pairs a RoadmapItemDraft with the stored milestone, or with none, and gives the
 * expected answers of hasChanges and canSave, which both take the same two arguments.
 */
#include "Screens/Roadmap/RoadmapItemDraft.h"

#include "Support/RoadmapFiles.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A milestone may be stored without icon words; passing none builds that case, which differs from
// a draft whose words are blank.
RoadmapItem storedItem(std::optional<QString> glyph)
{
    RoadmapItem item = tests::roadmapTicket(QStringLiteral("a1"), QStringLiteral("Sign in"));
    item.description = QStringLiteral("Let people sign in.");
    item.glyph = std::move(glyph);
    return item;
}

struct SaveCase {
    const char* name;
    bool isNew;
    // None: the roadmap no longer holds the milestone.
    std::optional<RoadmapItem> stored;
    // In order: title, description, icon words.
    RoadmapItemDraft draft;
    bool hasChanges;
    bool canSave;
};

class RoadmapItemDraftTest : public ::testing::TestWithParam<SaveCase> { };

const RoadmapItem withGlyph = storedItem(QStringLiteral("key"));
const RoadmapItem withoutGlyph = storedItem(std::nullopt);

INSTANTIATE_TEST_SUITE_P(
    Editor, RoadmapItemDraftTest,
    ::testing::Values(
        SaveCase{"NewAndEmpty", true, std::nullopt, {}, true, false},
        SaveCase{"NewWithoutIconWords", true, std::nullopt, {"Sign in", "Let people sign in.", " \n"}, true, false},
        SaveCase{"NewWithBlankDescription", true, std::nullopt, {"Sign in", "\t\n ", "key"}, true, false},
        SaveCase{"NewComplete", true, std::nullopt, {"Sign in", "Let people sign in.", "key"}, true, true},
        SaveCase{"Unchanged", false, withGlyph, {"Sign in", "Let people sign in.", "key"}, false, false},
        SaveCase{"OnlySpacesAtTheEnds", false, withGlyph, {"  Sign in\n", "Let people sign in. ", "\tkey"}, false, false},
        SaveCase{"InnerSpaceChanged", false, withGlyph, {"Sign  in", "Let people sign in.", "key"}, true, true},
        SaveCase{"TitleChanged", false, withGlyph, {"Log in", "Let people sign in.", "key"}, true, true},
        SaveCase{"DescriptionCleared", false, withGlyph, {"Sign in", "", "key"}, true, false},
        SaveCase{"IconWordsCleared", false, withGlyph, {"Sign in", "Let people sign in.", ""}, true, false},
        SaveCase{"NoStoredIconWordsAndTitleChanged", false, withoutGlyph, {"Log in", "Let people sign in.", ""}, true,
                 false},
        SaveCase{"NoStoredIconWordsGiven", false, withoutGlyph, {"Sign in", "Let people sign in.", "key"}, true, true},
        SaveCase{"Removed", false, std::nullopt, {"Log in", "Let people sign in.", "key"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoadmapItemDraftTest, SavesOnlyChangedCompleteTexts)
{
    const SaveCase& save = GetParam();
    // Texts are compared with their ends trimmed: "  Sign in\n" equals "Sign in", while "Sign  in"
    // with two inner spaces is a change. A new milestone counts as changed even when empty, and
    // one that has been removed never does.
    EXPECT_EQ(save.draft.hasChanges(save.isNew, save.stored), save.hasChanges);
    // Saving needs a change and three texts that are not blank. A new title for a milestone stored
    // without icon words is therefore a change that cannot be saved until words are given.
    EXPECT_EQ(save.draft.canSave(save.isNew, save.stored), save.canSave);
}

} // namespace
} // namespace vosk::testing
