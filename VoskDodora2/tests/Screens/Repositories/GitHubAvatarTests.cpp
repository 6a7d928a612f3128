/*
 * Checks the avatar by painting it into a small image and reading single pixels back. One helper
 * paints a given picture, or none, in either shape on a white canvas, so a white pixel means the
 * shape did not reach it.
 */
#include "Screens/Repositories/GitHubAvatar.h"

#include <QPainter>

#include <gtest/gtest.h>

using vosk::GitHubAvatar;

namespace {

constexpr int side = 36;

// The avatar of a plain red picture, drawn on white.
QImage drawn(bool isOrganization, const QImage& picture)
{
    QImage canvas(side, side, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    GitHubAvatar::paint(painter, QRectF(0, 0, side, side), picture, isOrganization, QPalette());
    return canvas;
}

QImage redPicture()
{
    // Twice as wide as high: a picture fitted whole would leave bare bands above and below, so red
    // at (4, 4) also shows that the picture fills the square.
    QImage picture(80, 40, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
}

} // namespace

TEST(GitHubAvatarTest, AnOrganisationIsARoundedSquareAndAPersonACircle)
{
    // (4, 4) lies inside a corner rounded at 0.22 of the side and outside the circle.
    const QPoint nearCorner(4, 4);
    const QPoint middle(side / 2, side / 2);
    const QPoint corner(0, 0);

    const QImage organization = drawn(true, redPicture());
    const QImage person = drawn(false, redPicture());

    EXPECT_EQ(organization.pixelColor(middle), QColor(Qt::red));
    EXPECT_EQ(organization.pixelColor(nearCorner), QColor(Qt::red));
    EXPECT_EQ(organization.pixelColor(corner), QColor(Qt::white));
    EXPECT_EQ(person.pixelColor(middle), QColor(Qt::red));
    // The centre of this pixel is 13.5 * 1.41 = 19.1 from the middle of the canvas, just past the
    // circle's radius of 18.
    EXPECT_EQ(person.pixelColor(nearCorner), QColor(Qt::white));
    EXPECT_EQ(person.pixelColor(corner), QColor(Qt::white));
}

TEST(GitHubAvatarTest, WithoutAPictureTheShapeHasThePlainFill)
{
    const QImage empty = drawn(true, QImage());
    const QColor middle = empty.pixelColor(side / 2, side / 2);

    EXPECT_NE(middle, QColor(Qt::white));
    EXPECT_NE(middle, QColor(Qt::red));
    EXPECT_EQ(empty.pixelColor(0, 0), QColor(Qt::white)) << "the fill is clipped to the shape";
    EXPECT_EQ(empty.pixelColor(4, 4), middle);
}
