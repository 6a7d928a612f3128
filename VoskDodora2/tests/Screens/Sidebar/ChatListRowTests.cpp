/*
 * Checks the chat row of the sidebar as a widget: its labels, its signals, its context menu and
 * the pixels it paints. Tests make a row from a ChatRowContent, change it through setContent,
 * setNow or synthetic events, then read child widgets or render the row to an image. A fixed "now"
 * makes ages predictable, a manual clock steps the fades, and a palette with a strong green accent
 * lets pixel tests recognise the border, the hover tint and the tick.
 */
#include "Screens/Sidebar/ChatListRow.h"

#include "Views/Style/NoltTint.h"
#include "Screens/Transcript/ChatUnreadMark.h"

#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QAction>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using duzudevi::Date;

// Fixed, so the ages shown do not depend on when the tests run.
const Date chatListRowNow = Date::fromSecondsSinceReference(700'000'000);

ChatRowContent listRowContent()
{
    ChatRowContent row;
    row.chatID = QStringLiteral("c1");
    row.title = QStringLiteral("Ship the beta");
    // 125 seconds is two minutes and a bit, which the row shows as "2m ago".
    row.updatedAt = chatListRowNow.addingSeconds(-125);
    return row;
}

// A ground of white with a pure green accent, so the border is easy to find.
QPalette listRowPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
    return palette;
}

// The font and the clock are members, so they are in place before a test body makes its first row
// and last until its rows are gone.
class ChatListRowTest : public ::testing::Test {
protected:
    // The tint object is shared beyond one test, so the flavour is set again before each; the
    // colour checks depend on it.
    void SetUp() override { NoltTint::shared().setFlavor(NoltFlavor::classic); }

    // The row has no parent, so the returned pointer is its only owner.
    std::unique_ptr<ChatListRow> makeRow(const ChatRowContent& content)
    {
        auto row = std::make_unique<ChatListRow>(content, chatListRowNow);
        row->setPalette(listRowPalette());
        row->resize(400, row->sizeHint().height());
        // Must come before show(). The row then counts as visible and gets its layout, which the
        // isVisible() checks need, without a window appearing.
        row->setAttribute(Qt::WA_DontShowOnScreen);
        row->show();
        return row;
    }

    static QImage rendered(ChatListRow& row)
    {
        QImage canvas(row.size(), QImage::Format_ARGB32_Premultiplied);
        // Fills the canvas first, because a new QImage has undefined pixels and the row may leave
        // some unpainted, such as those outside its rounded corners.
        canvas.fill(Qt::white);
        row.render(&canvas);
        return canvas;
    }

    PinnedFont font;
    ManualAnimationClock clock;
};

// Accepts the accent (0, 200, 0) and close blends of it. White fails on red and blue, and so does
// an even mix of accent and white, about (128, 228, 128), so a faint tint does not pass as the
// border.
bool isGreen(const QColor& colour)
{
    return colour.green() > 120 && colour.red() < 110 && colour.blue() < 110;
}

// A QLabel left on automatic format would treat this title as rich text and could load the image
// it names. The test pins plain text, with the title unchanged in both the label and the
// accessible name.
TEST_F(ChatListRowTest, ATitleThatLooksLikeHtmlShowsLiterally)
{
    ChatRowContent content = listRowContent();
    content.title = QStringLiteral("<b>x</b><img src=file:///etc/hostname>");
    const auto row = makeRow(content);
    row->resize(700, row->height());
    // Lets the layout requested by the resize take effect before the label is inspected.
    QApplication::processEvents();
    const auto* title = row->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), content.title);
    EXPECT_TRUE(row->accessibleName().startsWith(content.title + QStringLiteral(", ")));
}

// Time, unread mark and nothing at all take turns in one place, so each step checks both widgets.
TEST_F(ChatListRowTest, TheTrailingStatusFollowsRunningAndUnreadState)
{
    const auto row = makeRow(listRowContent());
    const auto* time = row->findChild<QLabel*>(QStringLiteral("time"));
    const auto* mark = row->findChild<ChatUnreadMark*>();
    ASSERT_NE(time, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->text(), QStringLiteral("2m ago"));
    EXPECT_FALSE(mark->isVisible());

    // The age grows to 3600 + 125 = 3725 seconds, just over an hour. Only the row's notion of now
    // changes, not its content.
    row->setNow(chatListRowNow.addingSeconds(3600));
    EXPECT_EQ(time->text(), QStringLiteral("1h ago"));

    ChatRowContent unread = listRowContent();
    unread.unread = TurnOutcome::failed;
    row->setContent(unread);
    EXPECT_FALSE(time->isVisible());
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->outcome(), TurnOutcome::failed);

    // Running hides the mark on screen, but the accessible name still speaks the unread outcome
    // after "Running".
    unread.isRunning = true;
    row->setContent(unread);
    EXPECT_FALSE(time->isVisible());
    EXPECT_FALSE(mark->isVisible());
    EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral(", Running, Failed, unread")));
}

// Compares an open and a closed row made from otherwise equal content, then opens the closed one
// to see the fade.
TEST_F(ChatListRowTest, TheOpenRowHasAnAccentBorderInsideItsEdge)
{
    ChatRowContent content = listRowContent();
    const auto closedRow = makeRow(content);
    content.isOpen = true;
    const auto openRow = makeRow(content);

    const QImage closed = rendered(*closedRow);
    const QImage open = rendered(*openRow);
    // Half height keeps the sample on the left edge clear of the rounded corners.
    const int middle = open.height() / 2;
    EXPECT_TRUE(isGreen(open.pixelColor(0, middle))) << open.pixelColor(0, middle).name().toStdString();
    EXPECT_TRUE(isGreen(open.pixelColor(open.width() / 2, 0)));
    // The centre must stay free of green: the accent outlines the row and does not fill it.
    EXPECT_FALSE(isGreen(open.pixelColor(open.width() / 2, middle)));
    EXPECT_FALSE(isGreen(closed.pixelColor(0, middle)));
    EXPECT_TRUE(openRow->isChecked());
    EXPECT_FALSE(closedRow->isChecked());

    // Opening the chat beside the list fades the border in.
    closedRow->setContent(content);
    // The content is already open, but the manual clock has not moved, so the fade is still at its
    // start.
    EXPECT_EQ(closedRow->openAmount(), 0);
    clock.advance(std::chrono::milliseconds(ChatListRow::openMilliseconds / 2));
    // More than half at half time: the fade is eased to run ahead of a straight line.
    EXPECT_GT(closedRow->openAmount(), 0.5);
    EXPECT_LT(closedRow->openAmount(), 1);
    // Now one and a half durations have passed, so the border is at full strength and can be
    // tested by colour.
    clock.advance(std::chrono::milliseconds(ChatListRow::openMilliseconds));
    EXPECT_TRUE(isGreen(rendered(*closedRow).pixelColor(0, middle)));
}

TEST_F(ChatListRowTest, AClickAsksToOpenWithoutChangingWhatIsSelected)
{
    const auto row = makeRow(listRowContent());
    QSignalSpy opened(row.get(), &QAbstractButton::clicked);
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(opened.count(), 1);
    // The click only emits the signal. The checked state comes from the content, so it changes
    // when the owner sets new content.
    EXPECT_FALSE(row->isChecked());
    // The rounded corner is outside the row.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(ChatListRowTest, TheContextMenuFollowsTheRowsState)
{
    ChatRowContent content = listRowContent();
    const auto row = makeRow(content);
    QSignalSpy renamed(row.get(), &ChatListRow::renameRequested);
    QSignalSpy deleted(row.get(), &ChatListRow::deleteRequested);
    QSignalSpy newWindow(row.get(), &ChatListRow::openInNewWindowRequested);

    // Made without a parent, so the test owns the menu and deletes it, also at each reset() below.
    std::unique_ptr<QMenu> menu(row->makeContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Open in New Window"));
    // Triggers each of the three actions once; a count of one per signal shows that no two share a
    // signal.
    for (QAction* action : actions)
        action->trigger();
    EXPECT_EQ(newWindow.count(), 1);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(deleted.count(), 1);

    content.isRunning = true;
    row->setContent(content);
    menu.reset(row->makeContextMenu(nullptr));
    // Index 2 is Delete, which stays in the menu but is disabled while the chat runs.
    EXPECT_FALSE(menu->actions()[2]->isEnabled());

    // Setting false is enough to empty the menu. Having a value at all means the list is in
    // selection mode; the value only says whether this row is ticked.
    content.isSelected = false;
    row->setContent(content);
    menu.reset(row->makeContextMenu(nullptr));
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(ChatListRowTest, HoverTintsTheRowWithTheAccent)
{
    const auto row = makeRow(listRowContent());
    // Halfway into the left inset, beside the row's content, so the sample is background and not
    // text.
    const QPoint inside(ChatListRow::horizontalInset / 2, row->height() / 2);
    const QColor before = rendered(*row).pixelColor(inside);

    const QPointF local(inside);
    // The event is sent by hand because no real pointer enters a row that is never put on screen.
    QEnterEvent enter(local, local, QPointF(row->mapToGlobal(inside)));
    QApplication::sendEvent(row.get(), &enter);
    EXPECT_TRUE(row->isHovered());
    // After a third of the duration the amount must be above 0.3 but not complete. The next full
    // duration takes it past the end.
    clock.advance(std::chrono::milliseconds(ChatListRow::hoverMilliseconds / 3));
    EXPECT_GT(row->hoverAmount(), 0.3);
    EXPECT_LT(row->hoverAmount(), 1);
    clock.advance(std::chrono::milliseconds(ChatListRow::hoverMilliseconds));
    EXPECT_EQ(row->hoverAmount(), 1);
    const QColor hovered = rendered(*row).pixelColor(inside);
    // Compares how far green exceeds red rather than green alone. On a white ground the accent
    // tint lowers red more than green, so the gap grows even though green itself may fall.
    EXPECT_GT(hovered.green() - hovered.red(), before.green() - before.red() + 10);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row.get(), &leave);
    EXPECT_FALSE(row->isHovered());
    // Allows twice the duration, so the fade out is over and the pixel must match the original
    // exactly, with no tint left behind.
    clock.advance(std::chrono::milliseconds(ChatListRow::hoverMilliseconds * 2));
    EXPECT_EQ(rendered(*row).pixelColor(inside).rgb(), before.rgb());
}

// Compares a plain row with one in selection mode: the circle pushes the title to the right and is
// drawn in the gap this opens.
TEST_F(ChatListRowTest, SelectionModeDrawsATickedCircleInTheAccent)
{
    ChatRowContent content = listRowContent();
    const auto plain = makeRow(content);
    content.isSelected = true;
    const auto ticked = makeRow(content);
    EXPECT_TRUE(ticked->isChecked());

    const auto* plainTitle = plain->findChild<QLabel*>(QStringLiteral("title"));
    const auto* tickedTitle = ticked->findChild<QLabel*>(QStringLiteral("title"));
    // Both rows need their layout finished before the title positions are compared and used as a
    // bound below.
    QApplication::processEvents();
    EXPECT_GT(tickedTitle->x(), plainTitle->x());

    const QImage image = rendered(*ticked);
    int green = 0;
    // Scans only the strip between the left inset and the title, where the circle stands. A bool
    // adds as 0 or 1, so this counts pixels; asking for more than 20 avoids depending on the
    // circle's exact outline.
    for (int y = 0; y < image.height(); ++y)
        for (int x = ChatListRow::horizontalInset; x < tickedTitle->x(); ++x)
            green += isGreen(image.pixelColor(x, y));
    EXPECT_GT(green, 20);
}

} // namespace
} // namespace vosk::testing
