/*
 * Checks how a file card turns an entry into an icon, a line under the name and a text for
 * assistive technology. entry() makes items in memory, and the tests compare the card's static
 * functions and its built labels with what is expected. What a card shows depends on whether the
 * item is a folder, has a branch, has a repository type and has a size. A label that does not
 * apply is null, not empty.
 */
#include "Screens/ProjectFiles/ProjectFileCard.h"

#include "Screens/ProjectFiles/BranchLabel.h"
#include "Screens/ProjectFiles/FileEntryTile.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Formatting/ByteCountText.h"
#include "Views/Symbols/FileIcons.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_card_tests {
namespace {

using Icon = ProjectFileCard::Icon;
using Tone = FileEntrySymbol::Tone;

// Builds an item without touching the disk. A folder with a branch stands for a repository; a type
// without a branch stands for one whose HEAD could not be read. nullopt as the byte count means
// the size is unknown.
ProjectFileSystemItem entry(const QString& name, bool isDirectory, std::optional<qint64> byteCount,
                            std::optional<QString> branch = std::nullopt, std::optional<RepoType> type = std::nullopt)
{
    const QString url = QStringLiteral("/projects/Garden/") + name;
    return {url, url, isDirectory, byteCount, std::move(branch), type};
}

// The type is asked first, then the branch, then the plain symbol. "Game" with a type and no
// branch still gets "gamecontroller", "Lib" with a branch and no type gets "repo_icon", and "Docs"
// with neither gets "folder". Whatever has a type or a branch is drawn in the primary tone, the
// rest in the secondary. The file's symbol is taken from FileIcons, so a change to that table does
// not break this test.
TEST(ProjectFileCardTests, TheIconIsTheRepositoryTypesThenTheRepositoryPictureThenTheEntrysSymbol)
{
    const QString main = QStringLiteral("main");
    const struct {
        const char* what;
        ProjectFileSystemItem item;
        Icon icon;
    } cases[] = {
        {"an app repository", entry("App", true, std::nullopt, main, RepoType::iOSApp), {"swift", Tone::primary}},
        {"a web repository", entry("Site", true, std::nullopt, main, RepoType::webApp), {"globe", Tone::primary}},
        {"a game repository", entry("Game", true, std::nullopt, main, RepoType::game), {"gamecontroller", Tone::primary}},
        {"a typed folder whose HEAD was unreadable", entry("Game", true, std::nullopt, std::nullopt, RepoType::game),
         {"gamecontroller", Tone::primary}},
        {"a repository of no type", entry("Lib", true, std::nullopt, main), {"repo_icon", Tone::primary}},
        {"a plain folder", entry("Docs", true, 4096), {"folder", Tone::secondary}},
        {"a file", entry("README.md", false, 1536), {FileIcons::symbolAndColor("README.md").symbol, Tone::secondary}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        // Compares the choice itself first and then the symbol on a built card, so a failure shows
        // whether the rule or its use is wrong.
        EXPECT_EQ(ProjectFileCard::iconFor(example.item), example.icon);
        ProjectFileCard card(example.item);
        EXPECT_EQ(card.tile()->symbol()->image(), example.icon.image);
        EXPECT_EQ(card.tile()->symbol()->tone(), example.icon.tone);
    }
}

TEST(ProjectFileCardTests, AssistiveTechnologyReadsTheKindAndBranchOfARepositoryAndTheSizeOfAFile)
{
    const QString main = QStringLiteral("main");
    // Made by the card's formatter too, so the test does not depend on how sizes are written.
    const QString size = ByteCountText::fileSize(1536);
    // Here the branch decides, unlike for the icon: "Game" with a type but no branch reads just
    // "Game". The 4096 bytes of a folder are left out, and a file of unknown size reads as its
    // name alone.
    const struct {
        ProjectFileSystemItem item;
        QString text;
    } cases[] = {
        {entry("Game", true, std::nullopt, main, RepoType::game), "Game, Game repository, on main"},
        {entry("App", true, std::nullopt, main, RepoType::iOSApp), "App, iOS App repository, on main"},
        {entry("Site", true, std::nullopt, main, RepoType::webApp), "Site, Web App repository, on main"},
        {entry("Game", true, std::nullopt, main), "Game, repository, on main"},
        {entry("Game", true, std::nullopt, std::nullopt, RepoType::game), "Game"},
        {entry("Docs", true, 4096), "Docs"},
        {entry("README.md", false, 1536), "README.md, " + size},
        {entry("README.md", false, std::nullopt), "README.md"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.text.toStdString());
        EXPECT_EQ(ProjectFileCard::accessibilityText(example.item), example.text);
        EXPECT_EQ(ProjectFileCard(example.item).accessibleName(), example.text);
    }
}

TEST(ProjectFileCardTests, TheLineUnderTheNameIsTheBranchOfARepositoryOrTheSizeOfAFile)
{
    testing::PinnedFont font;
    // The branch name holds markup, which must be shown as typed; a label that guessed its format
    // would render it bold.
    ProjectFileCard repository(entry("Game", true, std::nullopt, QStringLiteral("feature/<b>x</b>"), RepoType::game));
    EXPECT_EQ(repository.nameLabel()->fullText(), QStringLiteral("Game"));
    ASSERT_NE(repository.branchLabel(), nullptr);
    EXPECT_EQ(repository.branchLabel()->branch(), QStringLiteral("feature/<b>x</b>"));
    EXPECT_EQ(repository.branchLabel()->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(repository.sizeLabel(), nullptr);

    // A file name may hold markup too, so the name label must be plain text as well.
    ProjectFileCard file(entry("<b>notes<br>.md", false, 1536));
    EXPECT_EQ(file.nameLabel()->fullText(), QStringLiteral("<b>notes<br>.md"));
    EXPECT_EQ(file.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(file.branchLabel(), nullptr);
    ASSERT_NE(file.sizeLabel(), nullptr);
    EXPECT_EQ(file.sizeLabel()->text(), ByteCountText::fileSize(1536));

    // A plain folder has neither line, although its item carries a byte count.
    ProjectFileCard folder(entry("Docs", true, 4096));
    EXPECT_EQ(folder.branchLabel(), nullptr);
    EXPECT_EQ(folder.sizeLabel(), nullptr);
}

// The card's own accessible name already holds the name and the branch. Were the parts exposed as
// well, a screen reader would read them a second time.
TEST(ProjectFileCardTests, ItsPartsAreNotReadOnTheirOwn)
{
    ProjectFileCard card(entry("Game", true, std::nullopt, QStringLiteral("main"), RepoType::game));
    EXPECT_FALSE(isHiddenFromAccessibility(&card));
    EXPECT_TRUE(isHiddenFromAccessibility(card.tile()));
    EXPECT_TRUE(isHiddenFromAccessibility(card.nameLabel()));
    EXPECT_TRUE(isHiddenFromAccessibility(card.branchLabel()));
}

} // namespace
} // namespace vosk::project_file_card_tests
