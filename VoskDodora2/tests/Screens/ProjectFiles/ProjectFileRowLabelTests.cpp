/*
 * Checks the rows that show a file or folder, both in a listing and among search results: name,
 * symbol, tone, colour and the optional detail line. Small builders make the items in memory, so
 * the paths under "/p" need not exist on disk. Expected sizes and file symbols come from
 * ByteCountText and FileIcons, which keeps the tests independent of their exact wording and
 * artwork. detailOf reduces the detail line to an optional string, so that a row without the line
 * can be compared like the others.
 */
#include "Screens/ProjectFiles/ProjectFileRowLabel.h"
#include "Screens/ProjectFiles/ProjectFileSearchRowLabel.h"

#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Formatting/ByteCountText.h"
#include "Views/Style/NoltTint.h"
#include "Views/Symbols/FileIcons.h"
#include "Views/Symbols/StandardColor.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_row_label_tests {
namespace {

using Tone = FileEntrySymbol::Tone;

// The path is given twice because an item carries both its own place and its target; equal values
// describe an entry that is not a link.
ProjectFileSystemItem fileItem(const QString& url, std::optional<qint64> byteCount)
{
    return {url, url, false, byteCount, std::nullopt, std::nullopt};
}

// A size can be passed even for a folder, so that tests can show the row ignores it.
ProjectFileSystemItem folderItem(const QString& url, std::optional<qint64> byteCount = std::nullopt)
{
    return {url, url, true, byteCount, std::nullopt, std::nullopt};
}

// "src/main.c" becomes the full path "/p/src/main.c"; the last field is the lower-cased form of
// the relative path.
ProjectFileSearchResult searchResult(const QString& relativePath, bool isDirectory, std::optional<qint64> byteCount)
{
    return {QStringLiteral("/p/") + relativePath, isDirectory, byteCount, relativePath, relativePath.toLower()};
}

// An absent label gives nullopt, which stays distinct from a label with empty text. An eliding
// label is read through fullText, so the result does not depend on how much of it fits the row.
std::optional<QString> detailOf(const FileEntryRow& row)
{
    if (!row.detailLabel())
        return std::nullopt;
    if (auto* elided = qobject_cast<MiddleElidedLabel*>(row.detailLabel()))
        return elided->fullText();
    return row.detailLabel()->text();
}

TEST(ProjectFileRowLabelTests, ShowsEachKindOfEntryWithItsSymbolNameAndSize)
{
    testing::PinnedFont font;
    const QString size1536 = ByteCountText::fileSize(1536);
    // The zero-byte and the unknown size are separate cases: 0 still produces a detail line,
    // nullopt produces none. The symbol for empty.swift is looked up as "x.swift", which holds
    // because the extension decides it and not the rest of the name.
    const struct {
        const char* what;
        ProjectFileSystemItem item;
        const char* name;
        QString symbol;
        Tone tone;
        std::optional<QString> detail;
    } cases[] = {
        {"a folder, its reported size left out", folderItem("/p/Sources", 4096), "Sources", "folder", Tone::tint,
         std::nullopt},
        {"a file with a size", fileItem("/p/README.md", 1536), "README.md",
         FileIcons::symbolAndColor("README.md").symbol, Tone::secondary, size1536},
        {"an empty file", fileItem("/p/empty.swift", 0), "empty.swift", FileIcons::symbolAndColor("x.swift").symbol,
         Tone::secondary, ByteCountText::fileSize(0)},
        {"a file without a size", fileItem("/p/gone.txt", std::nullopt), "gone.txt",
         FileIcons::symbolAndColor("gone.txt").symbol, Tone::secondary, std::nullopt},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        ProjectFileRowLabel row(example.item);
        EXPECT_EQ(row.nameLabel()->fullText(), QString::fromUtf8(example.name));
        EXPECT_EQ(row.symbol()->image(), example.symbol);
        EXPECT_EQ(row.symbol()->tone(), example.tone);
        EXPECT_EQ(detailOf(row), example.detail);
    }
    // Without this, the file cases above could pass even if files were drawn with the folder
    // symbol.
    EXPECT_NE(FileIcons::symbolAndColor("README.md").symbol, QStringLiteral("folder"));
}

TEST(ProjectFileRowLabelTests, AFolderTakesTheThemesTintAndAFileTheSecondaryColour)
{
    testing::PinnedFont font;
    ProjectFileRowLabel folder(folderItem("/p/docs"));
    ProjectFileRowLabel file(fileItem("/p/a.txt", 3));
    // Each colour is worked out from the row's own palette, so the comparison holds under a light
    // or a dark theme.
    EXPECT_EQ(folder.symbol()->color(), NoltTint::shared().tintColor(folder.palette()));
    EXPECT_EQ(file.symbol()->color(), standardColor(StandardColor::secondary, file.palette()));
}

TEST(ProjectFileRowLabelTests, NamesThatLookLikeMarkupAreShownAsWritten)
{
    testing::PinnedFont font;
    // The tags are left unclosed because the slash of a closing tag would split the name as a path
    // separator.
    const QString markup = QStringLiteral("<b>bold<br>&amp;.txt");
    ProjectFileRowLabel row(fileItem("/p/" + markup, 5));
    ProjectFileSearchRowLabel match(searchResult("<i>dir</i>/" + markup, false, 5));
    // The casts give both pointers the common base type; a braced list of two different pointer
    // types would not compile here.
    for (const FileEntryRow* shown : {static_cast<const FileEntryRow*>(&row), static_cast<const FileEntryRow*>(&match)}) {
        EXPECT_EQ(shown->nameLabel()->fullText(), markup);
        EXPECT_EQ(shown->nameLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown->detailLabel()->textFormat(), Qt::PlainText);
    }
    // The slash inside "</i>" is a separator too, but the name starts after the last slash, so the
    // whole "<i>dir</i>" remains as the folder.
    EXPECT_EQ(detailOf(match), ByteCountText::fileSize(5) + QStringLiteral(" \u2022 <i>dir</i>"));
}

TEST(ProjectFileSearchRowLabelTests, TheDetailJoinsTheSizeAndTheFolderTheMatchIsIn)
{
    const QString size2k = ByteCountText::fileSize(2048);
    // The bullet appears only when there is both a size and a folder to join. "./main.c" counts as
    // lying at the top, so no "." is shown, and a folder's 4096 bytes are dropped, leaving "docs".
    const struct {
        const char* relativePath;
        bool isDirectory;
        std::optional<qint64> byteCount;
        std::optional<QString> detail;
    } cases[] = {
        {"src/app/main.c", false, 2048, size2k + QStringLiteral(" \u2022 src/app")},
        {"main.c", false, 2048, size2k},
        {"./main.c", false, 2048, size2k},
        {"src/notes", false, std::nullopt, QStringLiteral("src")},
        {"notes", false, std::nullopt, std::nullopt},
        {"docs/api", true, std::nullopt, QStringLiteral("docs")},
        {"docs/api", true, 4096, QStringLiteral("docs")},
        {"docs", true, std::nullopt, std::nullopt},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.relativePath);
        // detailText is static, so the table runs without building a widget or pinning a font.
        EXPECT_EQ(ProjectFileSearchRowLabel::detailText(
                      searchResult(QString::fromUtf8(example.relativePath), example.isDirectory, example.byteCount)),
                  example.detail);
    }
}

TEST(ProjectFileSearchRowLabelTests, ShowsTheMatchsNameSymbolAndDetailLine)
{
    testing::PinnedFont font;
    ProjectFileSearchRowLabel file(searchResult("src/app/main.c", false, 2048));
    EXPECT_EQ(file.nameLabel()->fullText(), QStringLiteral("main.c"));
    EXPECT_EQ(file.symbol()->image(), FileIcons::symbolAndColor("main.c").symbol);
    EXPECT_EQ(file.symbol()->tone(), Tone::secondary);
    EXPECT_EQ(detailOf(file), ByteCountText::fileSize(2048) + QStringLiteral(" \u2022 src/app"));

    ProjectFileSearchRowLabel topFolder(searchResult("docs", true, std::nullopt));
    EXPECT_EQ(topFolder.nameLabel()->fullText(), QStringLiteral("docs"));
    EXPECT_EQ(topFolder.symbol()->image(), QStringLiteral("folder"));
    EXPECT_EQ(topFolder.symbol()->tone(), Tone::tint);
    // With neither size nor parent folder the label is not created at all, rather than left empty.
    EXPECT_EQ(topFolder.detailLabel(), nullptr);
}

} // namespace
} // namespace vosk::project_file_row_label_tests
