/*
 * Tests the sheet that lists what chats outside projects may do without asking, and the rules by
 * which a row words and cuts a grant. The first two tests need no sheet: they turn grants into a
 * presentation and wrap its detail at a given width. The others write a grants file, open the
 * sheet and compare its rows with the file. Removing a row saves the file, and open sheets follow
 * any change to that list, whether it came from a row, another sheet or a direct save.
 */
#include "Screens/Approvals/AlwaysAllowedSheet.h"

#include "Screens/Approvals/AlwaysAllowedRow.h"
#include "Core/Approvals/MacApprovals.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Json/JsonText.h"

#include "ScopedEnvironmentVariable.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedChatProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using MacApprovals::Grant;
using Presentation = AlwaysAllowedRow::Presentation;

const QChar ellipsis(0x2026);

TEST(AlwaysAllowedRowRules, EachKindOfGrantHasItsSymbolTitleAndSecondLine)
{
    // Paths are shortened against HOME, so the expected "~" needs a fixed value.
    const testsupport::ScopedEnvironmentVariable home("HOME", "/home/user");
    // Each presentation holds the symbol, title, detail, font, line limit and the place of the
    // cut; a limit of 0 means none. "/home/userx" stays whole because a home folder has to match
    // up to a path separator, not just as a prefix. A command keeps its double space and its "~",
    // since it is shown as granted. Variables come out in order of name, so API stands before
    // NODE_ENV although it was given second, and their values give way to an ellipsis.
    const struct {
        const char* name;
        Grant grant;
        Presentation shown;
    } cases[] = {
        {"the home folder", Grant::folder("/home/user"),
         {"folder", "Change Files", "~", Presentation::DetailFont::footnote, 1, Qt::ElideMiddle}},
        {"a folder below it", Grant::folder("/home/user/Code/app"),
         {"folder", "Change Files", "~/Code/app", Presentation::DetailFont::footnote, 1, Qt::ElideMiddle}},
        {"a folder that only shares a prefix", Grant::folder("/home/userx"),
         {"folder", "Change Files", "/home/userx", Presentation::DetailFont::footnote, 1, Qt::ElideMiddle}},
        {"a folder elsewhere", Grant::folder("/srv/data"),
         {"folder", "Change Files", "/srv/data", Presentation::DetailFont::footnote, 1, Qt::ElideMiddle}},
        {"a command, as granted", Grant::command("make  test ~/x"),
         {"terminal", "Run Outside the Sandbox", "make  test ~/x", Presentation::DetailFont::monospacedFootnote, 2,
          Qt::ElideRight}},
        {"a launch command, apart from bash's", Grant::runCommand("npm run dev"),
         {"terminal", "Start the App", "npm run dev", Presentation::DetailFont::monospacedFootnote, 2, Qt::ElideRight}},
        {"a launch command with its variables before it, their values unshown", Grant::runCommand("npm run dev", {{"NODE_ENV", "dev"}, {"API", "a \"b\""}}),
         {"terminal", "Start the App", "API=\u2026 NODE_ENV=\u2026 npm run dev", Presentation::DetailFont::monospacedFootnote,
          2, Qt::ElideRight}},
        {"the network", Grant::network(),
         {"network", "Use the Network", "Every command, still changing files only in the chat's folders",
          Presentation::DetailFont::footnote, 0, Qt::ElideNone}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(AlwaysAllowedRow::presentationOf(row.grant), row.shown) << row.name;
}

TEST(AlwaysAllowedRowRules, AFolderStaysOnOneLineCutInTheMiddleAndACommandOnTwoCutAtTheEnd)
{
    // Line breaks depend on glyph widths, so the font has to be fixed before anything is measured.
    PinnedFont pinned;
    const QString longPath = QStringLiteral("/srv/projects/an-extremely-long-folder-name-that-runs-on/and-on/final-part");
    const QString longCommand = QStringLiteral(
        "npm run build --workspace packages/site && npm run test --workspace packages/site -- --coverage --reporter dot");
    const QString network = AlwaysAllowedRow::presentationOf(Grant::network()).detail;
    // Takes the font and the limits from the grant's own presentation, so each kind is wrapped
    // under its own rules.
    const auto lines = [](const Grant& grant, int width) {
        const Presentation shown = AlwaysAllowedRow::presentationOf(grant);
        return AlwaysAllowedRow::detailLines(shown, AlwaysAllowedRow::detailFont(shown.detailFont), width);
    };
    const QFont mono = AlwaysAllowedRow::detailFont(Presentation::DetailFont::monospacedFootnote);
    const int width = 200;

    const QStringList folder = lines(Grant::folder(longPath), width);
    ASSERT_EQ(folder.size(), 1);
    // Both ends must survive the cut: the start tells where the folder lies and the end which one
    // it is.
    EXPECT_TRUE(folder[0].startsWith(QStringLiteral("/srv"))) << folder[0].toStdString();
    EXPECT_TRUE(folder[0].endsWith(QStringLiteral("final-part"))) << folder[0].toStdString();
    EXPECT_TRUE(folder[0].contains(ellipsis));

    const QStringList command = lines(Grant::command(longCommand), width);
    ASSERT_EQ(command.size(), 2);
    // The first line is a plain prefix of the command, so just the second one loses text.
    EXPECT_TRUE(longCommand.startsWith(command[0])) << command[0].toStdString();
    EXPECT_FALSE(command[0].contains(ellipsis)) << "the first line is whole";
    EXPECT_TRUE(command[1].endsWith(ellipsis)) << command[1].toStdString();
    // The ellipsis counts towards the width; a line cut to fit before adding it would stick out.
    EXPECT_LE(QFontMetrics(mono).horizontalAdvance(command[1]), width);

    EXPECT_EQ(lines(Grant::command(QStringLiteral("make test")), width), QStringList{"make test"})
        << "a short command takes one line";
    // A line break uses up one of the two lines, just as wrapping does.
    EXPECT_EQ(lines(Grant::command(QStringLiteral("make\nmake install")), width), (QStringList{"make", "make install"}))
        << "a line break of the command breaks the line";

    // At 120 pixels the sentence needs more than two lines. Joining them with spaces gives back
    // the full text, so the wrapping breaks at spaces and drops nothing else.
    const QStringList sentence = lines(Grant::network(), 120);
    EXPECT_GT(sentence.size(), 2) << "the network's sentence has no line limit";
    EXPECT_EQ(sentence.join(u' '), network) << "and nothing of it is cut";
}

// A sheet over a window, the grants file of chats outside projects in a
// temporary folder.
class AlwaysAllowedSheetTest : public ::testing::Test {
protected:
    AlwaysAllowedSheetTest() { window.resize(900, 700); }

    // The two helpers below use this same path; the three have to change together.
    QString outsideFile() const { return environment.temp.filePath("app/ZRMeta/always-allowed.json"); }
    void writeGrants(const QByteArray& json) const { environment.temp.writeFile("app/ZRMeta/always-allowed.json", json); }
    QByteArray grantsFile() const { return environment.temp.readFile("app/ZRMeta/always-allowed.json"); }
    // The window is shown first and the events are processed last, because visibility and geometry
    // are settled just then. The caller owns the sheet and must let it go before the fixture's
    // window, its parent.
    std::unique_ptr<AlwaysAllowedSheet> openSheet()
    {
        window.show();
        auto sheet = std::make_unique<AlwaysAllowedSheet>(&window);
        sheet->show();
        QCoreApplication::processEvents();
        return sheet;
    }
    // Joins title and detail with a colon, so one list comparison covers the wording and the order
    // of the rows.
    static QStringList shownTitles(const AlwaysAllowedSheet& sheet)
    {
        QStringList titles;
        for (const AlwaysAllowedRow* row : sheet.rows())
            titles.append(row->presentation().title + u':' + row->presentation().detail);
        return titles;
    }
    // Triggers the action without popping the menu up, which would wait for input. The row may be
    // gone afterwards, so callers fetch rows again instead of using the old pointer.
    static void removeThroughMenu(AlwaysAllowedRow* row)
    {
        const std::unique_ptr<QMenu> menu(row->makeContextMenu());
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Remove"));
        menu->actions()[0]->trigger();
    }

    PinnedFont font;
    // Set before the members below and restored after them, so every row in these tests shortens
    // paths against the same home folder.
    testsupport::ScopedEnvironmentVariable home{"HOME", "/home/user"};
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatProjects chats;
    QWidget window;
};

TEST_F(AlwaysAllowedSheetTest, WithoutAFileOnlyTheEmptyStateShows)
{
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->grants().isEmpty());
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_FALSE(sheet->section()->isVisible()) << "no section";
    EXPECT_FALSE(sheet->footer()->isVisible()) << "and no footer";
    ASSERT_TRUE(sheet->emptyState()->isVisible());
    // The empty state has to fill the root view, not just the place where the section would be.
    EXPECT_EQ(sheet->emptyState()->geometry(), sheet->stack()->root()->rect()) << "over the whole list";
    EXPECT_EQ(sheet->emptyState()->findChild<QLabel*>("emptyTitle")->text(), QStringLiteral("Nothing Always Allowed"));
    EXPECT_EQ(sheet->emptyState()->findChild<QLabel*>("emptyDescription")->text(),
              QStringLiteral("Always Allow in a chat that is not in a project puts it here."));
    // A missing file counts as no grants, and opening the sheet must not create one.
    EXPECT_FALSE(QFile::exists(outsideFile())) << "looking writes nothing";
}

TEST_F(AlwaysAllowedSheetTest, GrantsListNetworkFirstThenFoldersThenCommandsInFileOrder)
{
    // The file names the kinds in another order than the sheet shows them. Within a kind the
    // file's order holds: "~/Code" stays before "~", which sorting would turn round.
    writeGrants(R"({"commands": ["make test"], "folders": ["/home/user/Code", "/home/user"], "network": true})");
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    EXPECT_EQ(shownTitles(*sheet),
              (QStringList{"Use the Network:Every command, still changing files only in the chat's folders",
                           "Change Files:~/Code", "Change Files:~", "Run Outside the Sandbox:make test"}));
    EXPECT_TRUE(sheet->section()->isVisible());
    ASSERT_TRUE(sheet->footer()->isVisible());
    EXPECT_EQ(sheet->footer()->text(), QStringLiteral("What every chat not in a project does without asking."));
    EXPECT_FALSE(sheet->emptyState()->isVisible());
    // Read aloud, the title and the detail are parted by a comma.
    EXPECT_EQ(sheet->rows()[1]->accessibleName(), QStringLiteral("Change Files, ~/Code"));

    EXPECT_EQ(NavigationItem::of(sheet->stack()->root())->title(), QStringLiteral("Always Allowed"));
    EXPECT_EQ(sheet->stack()->titleLabel()->text(), QStringLiteral("Always Allowed"));
    EXPECT_EQ(NavigationItem::of(sheet->stack()->root())->leading(), QList<QWidget*>{sheet->closeButton()})
        << "Close leads the bar";
    EXPECT_EQ(sheet->closeButton()->fields().title, QStringLiteral("Close"));
    EXPECT_EQ(sheet->closeButton()->fields().systemImage, QStringLiteral("xmark"));
    sheet->closeButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    // Removals are saved as they happen, so closing has nothing to accept.
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

TEST_F(AlwaysAllowedSheetTest, RemovingTheOnlyGrantLeavesTheEmptyStateAndAnEmptyFile)
{
    writeGrants(R"({"commands": [], "folders": ["/home/user/Code"]})");
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    ASSERT_EQ(sheet->rows().size(), 1);
    removeThroughMenu(sheet->rows()[0]);
    QCoreApplication::processEvents();

    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_TRUE(sheet->emptyState()->isVisible());
    EXPECT_FALSE(sheet->section()->isVisible());
    EXPECT_FALSE(sheet->footer()->isVisible());
    // Compared as parsed JSON, so spacing and key order do not matter. The network key must be
    // missing altogether; a false value would fail the comparison.
    const std::optional<duzudevi::Json> file = duzudevi::JsonText::parseObject(grantsFile());
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, duzudevi::Json::parse(R"({"commands": [], "folders": []})")) << "and no network key";
}

TEST_F(AlwaysAllowedSheetTest, TheDeleteKeyRemovesAGrantThatStandsTwiceWithBothItsEntries)
{
    writeGrants(R"({"commands": ["make", "make test", "make"], "folders": [], "network": true})");
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    // One row for the network and one for each of the three commands: the repeated "make" is
    // listed twice, as rows 1 and 3.
    ASSERT_EQ(sheet->rows().size(), 4);
    AlwaysAllowedRow* make = sheet->rows()[1];
    ASSERT_EQ(make->grant(), Grant::command("make"));
    // The key acts on the focused row, so the focus is set first.
    make->setFocus();
    QTest::keyClick(make, Qt::Key_Delete);
    QCoreApplication::processEvents();

    // Removal goes by the grant and not by its position, so deleting row 1 also takes row 3.
    // Otherwise "make" would still be allowed after the user removed it.
    EXPECT_EQ(sheet->grants(), (QList<Grant>{Grant::network(), Grant::command("make test")}));
    EXPECT_EQ(shownTitles(*sheet), (QStringList{"Use the Network:Every command, still changing files only in the chat's folders",
                                                "Run Outside the Sandbox:make test"}));
    // Loading with no project gives the list of the chats outside projects, which must agree with
    // what the sheet shows.
    EXPECT_EQ(MacApprovals::load(std::nullopt), sheet->grants());
}

TEST_F(AlwaysAllowedSheetTest, AGrantAlwaysAllowedOutsideAProjectShowsWhileTheSheetIsOpen)
{
    const QString project = environment.projectFolder("Garden");
    // Ties this chat to the project. "loose-chat" below is tied to none, so its grants go to the
    // list this sheet shows.
    chats.place("in-garden", project);
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    ASSERT_TRUE(sheet->emptyState()->isVisible());

    // No events are processed before the check, so the sheet has to follow within the call itself.
    MacApprovals::allowAlways(Grant::folder("/home/user/Notes"), "loose-chat");
    EXPECT_EQ(shownTitles(*sheet), QStringList{"Change Files:~/Notes"});
    EXPECT_FALSE(sheet->emptyState()->isVisible());

    // Saving replaces the whole list, and the sheet takes over its new content and order.
    MacApprovals::save({Grant::network(), Grant::folder("/home/user/Notes")}, std::nullopt);
    EXPECT_EQ(sheet->grants(), (QList<Grant>{Grant::network(), Grant::folder("/home/user/Notes")}));

    // This grant is filed with the chat's project, so the count stays at 2 instead of rising to 3.
    MacApprovals::allowAlways(Grant::command("make"), "in-garden");
    EXPECT_EQ(sheet->grants().size(), 2) << "a project's grants are not shown here";
}

TEST_F(AlwaysAllowedSheetTest, RemovingAGrantAnotherWindowRemovedAMomentEarlierChangesNothing)
{
    writeGrants(R"({"commands": ["make"], "folders": ["/srv/data"]})");
    std::unique_ptr<AlwaysAllowedSheet> here = openSheet();
    QWidget otherWindow;
    otherWindow.show();
    // A second sheet over a window of its own; both read the same grants file.
    AlwaysAllowedSheet there(&otherWindow);
    there.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(here->rows().size(), 2);
    // This sheet's row, its menu opened before the other window acts.
    const std::unique_ptr<QMenu> menu(here->rows()[0]->makeContextMenu());

    // Row 0 is the folder in both sheets, since folders come before commands.
    removeThroughMenu(there.rows()[0]);
    EXPECT_EQ(here->grants(), QList<Grant>{Grant::command("make")}) << "every open sheet follows";
    const QByteArray afterFirst = grantsFile();

    // The menu still stands for the folder, which is no longer in the list. It must not take the
    // row that has moved up to position 0, so "make" stays and the file keeps its exact bytes.
    menu->actions()[0]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(grantsFile(), afterFirst);
    EXPECT_EQ(here->grants(), QList<Grant>{Grant::command("make")});
    EXPECT_EQ(there.grants(), QList<Grant>{Grant::command("make")});
}

TEST_F(AlwaysAllowedSheetTest, AFileThatDoesNotDecodeShowsAsNoGrants)
{
    // The folders are a string where a list is expected, which makes the whole file count as
    // holding no grants.
    writeGrants(R"({"folders": "/home/user"})");
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_TRUE(sheet->emptyState()->isVisible());
    // Opening the sheet must not overwrite what it cannot read, or the user's file would be lost.
    EXPECT_EQ(grantsFile(), R"({"folders": "/home/user"})") << "kept as it was";
}

TEST_F(AlwaysAllowedSheetTest, ARowDrawsItsDetailOnTheLinesItsKindAllows)
{
    // Both details are too long for their limits at this width, so the folder is cut on its one
    // line and the command on its second.
    writeGrants(R"({"commands": ["npm run build --workspace packages/site && npm run test --workspace packages/site -- --coverage"],
                    "folders": ["/srv/projects/an-extremely-long-folder-name-that-runs-on/and-on/and-on/final-part"]})");
    window.resize(420, 600);
    std::unique_ptr<AlwaysAllowedSheet> sheet = openSheet();
    // The sheet is a window of its own, so it is given the narrow size as well, and the rows are
    // laid out again before they are read.
    sheet->resize(420, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->rows().size(), 2);
    const AlwaysAllowedRow* folder = sheet->rows()[0];
    const AlwaysAllowedRow* command = sheet->rows()[1];
    EXPECT_EQ(folder->shownDetailLines().size(), 1);
    EXPECT_TRUE(folder->shownDetailLines()[0].contains(ellipsis));
    ASSERT_EQ(command->shownDetailLines().size(), 2);
    EXPECT_TRUE(command->shownDetailLines()[1].endsWith(ellipsis));
    // The command's row is a detail line taller than the folder's.
    const int detailLine = QFontMetrics(AlwaysAllowedRow::detailFont(Presentation::DetailFont::monospacedFootnote)).height();
    // The two pixels of slack allow for the folder's line being set in another font, whose height
    // may differ a little from the monospaced one.
    EXPECT_GE(command->height() - folder->height(), detailLine - 2);
    // The row must really get the height it asks for at its width, or the second line would be
    // clipped.
    EXPECT_EQ(command->height(), command->heightForWidth(command->width()));
}

} // namespace
} // namespace vosk::testing
