/*
 * Checks the words that stand for the folder additions and the menu entries that offer them. The
 * words are converted in both directions, and the entries are added to a real menu and triggered
 * to see which addition each one passes to the callback. The order of the entries matters, since
 * the tests match them by index.
 */
#include "Core/FolderAdditions/FolderAddition.h"
#include "Screens/FolderAdditions/FolderAdditionMenuItems.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using vosk::FolderAddition;

TEST(FolderAddition, RawValuesNameTheFourAdditionsAndNothingElse)
{
    // The last three rows show that the match is exact: a capital letter, a missing plural and an
    // empty word all give no addition.
    const QList<std::pair<QString, std::optional<FolderAddition>>> cases{
        {"file", FolderAddition::file},
        {"folder", FolderAddition::folder},
        {"files", FolderAddition::files},
        {"photos", FolderAddition::photos},
        {"File", std::nullopt},
        {"photo", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [raw, addition] : cases) {
        EXPECT_EQ(vosk::folderAdditionFromRawValue(raw), addition) << raw.toStdString();
        if (addition) {
            EXPECT_EQ(vosk::rawValue(*addition), raw);
        }
    }
}

TEST(FolderAdditionMenuItems, AddsFourEntriesAsASectionThatSelectTheirAddition)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Refresh"));
    QList<FolderAddition> selected;
    // The object that adds the entries is gone at the end of this statement, while the actions are
    // triggered later, so they must not depend on it.
    const QList<QAction*> added
        = vosk::FolderAdditionMenuItems([&](FolderAddition addition) { selected.append(addition); }).addTo(menu);

    const QList<QAction*> actions = menu.actions();
    // One entry was there before, and a separator and four entries follow: 1 + 1 + 4 = 6. Stopping
    // here on another count protects the indexing below.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[1]->isSeparator());
    // The returned list holds the entries alone, without the separator.
    EXPECT_EQ(actions.mid(2), added);
    const QList<std::pair<QString, FolderAddition>> expected{
        {"Create File…", FolderAddition::file},
        {"Create Folder…", FolderAddition::folder},
        {"Add File…", FolderAddition::files},
        {"Add Photos…", FolderAddition::photos},
    };
    for (qsizetype index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(added[index]->text(), expected[index].first);
        EXPECT_FALSE(added[index]->icon().isNull());
        added[index]->trigger();
    }
    EXPECT_EQ(selected,
        (QList<FolderAddition>{
            FolderAddition::file, FolderAddition::folder, FolderAddition::files, FolderAddition::photos}));

    const QList<std::pair<QString, QString>> symbols{{"Create File…", "doc.badge.plus"},
        {"Create Folder…", "folder.badge.plus"}, {"Add File…", "arrow.down.doc"}, {"Add Photos…", "photo.badge.plus"}};
    for (qsizetype index = 0; index < symbols.size(); ++index) {
        EXPECT_EQ(vosk::FolderAdditionMenuItems::items()[index].title, symbols[index].first);
        EXPECT_EQ(vosk::FolderAdditionMenuItems::items()[index].symbol, symbols[index].second);
    }
}

TEST(FolderAdditionMenuItems, AnEmptyMenuGetsNoLeadingSeparator)
{
    QMenu menu;
    vosk::FolderAdditionMenuItems([](FolderAddition) {}).addTo(menu);
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_FALSE(menu.actions().first()->isSeparator());
}
