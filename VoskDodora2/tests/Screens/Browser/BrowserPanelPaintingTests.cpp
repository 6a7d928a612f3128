/*
 * Paints the parts of the browser panel into images and reads single pixels back, comparing them
 * with the colour that was there before. Widgets go through drawn(), while the glow, which is
 * painted by a plain object, goes through glowPicture() or a painter of the test's own. The
 * hand-off card is the one part put in a shown window, since it is also clicked and asked for its
 * accessible texts.
 */
#include "Screens/Browser/AgentGlowPainter.h"
#include "Screens/Browser/BrowserHandOffCard.h"
#include "Screens/Browser/BrowserPageDecorations.h"
#include "Screens/Browser/BrowserStillPicture.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// Leaves out DrawWindowBackground, so a pixel the widget does not paint keeps the colour of under.
// The tests tell painted from unpainted by that.
QImage drawn(QWidget& widget, const QColor& under = Qt::transparent)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The glow of a shell of 200 × 100 at (100, 100) on a clear picture.
QImage glowPicture(const AgentGlowPulse& pulse, double visibility)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AgentGlowPainter glow;
    glow.paint(painter, QRectF(100, 100, 200, 100), 16, QColor(0, 0, 255), pulse, visibility);
    return image;
}

TEST(AgentGlowPainterTest, TheGlowReachesFurtherAndBrighterAtTheTopOfThePulse)
{
    const QImage low = glowPicture(AgentGlowPulse::ofPulse(0), 1);
    const QImage high = glowPicture(AgentGlowPulse::ofPulse(1), 1);
    // 12 points past the shell's edge.
    const int lowAlpha = low.pixelColor(200, 88).alpha();
    const int highAlpha = high.pixelColor(200, 88).alpha();
    EXPECT_GT(lowAlpha, 0);
    EXPECT_GT(highAlpha, lowAlpha);
    EXPECT_GT(high.pixelColor(200, 88).blue(), high.pixelColor(200, 88).red()) << "in the accent";
    // 90 above the shell's top edge, which is at y = 100.
    EXPECT_EQ(high.pixelColor(200, 10).alpha(), 0) << "it fades out before the picture's edge";
}

TEST(AgentGlowPainterTest, AFadedOutGlowDrawsNothing)
{
    const QImage image = glowPicture(AgentGlowPulse::ofPulse(1), 0);
    // One point above the shell, one in its middle and one 5 to its left.
    for (const QPoint point : {QPoint(200, 88), QPoint(200, 150), QPoint(95, 150)})
        EXPECT_EQ(image.pixelColor(point).alpha(), 0);
}

TEST(AgentGlowPainterTest, AKeptGlowFollowsANewAccent)
{
    // One painter serves both rounds, so anything it keeps from the blue glow would show up in the
    // red one.
    AgentGlowPainter glow;
    for (const QColor& accent : {QColor(0, 0, 255), QColor(255, 0, 0)}) {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        glow.paint(painter, QRectF(100, 100, 200, 100), 16, accent, AgentGlowPulse::ofPulse(1), 1);
        // The image is read while the painter is still in scope, so painting has to be ended by
        // hand.
        painter.end();
        const QColor edge = image.pixelColor(200, 88);
        EXPECT_EQ(edge.red() > edge.blue(), accent.red() > accent.blue()) << accent.name().toStdString();
    }
}

TEST(BrowserPageDecorationsTest, TheAnnotationBorderIsRedInsideTheOutlineAndTheFlashIsWhite)
{
    BrowserPageDecorations decorations;
    decorations.resize(200, 100);
    EXPECT_EQ(drawn(decorations, Qt::black).pixelColor(1, 50), QColor(Qt::black)) << "nothing until asked";

    decorations.setAnnotationBorder(true);
    decorations.setCornerRadius(14);
    const QImage bordered = drawn(decorations, Qt::black);
    EXPECT_GT(bordered.pixelColor(1, 50).red(), 200) << "on the left edge";
    EXPECT_LT(bordered.pixelColor(1, 50).green(), 100);
    // The pixel at x = 1 lies within the border's 2.5, the one at x = 5 past it.
    EXPECT_EQ(bordered.pixelColor(5, 50), QColor(Qt::black)) << "2.5 wide";
    EXPECT_EQ(bordered.pixelColor(100, 50), QColor(Qt::black));

    decorations.setAnnotationBorder(false);
    decorations.setFlashOpacity(1);
    EXPECT_EQ(drawn(decorations, QColor(40, 80, 120)).pixelColor(100, 50), QColor(Qt::white));
    decorations.setFlashOpacity(0.5);
    const QColor half = drawn(decorations, QColor(40, 80, 120)).pixelColor(100, 50);
    // Half white over a red of 40 gives 0.5 × 255 + 0.5 × 40 = 147.5; the bounds leave room for
    // rounding.
    EXPECT_GT(half.red(), 130);
    EXPECT_LT(half.red(), 160);
}

TEST(BrowserHandOffCardTest, ShowsThePictureFittedWithItsLabelAndActsAsOneButton)
{
    QWidget window;
    window.resize(400, 400);
    auto* card = new BrowserHandOffCard(&window);
    card->setGeometry(window.rect());
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 200, 0));
    card->setPicture(picture);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage image = drawn(*card);
    // The 200 × 100 picture doubles to 400 × 200 and covers y = 100 to 300, so 120 is inside it
    // and 60 above it.
    EXPECT_EQ(image.pixelColor(200, 120), QColor(0, 200, 0)) << "fitted to the width, centred";
    EXPECT_NE(image.pixelColor(200, 60), QColor(0, 200, 0)) << "above the fitted picture";
    const QRectF label = card->labelRect();
    EXPECT_NEAR(label.bottom(), 400 - BrowserHandOffCard::labelBottomInset, 1e-9);
    EXPECT_NEAR(label.center().x(), 200, 1e-9);

    QSignalSpy taps(card, &QAbstractButton::clicked);
    // Just below the fitted picture, so the card itself must take the click and not only its
    // picture.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(50, 300));
    EXPECT_EQ(taps.count(), 1) << "anywhere on the card";
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Showing in another window"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Shows the page here"));
}

TEST(BrowserStillPictureTest, AWaitingPageShowsASpinnerUntilItHasAPicture)
{
    BrowserStillPicture still;
    still.resize(300, 200);
    EXPECT_TRUE(still.isWaiting());
    QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 0, 0));
    still.setPicture(picture);
    EXPECT_FALSE(still.isWaiting());
    EXPECT_EQ(drawn(still).pixelColor(150, 100), QColor(200, 0, 0));
}

TEST(BrowserStillPictureTest, ATurnedPagesPictureIsTurnedIntoItsFrame)
{
    // A page 200 wide and 100 high, red on its left half, blue on its right.
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::blue);
    painter.end();
    BrowserStillPicture still;
    still.resize(100, 200);
    still.setPicture(picture);
    // A page 200 wide fits the 100 wide frame at half size, 100 × 50, which covers y = 75 to 125.
    // The point at y = 50 is therefore outside it.
    EXPECT_NE(drawn(still).pixelColor(50, 50), QColor(Qt::red)) << "upright it is only fitted, small";

    still.setTurned(true);
    const QImage turned = drawn(still);
    // Turned, the page measures 100 × 200 and fills the frame: its red half covers y = 0 to 100,
    // its blue half 100 to 200.
    EXPECT_EQ(turned.pixelColor(50, 50), QColor(Qt::red)) << "a quarter turn clockwise: its left on top";
    EXPECT_EQ(turned.pixelColor(50, 150), QColor(Qt::blue));
}

} // namespace
} // namespace vosk
