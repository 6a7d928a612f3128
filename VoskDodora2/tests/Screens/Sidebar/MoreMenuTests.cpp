/*
 * Checks the sidebar's More menu at two levels: the plain list of items computed from an input,
 * and the live menu of actions built from the same kind of input. The first test flattens each
 * computed list into one string, so a wrong entry, order, tick or disabled state shows in a single
 * comparison. The other two trigger actions on a live menu and read the signals it emits, which is
 * how a pick leaves the menu.
 */
#include "Screens/Sidebar/MoreMenu.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Item = MoreMenu::Item;

// "All*" for the checked filter, "-" for a divider, "(Your Sites)" for a disabled entry.
QStringList describedMenu(const std::vector<Item>& items)
{
    QStringList lines;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::divider) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        QString line = item.title + (item.isChecked ? QStringLiteral("*") : QString());
        // The tick is added before the parentheses, so an entry both checked and disabled would
        // read "(Title*)".
        lines.append(item.isEnabled ? line : QLatin1Char('(') + line + QLatin1Char(')'));
    }
    return lines;
}

TEST(MoreMenuTests, EntriesFollowTheFilterTheProjectsAndTheWidth)
{
    struct MenuCase {
        const char* name;
        MoreMenu::Input input;
        QString entries;
    };
    const QString tail = QStringLiteral("(Your Sites)|Always Allowed|-|Send Feedback|Account");
    // After the filter, the flags tell whether there are projects, whether a group is open and
    // whether the window is wide. Without projects the open-group flag has no effect: the first
    // case passes true for it and still gets no Collapse All.
    const MenuCase cases[] = {
        {"no project: no Expand All or Collapse All", {ThreadListFilter::all, false, true, true},
            QStringLiteral("All*|Chats|Projects|-|Select|-|Add Project|-|") + tail},
        {"an open group in a wide window", {ThreadListFilter::chats, true, true, true},
            QStringLiteral("All|Chats*|Projects|-|Collapse All|Select|-|Add Project|-|") + tail},
        {"every group collapsed in a narrow window: Artifacts too", {ThreadListFilter::projects, true, false, false},
            QStringLiteral("All|Chats|Projects*|-|Expand All|Select|-|Add Project|-|Artifacts|") + tail},
    };
    for (const MenuCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(describedMenu(MoreMenu::items(test.input)).join(QLatin1Char('|')), test.entries);
    }
}

TEST(MoreMenuTests, PickingTheCurrentFilterChangesNothingAndAnotherPicksIt)
{
    MoreMenu menu({ThreadListFilter::chats, true, true, true});
    QSignalSpy picked(&menu, &MoreMenu::filterPicked);
    const QList<QAction*> actions = menu.actions();
    // The filters lead the menu, so index 0 is All, 1 is Chats and 2 is Projects. The text is
    // asserted first because the steps below rely on those positions.
    ASSERT_EQ(actions.at(1)->text(), QStringLiteral("Chats"));
    EXPECT_TRUE(actions.at(1)->isChecked());
    // Triggering a checkable action would normally untick it, so this covers both the silent
    // signal and the tick that has to survive.
    actions.at(1)->trigger();
    EXPECT_EQ(picked.count(), 0);
    EXPECT_TRUE(actions.at(1)->isChecked()) << "exactly one filter stays on";
    actions.at(2)->trigger();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<ThreadListFilter>(), ThreadListFilter::projects);
}

TEST(MoreMenuTests, EntriesSayWhatTheyDo)
{
    MoreMenu menu({ThreadListFilter::all, true, true, false});
    QSignalSpy expansion(&menu, &MoreMenu::groupExpansionPicked);
    QSignalSpy sheets(&menu, &MoreMenu::sheetPicked);
    QSignalSpy folder(&menu, &MoreMenu::openFolderPicked);
    // The loop triggers entries in menu order, which fixes the order of the recorded sheets:
    // Artifacts, Always Allowed, Account. Artifacts is there because the last input flag is false,
    // the narrow window.
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Collapse All") || action->text() == QStringLiteral("Artifacts")
            || action->text() == QStringLiteral("Always Allowed") || action->text() == QStringLiteral("Account"))
            action->trigger();
        if (action->menu()) {
            EXPECT_EQ(action->text(), QStringLiteral("Add Project"));
            for (QAction* choice : action->menu()->actions())
                if (choice->text() == QStringLiteral("Open Folder…"))
                    choice->trigger();
        }
    }
    ASSERT_EQ(expansion.count(), 1);
    // Collapse All and Expand All share this signal; true is the value sent for collapsing.
    EXPECT_TRUE(expansion.at(0).at(0).toBool());
    ASSERT_EQ(sheets.count(), 3);
    EXPECT_EQ(sheets.at(0).at(0).value<ListSheet::Kind>(), ListSheet::Kind::artifacts);
    EXPECT_EQ(sheets.at(1).at(0).value<ListSheet::Kind>(), ListSheet::Kind::alwaysAllowed);
    EXPECT_EQ(sheets.at(2).at(0).value<ListSheet::Kind>(), ListSheet::Kind::accounts);
    EXPECT_EQ(folder.count(), 1);
}

} // namespace
} // namespace vosk::testing
