/*
 * Checks how a sent prompt is cut, laid out, hidden and opened in full. The static text rules are
 * tested without a widget; the rest places bubbles in an 800 by 600 window and reads their child
 * widgets, grabbed pixels and reported frames. Short prompts are selectable in place, while long
 * ones become a button that opens the sheet, as does Show more. Document chips and thumbnails come
 * from the recording entry views handed to the bubble.
 */
#include "Screens/Transcript/UserPromptBubble.h"

#include "Views/Controls/VoskToolbarIconButton.h"
#include "Support/PinnedFont.h"
#include "Screens/Transcript/EntryViewsTesting.h"
#include "Screens/Transcript/FullPromptSheet.h"
#include "Screens/Transcript/LineLimitedText.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Set colours keep the white page at grey 255, above the limit of 245 under which a pixel counts
// as ink, whatever the desktop's theme.
QPalette promptPagePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

QImage solidImage(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Pixels of the rectangle darker than the white page.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            ink += qGray(image.pixel(x, y)) < 245;
    return ink;
}

class UserPromptBubbleTest : public ::testing::Test {
protected:
    UserPromptBubbleTest()
    {
        window.setPalette(promptPagePalette());
        window.setAutoFillBackground(true);
        window.resize(800, 600);
    }

    UserPromptBubble* place(const QString& text, QList<QImage> images = {}, QStringList documents = {}, int width = 760,
                            UserPromptBubble::FrameCallback onFrame = {})
    {
        // The window owns the bubble, which goes with the fixture unless a test deletes it
        // earlier.
        auto* bubble = new UserPromptBubble(text, std::move(images), std::move(documents), false, std::move(onFrame), views, &window);
        bubble->setGeometry(20, 10, width, bubble->heightForWidth(width));
        window.show();
        // A child added to a window that is already on screen stays hidden until it is shown
        // itself, as happens when a test places a second bubble.
        bubble->show();
        return bubble;
    }

    PinnedFont font;
    // Declared before the window, so it outlives the bubbles that the window deletes.
    RecordingEntryViews views;
    QWidget window;
};

} // namespace

TEST(UserPromptBubbleText, LongPromptsAreCutAndTrimmedShortOnesShownAsSent)
{
    // The spaces around the text count towards the length: 2 + 97 + 1 = 100 is still short and
    // keeps them, 2 + 98 + 1 = 101 is long and loses them.
    const QString hundred = QStringLiteral("  ") + QString(97, QLatin1Char('a')) + QStringLiteral(" ");
    ASSERT_EQ(hundred.size(), 100);
    const QString hundredAndOne = QStringLiteral("  ") + QString(98, QLatin1Char('b')) + QStringLiteral(" ");
    // The cut after 420 characters falls just behind the space at position 419. Trimming comes
    // next and the dots last, so no space is left before them.
    const QString long500 = QString(419, QLatin1Char('c')) + QStringLiteral(" ") + QString(80, QLatin1Char('d'));
    // A family emoji is one character to a person and eleven UTF-16 units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    // 1100 UTF-16 units, yet only 100 characters, so it must count as short. Cutting the 500
    // families by units would also split one in the middle.
    const QString hundredFamilies = family.repeated(100);
    const QString manyFamilies = family.repeated(500);
    struct Case {
        const char* name;
        QString text;
        bool isLong;
        QString shown;
    };
    const Case cases[] = {
        {"exactly 100, as sent", hundred, false, hundred},
        {"101, trimmed with dots", hundredAndOne, true, QString(98, QLatin1Char('b')) + "..."},
        {"cut at 420 then trimmed", long500, true, QString(419, QLatin1Char('c')) + "..."},
        {"100 clusters are short", hundredFamilies, false, hundredFamilies},
        {"cut by clusters", manyFamilies, true, family.repeated(420) + "..."},
        {"empty", QString(), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserPromptBubble::isLong(c.text), c.isLong);
        EXPECT_EQ(UserPromptBubble::collapsedPromptText(c.text), c.shown);
    }
    // White space alone doesn't count as text, though isLong and collapsedPromptText know no such
    // rule for short prompts.
    EXPECT_FALSE(UserPromptBubble::hasText(QStringLiteral(" \n\t ")));
    EXPECT_TRUE(UserPromptBubble::hasText(QStringLiteral(" x ")));
}

TEST_F(UserPromptBubbleTest, AShortPromptIsSelectableALongOneACutButtonWithShowMore)
{
    // Exactly 100 characters, the longest prompt still shown as sent.
    UserPromptBubble* shortOne = place(QString(100, QLatin1Char('s')));
    ASSERT_NE(shortOne->selectableText(), nullptr);
    EXPECT_EQ(shortOne->selectableText()->text(), QString(100, QLatin1Char('s')));
    EXPECT_TRUE(shortOne->selectableText()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_EQ(shortOne->selectableText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(shortOne->showMoreButton(), nullptr);
    EXPECT_EQ(shortOne->cutText(), nullptr);
    // A click on a short prompt's bubble must not open the sheet; there is nothing more to show.
    QTest::mouseClick(shortOne->bubble(), Qt::LeftButton, {}, QPoint(4, shortOne->bubble()->height() / 2));
    EXPECT_FALSE(shortOne->isShowingFullPrompt());
    delete shortOne;

    // 60 characters twelve times make 720, well past the cut at 420, and what the cut leaves still
    // needs more than four lines.
    const QString words = QStringLiteral("Please rework the onboarding screens so that each step fits ");
    UserPromptBubble* longOne = place(words.repeated(12));
    ASSERT_NE(longOne->cutText(), nullptr);
    EXPECT_EQ(longOne->selectableText(), nullptr);
    ASSERT_NE(longOne->showMoreButton(), nullptr);
    EXPECT_EQ(longOne->showMoreButton()->text(), "Show more");
    EXPECT_EQ(longOne->showMoreButton()->accessibleName(), "Show full prompt");
    EXPECT_EQ(longOne->bubble()->accessibleDescription(), "Shows the full prompt");
    const QStringList lines = longOne->cutText()->shownLines(longOne->cutText()->width());
    EXPECT_EQ(lines.size(), 4);
    // The single ellipsis character comes from the limit on lines; the cut by length ends in three
    // separate dots. Finding it here shows that the fourth line was shortened for want of room.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_EQ(longOne->cutText()->height(), 4 * QFontMetrics(longOne->cutText()->font()).lineSpacing());
    // Show more sits under the bubble at the trailing edge.
    EXPECT_GT(longOne->showMoreButton()->y(), longOne->bubble()->geometry().bottom());
    // QRect's right() is the last pixel inside, so the edge of the widget is at width() - 1.
    EXPECT_EQ(longOne->showMoreButton()->geometry().right(), longOne->width() - 1 - UserPromptBubble::showMoreTrailingPadding);
}

TEST_F(UserPromptBubbleTest, ARegularWidthStopsAt540ACompactOneTakesAllButTheSpacer)
{
    // 140 characters, so this is the cut form, and it is wide enough to meet either limit.
    const QString longText = QStringLiteral("Keep the layout but swap the fonts ").repeated(4);
    for (const bool regular : {true, false}) {
        UserPromptBubble* bubble = place(longText);
        bubble->setRegularWidth(regular);
        // The height is asked for again because the change of width mode can wrap the text
        // differently. Compact leaves 760 - 60 = 700.
        bubble->resize(760, bubble->heightForWidth(760));
        EXPECT_EQ(bubble->bubble()->width(), regular ? 540 : 700);
        EXPECT_EQ(bubble->bubble()->geometry().right(), 759) << "at the trailing edge";
        delete bubble;
    }
    UserPromptBubble* small = place(QStringLiteral("Hi"));
    EXPECT_LT(small->bubble()->width(), 100) << "as wide as its text";
}

TEST_F(UserPromptBubbleTest, ThumbnailsHangIntoTheBubbleOnlyWhenThereIsText)
{
    UserPromptBubble* withText = place(QStringLiteral("Like these"), {solidImage(Qt::red)}, {"a-very-long-document-name.pdf"});
    const QRect chips = withText->documentsRow()->geometry();
    const QRect thumbnails = withText->thumbnails()->geometry();
    const QRect bubble = withText->bubble()->geometry();
    EXPECT_EQ(chips.top(), 0);
    // bottom() is the chips' last row, so 1 is added to reach the first free one.
    const int layoutTop = chips.bottom() + 1 + UserPromptBubble::columnSpacing + UserPromptBubble::thumbnailsTopPadding;
    EXPECT_EQ(thumbnails.top(), layoutTop + UserPromptBubble::thumbnailsShift);
    // The bubble's place follows from the thumbnails' unshifted top. The shift moves them down
    // over the bubble without pushing it along, and that makes the overlap.
    EXPECT_EQ(bubble.top(), layoutTop + thumbnails.height() + UserPromptBubble::columnSpacing);
    EXPECT_GT(thumbnails.bottom(), bubble.top()) << "overlapping the bubble's top";
    EXPECT_EQ(thumbnails.right(), withText->width() - 1);
    // The chip gets the first 20 characters of the name, without dots or the file's ending.
    EXPECT_EQ(views.chips.front(), std::pair(QString("a-very-long-document"), 1.5));

    // The prompt isn't empty, but it holds only white space, so it must be laid out as if there
    // were no text: no bubble, no shift, and a height that ends with the thumbnails.
    UserPromptBubble* onlySpaces = place(QStringLiteral("  \n "), {solidImage(Qt::red)}, {"notes.txt"});
    EXPECT_EQ(onlySpaces->bubble(), nullptr);
    EXPECT_EQ(onlySpaces->showMoreButton(), nullptr);
    EXPECT_EQ(onlySpaces->thumbnails()->y(), onlySpaces->documentsRow()->geometry().bottom() + 1 + UserPromptBubble::columnSpacing)
        << "neither shifted nor padded";
    EXPECT_EQ(onlySpaces->heightForWidth(760), onlySpaces->thumbnails()->geometry().bottom() + 1);
}

TEST_F(UserPromptBubbleTest, AHiddenBubbleIsInvisibleButKeepsItsPlaceAndReportsItsFrame)
{
    // Thumbnails that draw their images.
    views.drawsThumbnails = true;
    std::vector<QRectF> frames;
    UserPromptBubble* bubble = place(QStringLiteral("Make the header blue"), {solidImage(Qt::red)}, {}, 760,
                                     [&](const QRectF& frame) { frames.push_back(frame); });
    ASSERT_FALSE(frames.empty());
    const QRect frame = bubble->bubbleFrame().toRect();
    // The thumbnails' geometry is relative to the bubble widget; adding its position in the window
    // makes it comparable with bubbleFrame() and the grabbed image.
    const QRect thumbnails = bubble->thumbnails()->geometry().translated(bubble->pos());
    // The bubble beside the thumbnails that hang into it.
    ASSERT_GT(thumbnails.bottom(), frame.top());
    // Reaches a pixel beyond the frame above, below and to the left to take in the outline, and
    // stops short of the thumbnails, whose red would count as ink even when the bubble is hidden.
    const QRect band(frame.left() - 1, frame.top() - 1, thumbnails.left() - frame.left() - 2, frame.height() + 2);
    const QImage shown = window.grab().toImage();
    // Without ink here first, finding none after hiding would prove nothing.
    EXPECT_GT(inkIn(shown, band), 20) << "outline and text";

    bubble->setPromptBubbleHidden(true);
    const QImage hidden = window.grab().toImage();
    EXPECT_EQ(inkIn(hidden, band), 0) << "nothing of the bubble is drawn";
    EXPECT_GT(inkIn(hidden, thumbnails), 1000) << "the thumbnails still show";
    EXPECT_EQ(bubble->bubbleFrame().toRect(), frame) << "it keeps its place";
    // The height stays as well, so hiding the bubble doesn't move what lies below it.
    EXPECT_EQ(bubble->heightForWidth(760), bubble->height());

    // Reports from placing and hiding are dropped, so the count of one belongs to the move alone.
    frames.clear();
    bubble->move(bubble->x(), bubble->y() + 30);
    ASSERT_EQ(frames.size(), 1u) << "a hidden bubble still reports where it is";
    EXPECT_EQ(frames.back(), QRectF(frame).translated(0, 30));

    // The band follows the move of 30 pixels to find the bubble drawn again at its new place.
    bubble->setPromptBubbleHidden(false);
    EXPECT_GT(inkIn(window.grab().toImage(), band.translated(0, 30)), 20);
}

TEST_F(UserPromptBubbleTest, TheFullPromptSheetShowsTheWholeTextAndClosesByItsButton)
{
    // Well over 420 characters, with an ending of its own, so a sheet fed with the collapsed text
    // would fail.
    const QString whole = QStringLiteral("Line one of a long prompt that goes on and on.\n").repeated(30) + QStringLiteral("The very end.");
    UserPromptBubble* bubble = place(whole);
    QTest::mouseClick(bubble->bubble(), Qt::LeftButton, {}, bubble->bubble()->rect().center());
    ASSERT_TRUE(bubble->isShowingFullPrompt());
    FullPromptSheet* sheet = bubble->fullPromptSheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowTitle(), "Full Prompt");
    // The window is 800 by 600: the height is 600 * 9 / 10 = 540 and the width stops at 700. A
    // window narrower than that, as in the last check, gives its own width.
    EXPECT_EQ(sheet->size(), QSize(700, 540)) << "nine tenths of the window's height, a page wide";
    EXPECT_EQ(sheet->textView()->toPlainText(), whole) << "uncut";
    EXPECT_TRUE(sheet->textView()->isReadOnly());
    EXPECT_TRUE(sheet->textView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_EQ(sheet->textView()->document()->documentMargin(), 16);
    EXPECT_EQ(sheet->closeButton()->fields().title, "Close");
    EXPECT_EQ(sheet->closeButton()->fields().systemImage, "xmark");

    // A selection outlives an update that brings the same text.
    QTextCursor cursor = sheet->textView()->textCursor();
    // Selects the 7 characters from 5 up to 12, "one of ". Replacing the document with equal text
    // would drop the selection, so the view has to notice that nothing changed.
    cursor.setPosition(5);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    sheet->textView()->setTextCursor(cursor);
    sheet->textView()->setText(whole);
    EXPECT_EQ(sheet->textView()->textCursor().selectedText(), whole.mid(5, 7));

    sheet->closeButton()->click();
    EXPECT_FALSE(bubble->isShowingFullPrompt());

    bubble->showMoreButton()->click();
    EXPECT_TRUE(bubble->isShowingFullPrompt()) << "Show more opens it too";
    // The sheet is a child of the window, not of the bubble, so Qt's ownership alone would leave
    // it open after the delete. QPointer turns null when its object is destroyed, and with no
    // events processed in between, the sheet must go at once.
    QPointer<FullPromptSheet> second = bubble->fullPromptSheet();
    delete bubble;
    EXPECT_TRUE(second.isNull()) << "the sheet goes with its bubble";

    EXPECT_EQ(FullPromptSheet::detentSize(QSize(600, 1000)), QSize(600, 900));
}

} // namespace vosk::testing
