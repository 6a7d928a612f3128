/*
 * Checks which branch chip is chosen from the repositories in reach and from whether the head has
 * been read.
 */
#include "Core/Workspace/BranchChipChoice.h"

#include <gtest/gtest.h>

namespace vosk::branch_chip_choice_tests {
namespace {

using BranchChipChoice::Chip;

// The key "." marks the project folder itself; other keys name repositories below it.
ScopedRepository keyed(const QString& key)
{
    return {key, "/p/Shop/" + key, "/p/Shop", key};
}

TEST(BranchChipChoice, OnlyTheProjectFolderAloneGetsItsOwnChip)
{
    struct Case {
        const char* name;
        std::vector<ScopedRepository> reached;
        bool isHeadKnown;
        Chip chip;
    };
    // Only a list of exactly one entry with the key "." depends on the head: known gives
    // projectBranch, unread gives none. Entries are counted without merging, so the folder listed
    // twice gets scopeBranch.
    const std::vector<Case> cases{
        {"the folder alone", {keyed(".")}, true, Chip::projectBranch},
        {"the folder alone, head unread", {keyed(".")}, false, Chip::none},
        {"the folder and another", {keyed("."), keyed("web")}, true, Chip::scopeBranch},
        {"another and the folder", {keyed("web"), keyed(".")}, false, Chip::scopeBranch},
        {"one other repository", {keyed("web")}, true, Chip::scopeBranch},
        {"the folder twice", {keyed("."), keyed(".")}, true, Chip::scopeBranch},
        {"none", {}, true, Chip::none},
    };
    for (const Case& row : cases)
        EXPECT_EQ(BranchChipChoice::choose(row.reached, row.isHeadKnown), row.chip) << row.name;
}

} // namespace
} // namespace vosk::branch_chip_choice_tests
