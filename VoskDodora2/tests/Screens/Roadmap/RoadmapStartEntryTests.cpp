/*
 * Checks the entry that marks the start of a roadmap milestone: the bubble's texts, icon, pictures
 * and tap, the entry that keeps its icon in step with the model, and the recolouring of icons.
 * Most tests place a RoadmapItemStartBubble by hand at a fixed width and read where its parts lie.
 * The entry test publishes roadmaps through ProjectRoadmapModel::write() and looks at the same
 * bubble after each one.
 */
#include "Screens/Roadmap/RoadmapStartEntry.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapItemStartBubble.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Support/PinnedFont.h"
#include "Screens/Transcript/AttachmentThumbnailsView.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

QImage solidImage(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A RoadmapItem carries its icon as encoded bytes, not as a QImage, so item() has to pass its
// glyph through here.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

RoadmapItem item(const QString& id, std::optional<QImage> glyph)
{
    RoadmapItem item;
    item.id = id;
    item.title = id;
    if (glyph)
        item.glyphImage = png(*glyph);
    return item;
}

class RoadmapStartEntryTest : public ::testing::Test {
protected:
    // The window owns the bubble and deletes it. No layout sizes it, so the height has to be asked
    // for the width by hand. A second bubble in the same test lies at the same place as the first,
    // which does no harm to checks that read each bubble's own geometry.
    RoadmapItemStartBubble* place(const QString& title, std::optional<QImage> glyph, QList<QImage> mockups,
                                  std::function<void()> onTap, int width = 700)
    {
        auto* bubble = new RoadmapItemStartBubble(title, std::move(glyph), std::move(mockups), std::move(onTap), &window);
        bubble->setGeometry(0, 0, width, bubble->heightForWidth(width));
        window.show();
        bubble->show();
        return bubble;
    }

    // Declared before window, so the font is pinned before any widget exists and stays so until
    // the widgets are gone. Text widths and heights, and with them the positions checked here,
    // depend on it.
    PinnedFont font;
    QWidget window;
    const RoadmapTranscript::Start start{duzudevi::Date::fromSecondsSinceReference(100), QStringLiteral("item-7"),
                                         QStringLiteral("Blue header")};
};

} // namespace

TEST_F(RoadmapStartEntryTest, TheBubbleShowsTheCaptionAndTheTitleAsTextAtTheTrailingEdge)
{
    // The markup in the title is there on purpose: a QLabel left to detect the format would take
    // it for rich text and show a bold word instead of the characters.
    RoadmapItemStartBubble* bubble = place(QStringLiteral("<b>Checkout</b> & pay"), std::nullopt, {}, {});
    EXPECT_EQ(bubble->captionLabel()->text(), QStringLiteral("Roadmap milestone"));
    EXPECT_EQ(bubble->captionLabel()->font().capitalization(), QFont::AllUppercase);
    EXPECT_EQ(bubble->titleLabel()->text(), QStringLiteral("<b>Checkout</b> & pay"));
    EXPECT_EQ(bubble->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble->bubble()->accessibleName(), QStringLiteral("Roadmap milestone: <b>Checkout</b> & pay"));

    // QRect::right() and bottom() name the last pixel inside, so a bubble that touches the edge
    // ends at width - 1.
    const QRect frame = bubble->bubble()->geometry();
    EXPECT_EQ(frame.right(), bubble->width() - 1);
    EXPECT_EQ(frame.top(), 0) << "no pictures, no padding above";
    EXPECT_EQ(bubble->mockups(), nullptr);
    EXPECT_EQ(bubble->captionLabel()->x(), RoadmapItemStartBubble::paddingX) << "no icon before the texts";
    EXPECT_EQ(bubble->glyphImage(), nullptr);

    // A long title wraps inside the 60-point leading room instead of being cut.
    RoadmapItemStartBubble* narrow = place(QString(QStringLiteral("Long title ")).repeated(12), std::nullopt, {}, {}, 300);
    EXPECT_EQ(narrow->bubble()->x(), RoadmapItemStartBubble::minimumLeadingSpace);
    // Taller than two lines means that the 132 characters took at least three.
    EXPECT_GT(narrow->titleLabel()->height(), 2 * narrow->titleLabel()->fontMetrics().height());
    EXPECT_EQ(narrow->height(), narrow->bubble()->geometry().bottom() + 1);
}

TEST_F(RoadmapStartEntryTest, OnlyABubbleWithATapActionIsAButtonWithAChevron)
{
    int taps = 0;
    RoadmapItemStartBubble* tappable = place(QStringLiteral("Blue header"), std::nullopt, {}, [&] { ++taps; });
    ASSERT_TRUE(RoadmapSurface::isButton(tappable->bubble()));
    ASSERT_NE(tappable->chevron(), nullptr);
    EXPECT_EQ(tappable->chevron()->geometry().right(), tappable->bubble()->width() - RoadmapItemStartBubble::paddingX - 1);
    EXPECT_EQ(tappable->bubble()->accessibleDescription(), QStringLiteral("Opens the roadmap"));
    QTest::mouseClick(tappable->bubble(), Qt::LeftButton, {}, tappable->titleLabel()->geometry().center());
    EXPECT_EQ(taps, 1) << "a tap on the title reaches the bubble";

    // An empty function is what makes the bubble inert. The title is the same as above, so the
    // smaller width can only come from the missing chevron.
    RoadmapItemStartBubble* inert = place(QStringLiteral("Blue header"), std::nullopt, {}, {});
    EXPECT_FALSE(RoadmapSurface::isButton(inert->bubble()));
    EXPECT_EQ(inert->chevron(), nullptr);
    EXPECT_TRUE(inert->bubble()->accessibleDescription().isEmpty());
    EXPECT_EQ(inert->bubble()->accessibleName(), QStringLiteral("Roadmap milestone: Blue header"));
    EXPECT_LT(inert->bubble()->width(), tappable->bubble()->width()) << "no room kept for a chevron";

    // The caption stays secondary, the title primary, in a dark palette too.
    QPalette dark = tappable->palette();
    // Each role gets a colour of its own, so the colour a label ends up with tells which role it
    // uses. Red for ButtonText is the trap: a title inside a button could take that role instead
    // of WindowText.
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::red);
    dark.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9F));
    tappable->setPalette(dark);
    const QLabel* caption = tappable->captionLabel();
    EXPECT_EQ(caption->palette().color(caption->foregroundRole()), QColor(0x98, 0x98, 0x9F));
    const QLabel* title = tappable->titleLabel();
    EXPECT_EQ(title->palette().color(title->foregroundRole()), QColor(Qt::white)) << "not the button's text colour";
}

TEST_F(RoadmapStartEntryTest, PicturesSitAboveTheBubbleAndHangIntoItsTop)
{
    const QImage red = solidImage({80, 60}, Qt::red);
    RoadmapItemStartBubble* bubble = place(QStringLiteral("Blue header"), std::nullopt, {red, red}, {});
    auto* thumbnails = qobject_cast<AttachmentThumbnailsView*>(bubble->mockups());
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->thumbnails().size(), 2);

    const QRect pictures = thumbnails->geometry();
    const QRect frame = bubble->bubble()->geometry();
    // The shift moves the pictures down but leaves the bubble where it was, so they overlap by
    // exactly mockupsShift pixels. With a shift of 6, the last 6 rows of the pictures lie behind
    // the bubble's top.
    EXPECT_EQ(pictures.top(), RoadmapItemStartBubble::mockupsTopPadding + RoadmapItemStartBubble::mockupsShift);
    EXPECT_EQ(frame.top(), RoadmapItemStartBubble::mockupsTopPadding + pictures.height()) << "the shift takes no room";
    EXPECT_EQ(pictures.right(), bubble->width() - 1);
    EXPECT_GT(pictures.bottom(), frame.top()) << "overlapping the bubble's top";
    EXPECT_EQ(bubble->height(), frame.bottom() + 1);

    // The bubble is drawn over the pictures where they overlap.
    const QImage shown = window.grab().toImage();
    // Two pixels below the bubble's top and paddingX in from its right edge. The ASSERT_TRUE makes
    // sure that the point really lies on a picture too; elsewhere the colour would prove nothing.
    const QPoint overlap(frame.right() - RoadmapItemStartBubble::paddingX, frame.top() + 2);
    ASSERT_TRUE(pictures.contains(overlap));
    const QColor seen = shown.pixelColor(overlap);
    EXPECT_FALSE(seen.red() > 200 && seen.green() < 80) << "no bare red over the bubble";
}

TEST_F(RoadmapStartEntryTest, TheEntryFollowsTheModelsIconButKeepsTheRecordedTitle)
{
    // A model that reads nothing, so it shows only what the test publishes.
    ProjectRoadmapModel roadmap(QStringLiteral("/nonexistent/project"), true);
    int opened = 0;
    // Declared after roadmap, which it follows, and so destroyed before it.
    RoadmapStartEntry entry(start, &roadmap, {}, [&] { ++opened; }, &window);
    entry.resize(700, entry.heightForWidth(700));
    window.show();
    RoadmapItemStartBubble* bubble = entry.bubble();
    EXPECT_EQ(bubble->glyphImage(), nullptr) << "not drawn yet";
    // Kept as the position without an icon: the caption must move right by the icon and its
    // spacing, and come back here once the icon is gone.
    const int textX = bubble->captionLabel()->x();

    // The two icons differ in size, so 12 by 12 proves that the entry picked its milestone by the
    // id item-7 and not by its place in the list. The new title for item-7 must not reach the
    // bubble, which keeps the one recorded at the start.
    Roadmap drawn;
    drawn.items = {item(QStringLiteral("item-1"), solidImage({8, 8}, Qt::black)),
                   item(QStringLiteral("item-7"), solidImage({12, 12}, Qt::black))};
    drawn.items[1].title = QStringLiteral("Renamed header");
    // The checks follow with no turn of the event loop between, so the entry has to be up to date
    // by the time write() returns.
    roadmap.write(drawn);
    ASSERT_NE(bubble->glyphImage(), nullptr);
    EXPECT_EQ(bubble->glyphImage()->glyph().size(), QSize(12, 12)) << "the started milestone's own icon";
    EXPECT_EQ(bubble->glyphImage()->size(), QSize(RoadmapItemStartBubble::glyphSide, RoadmapItemStartBubble::glyphSide));
    EXPECT_EQ(bubble->captionLabel()->x(), textX + RoadmapItemStartBubble::glyphSide + RoadmapItemStartBubble::spacing);
    EXPECT_EQ(bubble->titleLabel()->text(), QStringLiteral("Blue header"));
    EXPECT_EQ(RoadmapStartEntry::glyph(&roadmap, QStringLiteral("item-9")), std::nullopt);

    Roadmap removed;
    // Only item-1 is left, so the id that the entry looks for finds nothing.
    removed.items = {drawn.items[0]};
    roadmap.write(removed);
    EXPECT_EQ(bubble->glyphImage(), nullptr) << "gone from the roadmap";
    EXPECT_EQ(bubble->captionLabel()->x(), textX);

    QTest::mouseClick(bubble->bubble(), Qt::LeftButton, {}, bubble->bubble()->rect().center());
    EXPECT_EQ(opened, 1);

    // A null model is allowed and means that there is no icon.
    RoadmapStartEntry withoutProject(start, nullptr, {}, {}, &window);
    EXPECT_EQ(withoutProject.bubble()->glyphImage(), nullptr);
}

TEST(RoadmapGlyphImageTest, TheGlyphsShapeIsFittedIntoTheSquareInTheColour)
{
    // A wide red bar: only its shape is kept, in its proportions.
    const QImage glyph = solidImage({20, 10}, Qt::red);
    // The 20 by 10 bar grows by 24 / 20 = 1.2 to 24 by 12 and sits in the middle, on rows 6 to 17.
    // Rows 2 and 21 are therefore empty, and row 12 is filled from side to side.
    const QImage drawn = RoadmapGlyphImage::templated(glyph, 24, Qt::blue);
    ASSERT_EQ(drawn.size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(drawn.pixel(12, 2)), 0) << "above the bar";
    EXPECT_EQ(qAlpha(drawn.pixel(12, 21)), 0) << "below the bar";
    EXPECT_EQ(drawn.pixelColor(12, 12), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(1, 12), QColor(Qt::blue)) << "the full width";

    QImage hollow(10, 10, QImage::Format_ARGB32_Premultiplied);
    hollow.fill(Qt::transparent);
    QPainter painter(&hollow);
    painter.fillRect(0, 0, 10, 2, Qt::green);
    // The painter must be finished before the image it draws on is used elsewhere. Scaled from 10
    // to 20, the two green rows cover rows 0 to 3, so row 1 is filled and row 12 is not.
    painter.end();
    const QImage line = RoadmapGlyphImage::templated(hollow, 20, Qt::black);
    EXPECT_GT(qAlpha(line.pixel(10, 1)), 200);
    EXPECT_EQ(qAlpha(line.pixel(10, 12)), 0) << "transparent stays transparent";
}

} // namespace vosk::testing
