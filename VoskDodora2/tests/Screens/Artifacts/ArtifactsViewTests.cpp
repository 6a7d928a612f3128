/*
 * Checks the artifact list, its rows and the sheet around it, mostly against real files written
 * into chat scratchpads. The first tests need no chats: they call static rules directly or render
 * one row to an image. The others use the ArtifactChats fixture and share one order: write the
 * files, build a view or sheet from services(), show it, then wait in loaded() until the model has
 * loaded and the queued layout passes have run. Rows and headers are read only after that wait,
 * because the first load starts when the list comes on screen. Later changes are driven through
 * the fixture's running-chat state, and opened chats are observed through a callback or the
 * router.
 */
#include "Screens/Artifacts/ArtifactsView.h"

#include "Screens/Artifacts/ArtifactOpenChatButton.h"
#include "Screens/Artifacts/ArtifactRow.h"
#include "Screens/Artifacts/ArtifactRowLabel.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include "Screens/Artifacts/ArtifactChats.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace vosk::testing {
namespace {

// Joins chat title and path, as in "Roses:plan.md", in the order of the view's rows, so one list
// comparison checks content, grouping and sorting together.
QStringList rowTexts(const ArtifactsView& view)
{
    QStringList texts;
    for (const ArtifactRow* row : view.rows())
        texts.append(row->item().chatTitle + ":" + row->item().path);
    return texts;
}

// A section without a header adds nothing here, so the result can be shorter than the number of
// sections.
QStringList headerTexts(const ArtifactsView& view)
{
    QStringList texts;
    for (const QLabel* header : view.sectionHeaders())
        texts.append(header->text());
    return texts;
}

TEST(ArtifactsViewRules, ASectionIsHeadedByItsTitleOnlyWhileEveryChatIsListed)
{
    // The item lists stay empty because the header follows from the section's title and the filter
    // alone.
    const ArtifactSection garden{QStringLiteral("p1"), QStringLiteral("Garden"), {}};
    const ArtifactSection outside{std::nullopt, std::nullopt, {}};
    EXPECT_EQ(ArtifactsView::headerOf(garden, ArtifactsModel::Filter::all()), QStringLiteral("Garden"));
    EXPECT_EQ(ArtifactsView::headerOf(outside, ArtifactsModel::Filter::all()), std::nullopt);
    // The same titled section loses its header once the filter is narrowed to its own project.
    EXPECT_EQ(ArtifactsView::headerOf(garden, ArtifactsModel::Filter::project(QStringLiteral("p1"))), std::nullopt);

    // The first argument says whether a load has finished, the second whether there is anything to
    // list. Only a finished load with nothing to list brings up the empty state.
    EXPECT_FALSE(ArtifactsView::showsEmptyState(false, false)) << "before the first load";
    EXPECT_TRUE(ArtifactsView::showsEmptyState(true, false));
    EXPECT_FALSE(ArtifactsView::showsEmptyState(true, true));
}

TEST(ArtifactRowLabelRules, TheOpenChatRoomSitsTwentyTwoPointsInFromTheTrailingEdge)
{
    // In a row 52 high, the 28-pixel icon is centred at (52 - 28) / 2 = 12 and the 32-pixel
    // placeholder at (52 - 32) / 2 = 10. The placeholder starts at 400 - 22 - 32 = 346.
    const ArtifactRowLabel::Geometry parts = ArtifactRowLabel::partsFor(QSize(400, 52), 20, 13);
    EXPECT_EQ(parts.icon, QRect(0, 12, 28, 28));
    EXPECT_EQ(parts.placeholder, QRect(400 - 22 - 32, 10, 32, 32));
    EXPECT_EQ(parts.chevron, QRect(390, 0, 10, 52));
    // The name starts after the icon's 28 pixels and a gap of 12. With the placeholder at 346 and
    // 12 + 8 + 12 = 32 pixels kept before it, the name ends at 314 and is 274 wide.
    EXPECT_EQ(parts.name.left(), 40);
    // A spacer of at least eight points between the texts and the placeholder, spaced 12 on either side.
    EXPECT_EQ(parts.name.right() + 1 + 12 + 8 + 12, parts.placeholder.left());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 4.
    EXPECT_EQ(parts.size.top(), parts.name.bottom() + 1 + 4);
}

TEST(ArtifactRowLabelRules, SizesAreWrittenAsTheFileManagerWritesThem)
{
    EXPECT_EQ(ArtifactRowLabel::byteCountText(0), ArtifactRowLabel::byteCountText(-1)) << "an unreadable size shows as zero";
    // The expected text is built with the default locale, so the test holds whatever separators
    // that locale uses. SI units count in thousands: in an English locale 1500 reads as 1.5 kB.
    EXPECT_EQ(ArtifactRowLabel::byteCountText(0), QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat));
    EXPECT_EQ(ArtifactRowLabel::byteCountText(1500), QLocale().formattedDataSize(1500, 1, QLocale::DataSizeSIFormat));
}

// Whether every pixel of the rectangle has one colour.
bool isPlain(const QImage& image, const QRect& rect)
{
    // The top left pixel is the reference for the rest. The rectangle has to lie inside the image,
    // since pixel() has no colour to give beyond it.
    const QRgb first = image.pixel(rect.topLeft());
    // right() and bottom() are inclusive in QRect, so the loops run up to and including them.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

TEST(ArtifactRowPixels, ALongNameStopsBeforeTheSpacerAndTheChevronAndButtonAreDrawn)
{
    PinnedFont font;
    const QString name = QStringLiteral("a-very-long-artifact-name-that-will-never-fit-in-the-row.swift");
    // The item's fields are chat ID, chat title, path in the scratchpad, scratchpad root, full
    // path and byte count. The callbacks do nothing because the row is only drawn, not clicked.
    ArtifactRow row({QStringLiteral("c1"), QStringLiteral("Roses"), name, QStringLiteral("/pad"), "/pad/" + name, 2048},
                    [](const ArtifactItem&) {}, [](const QString&) {});
    row.resize(400, row.sizeHint().height());
    const QImage image = row.grab().toImage();
    // These rectangles belong to the label but are used as pixel positions in the row's image.
    // That holds while the label starts at the row's top left corner and the image has one pixel
    // per layout unit.
    const ArtifactRowLabel::Geometry parts = row.label()->parts();

    EXPECT_FALSE(isPlain(image, parts.name)) << "the name is drawn";
    EXPECT_FALSE(isPlain(image, parts.size)) << "the size is drawn";
    // Nothing of the name runs into the spacer before the button.
    const QRect spacer(parts.name.right() + 1, 0, parts.placeholder.left() - parts.name.right() - 1, image.height());
    // The band covers the row's whole height, so a single stray pixel of a glyph fails the check.
    EXPECT_TRUE(isPlain(image, spacer));
    EXPECT_FALSE(isPlain(image, parts.chevron)) << "the chevron";
    EXPECT_FALSE(isPlain(image, parts.placeholder)) << "the open-chat button over the placeholder";
}

using ArtifactsViewTest = ArtifactChats;

TEST_F(ArtifactsViewTest, EveryChatsArtifactsAreListedOutsideProjectsFirstThenByProjectNewestFirst)
{
    // The times tell the sorting rules apart. Loose has the oldest file (500) yet comes first,
    // being outside projects; inside Garden the file from 3000 precedes the one from 1000.
    writeArtifact(roses, "plan.md", 1000);
    writeArtifact(tulips, "notes/bulbs.txt", 3000, "12345");
    writeArtifact(loose, "draft.txt", 500);
    ArtifactsView view(std::nullopt, std::nullopt, [](const QString&) {}, services(), &window);
    // The view has to be wider than 760 for the margin check at the end to mean anything. A list
    // 1000 wide gets (1000 - 760) / 2 = 120 on the left.
    view.resize(window.size());
    window.show();
    ASSERT_TRUE(loaded(view));

    EXPECT_EQ(rowTexts(view), (QStringList{"Loose:draft.txt", "Tulips:notes/bulbs.txt", "Roses:plan.md"}));
    EXPECT_EQ(headerTexts(view), QStringList{"Garden"}) << "the chats outside projects have no header";
    EXPECT_FALSE(view.emptyState()->isVisible());
    // The second row is the file in a subfolder: its label shows only the last path component,
    // while the item keeps "notes/bulbs.txt". The five bytes written give the size in the
    // accessible name.
    const ArtifactRow* bulbs = view.rows()[1];
    EXPECT_EQ(bulbs->label()->fileName(), QStringLiteral("bulbs.txt"));
    EXPECT_EQ(bulbs->accessibleName(), "bulbs.txt, " + ArtifactRowLabel::byteCountText(5));
    EXPECT_EQ(bulbs->openChatButton()->accessibleName(), QStringLiteral("Open Chat, Tulips"));
    // The button lies over the label's placeholder.
    EXPECT_EQ(bulbs->openChatButton()->geometry(), bulbs->label()->parts().placeholder);

    // The list keeps the readable width in a wide window.
    EXPECT_EQ(view.list()->widget()->contentsMargins().left(), (view.list()->width() - 760) / 2);
}

TEST_F(ArtifactsViewTest, AProjectsListHasOneSectionWithoutAHeader)
{
    writeArtifact(roses, "plan.md", 1000);
    // A file outside the project, there to prove that the filter leaves it out.
    writeArtifact(loose, "draft.txt", 500);
    ArtifactsView view(gardenID, std::nullopt, [](const QString&) {}, services(), &window);
    window.show();
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(rowTexts(view), QStringList{"Roses:plan.md"});
    EXPECT_TRUE(headerTexts(view).isEmpty());
}

TEST_F(ArtifactsViewTest, NothingShowsOverTheListBeforeTheFirstLoadAndAnEmptyStateAfter)
{
    ArtifactsView view(std::nullopt, std::nullopt, [](const QString&) {}, services(), &window);
    // The first load starts when the list comes on screen, and may end at once.
    EXPECT_FALSE(view.model().isLoaded());
    // isHidden() is asked rather than isVisible(), which would be false for any child of a window
    // not yet shown and so prove nothing.
    EXPECT_TRUE(view.emptyState()->isHidden());
    window.show();
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(view.emptyState()->isVisible());
    // The labels are found by object name, so these names must stay in step with the empty state's
    // own.
    EXPECT_EQ(view.emptyState()->findChild<QLabel*>("emptyTitle")->text(), QStringLiteral("No Artifacts"));
    EXPECT_EQ(view.emptyState()->findChild<QLabel*>("emptyDescription")->text(),
              QStringLiteral("Files the agent makes in a chat's scratchpad show here."));
    EXPECT_TRUE(view.rows().isEmpty());
}

TEST_F(ArtifactsViewTest, TheListReloadsWhenATurnStartsOrEndsAndNotOtherwise)
{
    // A turn already running when the list is made is no change.
    sessions.setRunning(tulips, true);
    ArtifactsView view(std::nullopt, std::nullopt, [](const QString&) {}, services(), &window);
    // Gives queued work a chance to run, so that a load started too early would be noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.model().isLoaded()) << "nothing loads before the list comes on screen";
    window.show();
    ASSERT_TRUE(loaded(view));
    // Attached after the first load, so it counts reloads only: one when the turn in Roses starts,
    // a second when it ends, a third when the turn in Tulips ends.
    QSignalSpy reloads(&view.model(), &ArtifactsModel::sectionsChanged);

    writeArtifact(roses, "made-while-running.txt", 2000);
    // Nothing signals that a reload did not happen, so the test lets the event loop run for a
    // while before looking.
    QTest::qWait(50);
    EXPECT_TRUE(view.rows().isEmpty()) << "a file written during a turn waits for its end";

    sessions.setRunning(roses, true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.rows().size() == 1; }));
    EXPECT_TRUE(view.emptyState()->isHidden());
    // A QPointer turns null when its object is deleted, which lets the test tell a kept row from a
    // replaced one.
    const QPointer<ArtifactRow> kept = view.rows()[0];

    // The next reload keeps the row of an unchanged file and makes one for a changed file.
    writeArtifact(tulips, "newer.txt", 3000);
    sessions.setRunning(roses, false);
    // Waits for the reload count instead of the row count, so the comparison below does not look
    // at the list too early.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reloads.size() == 2; }));
    ASSERT_EQ(rowTexts(view), (QStringList{"Tulips:newer.txt", "Roses:made-while-running.txt"}));
    EXPECT_EQ(view.rows()[1], kept);
    // The same path gets a later time and other bytes. The file moves to the top and, being
    // changed, must not keep its old row.
    writeArtifact(roses, "made-while-running.txt", 4000, "grown");
    sessions.setRunning(tulips, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reloads.size() == 3; }));
    ASSERT_EQ(rowTexts(view), (QStringList{"Roses:made-while-running.txt", "Tulips:newer.txt"}));
    EXPECT_TRUE(kept.isNull()) << "the changed file's row went";
    EXPECT_EQ(view.rows()[0]->item().byteCount, 5);
}

TEST_F(ArtifactsViewTest, AnEmptyFileIsListedWithTheFormattersZeroSize)
{
    // The bytes are passed explicitly because writeArtifact() otherwise writes a single "x".
    writeArtifact(loose, "empty.txt", 500, QByteArray());
    ArtifactsView view(std::nullopt, std::nullopt, [](const QString&) {}, services(), &window);
    window.show();
    ASSERT_TRUE(loaded(view));
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_EQ(view.rows()[0]->item().byteCount, 0);
    // The comparison below would also hold if the formatter returned nothing for zero, so that is
    // ruled out first.
    EXPECT_FALSE(ArtifactRowLabel::byteCountText(0).isEmpty());
    EXPECT_EQ(view.rows()[0]->accessibleName(), "empty.txt, " + ArtifactRowLabel::byteCountText(0));
}

TEST_F(ArtifactsViewTest, ALongNameKeepsItsStartAndItsExtension)
{
    const QString name = QStringLiteral("a-very-long-artifact-name-that-will-never-fit-in-the-row-at-all.swift");
    writeArtifact(loose, name, 100);
    window.resize(420, 400);
    ArtifactsView view(std::nullopt, std::nullopt, [](const QString&) {}, services(), &window);
    view.resize(420, 400);
    window.show();
    ASSERT_TRUE(loaded(view));
    ASSERT_EQ(view.rows().size(), 1);
    const QString shown = view.rows()[0]->label()->shownName();
    // The name is shortened in the middle: its start, one ellipsis character (U+2026) and the
    // extension remain.
    EXPECT_LT(shown.size(), name.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-very"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".swift"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST_F(ArtifactsViewTest, TappingARowPushesItsFileAndGoingBackClearsIt)
{
    writeArtifact(roses, "plan.md", 1000);
    // Made on the heap without a parent, as it becomes the root page of the navigation stack
    // below.
    auto* view = new ArtifactsView(std::nullopt, std::nullopt, [](const QString&) {}, services());
    NavigationStack stack(view, &window);
    stack.resize(800, 600);
    window.show();
    ASSERT_TRUE(loaded(*view));
    ASSERT_EQ(view->rows().size(), 1);
    QSignalSpy changes(view, &ArtifactsView::openedItemChanged);

    view->rows()[0]->click();
    ASSERT_TRUE(view->openedItem().has_value());
    EXPECT_EQ(view->openedItem()->path, QStringLiteral("plan.md"));
    // depth() counts the pages above the root, so 1 means the file page lies directly on the list.
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_EQ(stack.topPage(), view->openedPage());

    // Another item takes the place of the one shown.
    const ArtifactItem notes = itemFor(roses, QStringLiteral("Roses"), QStringLiteral("notes.md"));
    // The item was never written to disk; the page's address comes from the item alone. The depth
    // stays 1 because the page is replaced, not stacked, so one pop leads back to the list.
    view->setOpenedItem(notes);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_EQ(stack.topPage(), view->openedPage());
    EXPECT_EQ(qobject_cast<ProjectFileDetailView*>(stack.topPage())->fileURL(), notes.fileURL);

    // The pop is made on the stack, not through the view, so the view has to notice it and clear
    // its item.
    stack.pop();
    EXPECT_FALSE(view->openedItem().has_value());
    EXPECT_EQ(stack.topPage(), view);
    // One change each for the click, the replacement and the pop.
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(ArtifactsViewTest, OpenChatRunsTheEmbeddingScreensActionWithTheChat)
{
    writeArtifact(tulips, "bulbs.txt", 1000);
    // Declared before the view, whose callback holds a reference to it.
    QStringList opened;
    ArtifactsView view(gardenID, std::nullopt, [&](const QString& chatID) { opened.append(chatID); }, services(), &window);
    window.show();
    ASSERT_TRUE(loaded(view));
    ASSERT_EQ(view.rows().size(), 1);
    // The button lies over the row, which opens the file when clicked itself, so the click must
    // stop at the button.
    QTest::mouseClick(view.rows()[0]->openChatButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{tulips});
    EXPECT_FALSE(view.openedItem().has_value()) << "the chat button does not open the file";
}

using ArtifactsSheetTest = ArtifactChats;

TEST_F(ArtifactsSheetTest, TheSheetListsEveryChatUnderItsTitleWithAClose)
{
    writeArtifact(roses, "plan.md", 1000);
    writeArtifact(loose, "draft.txt", 500);
    // This chat's project ID is missing from the project list, so its section has no name of its
    // own and falls back to "Project".
    writeArtifact(orphan, "left.txt", 2000);
    window.show();
    ArtifactsSheet sheet(std::nullopt, &window, &router, services());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.size(), ArtifactsSheet::pageSize(window.size()));
    // The fixture's window is 1000 by 700, so this also pins the size compared above in plain
    // numbers.
    EXPECT_EQ(ArtifactsSheet::pageSize(QSize(1000, 700)), QSize(700, 676));
    sheet.show();
    ASSERT_TRUE(loaded(*sheet.artifactsView()));
    EXPECT_EQ(rowTexts(*sheet.artifactsView()), (QStringList{"Loose:draft.txt", "Orphan:left.txt", "Roses:plan.md"}));
    EXPECT_EQ(headerTexts(*sheet.artifactsView()), (QStringList{"Project", "Garden"}))
        << "no header for the chats outside projects; a project the list lacks reads \"Project\"";
    // The title is checked twice: as the page declares it and as the stack displays it.
    EXPECT_EQ(NavigationItem::of(sheet.artifactsView())->title(), QStringLiteral("Artifacts"));
    EXPECT_EQ(sheet.stack()->titleLabel()->text(), QStringLiteral("Artifacts"));
    EXPECT_EQ(sheet.closeButton()->fields().title, QStringLiteral("Close"));
    EXPECT_EQ(sheet.closeButton()->fields().systemImage, QStringLiteral("xmark"));

    sheet.closeButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    // Closing counts as dismissing the dialog, not as accepting it.
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(ArtifactsSheetTest, OpenChatClosesTheSheetAndOpensTheChatInTheSheetsWindow)
{
    writeArtifact(roses, "plan.md", 1000);
    window.show();
    ArtifactsSheet sheet(std::nullopt, &window, &router, services());
    sheet.show();
    ASSERT_TRUE(loaded(*sheet.artifactsView()));
    ASSERT_EQ(sheet.artifactsView()->rows().size(), 1);
    QTest::mouseClick(sheet.artifactsView()->rows()[0]->openChatButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // The link names the chat's project and the scene of the sheet's own window. The router's
    // front-window query answers "front", so a link that fell back to it would fail here.
    EXPECT_EQ(router.pendingProjectLink(),
              (ProjectDeepLink{gardenID, ProjectDeepLinkAction::chat, roses, QStringLiteral("garden-window")}));
}

TEST_F(ArtifactsSheetTest, ASheetOpenedOnAnItemShowsItsFileWithTheListOneStepBack)
{
    writeArtifact(loose, "draft.txt", 500);
    // The item's default byte count of 1 agrees with the single byte written above.
    const ArtifactItem draft = itemFor(loose, QStringLiteral("Loose"), QStringLiteral("draft.txt"));
    window.show();
    ArtifactsSheet sheet(draft, &window, &router, services());
    sheet.show();
    // loaded() is not used here, because the file page covers the list and the list loads only
    // once it is on screen.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet.stack()->depth() == 1; }));
    EXPECT_EQ(sheet.stack()->topPage(), sheet.artifactsView()->openedPage());
    EXPECT_EQ(sheet.artifactsView()->openedItem(), draft);

    sheet.stack()->backButton()->click();
    EXPECT_EQ(sheet.stack()->topPage(), sheet.artifactsView());
    EXPECT_FALSE(sheet.artifactsView()->openedItem().has_value());
    // Going back has uncovered the list, so its load can now be waited for.
    ASSERT_TRUE(loaded(*sheet.artifactsView()));
    EXPECT_EQ(rowTexts(*sheet.artifactsView()), QStringList{"Loose:draft.txt"});
}

} // namespace
} // namespace vosk::testing
