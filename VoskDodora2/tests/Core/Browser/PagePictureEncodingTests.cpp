// The JPEG and the one-colour check of a page picture.

#include "Core/Browser/PagePictureEncoding.h"

#include "RunTask.h"
#include "Support/JpegImages.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// The default format carries alpha, which the transparency cases need. The JPEG tests ask for
// RGB32, where pixels are opaque.
QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PagePictureEncoding, OneColourCheck)
{
    struct Case {
        const char* what;
        QImage picture;
        bool isOneColour;
    };
    QImage oneOff = filled(QSize(40, 30), Qt::white);
    // (39, 29) is the last pixel of a 40 by 30 picture, and its blue is 254 instead of 255. The
    // check therefore has to read to the very end and allow no tolerance.
    oneOff.setPixelColor(39, 29, QColor(255, 255, 254));
    QImage alphaOnly = filled(QSize(4, 4), QColor(0, 0, 0, 255));
    alphaOnly.setPixelColor(2, 2, QColor(0, 0, 0, 254));
    QImage invisible = filled(QSize(4, 4), QColor(0, 0, 0, 0));
    // This pixel is red with alpha 0 among black ones with alpha 0. Neither can be seen, so the
    // colour stored under zero alpha must not count as a difference.
    invisible.setPixelColor(1, 1, QColor(255, 0, 0, 0));
    // An empty or null picture is not of one colour: having no pixel that differs is not enough,
    // there must be at least one pixel.
    const std::vector<Case> cases{
        {"flat white", filled(QSize(40, 30), Qt::white), true},
        {"one pixel off in the last corner", oneOff, false},
        {"differs only in alpha", alphaOnly, false},
        {"transparent pixels of any colour", invisible, true},
        {"a single pixel", filled(QSize(1, 1), Qt::red), true},
        {"no pixels", QImage(0, 0, QImage::Format_ARGB32), false},
        {"no picture", QImage(), false},
    };
    for (const Case& example : cases)
        EXPECT_EQ(PagePictureEncoding::isOneColour(example.picture), example.isOneColour) << example.what;
}

TEST(PagePictureEncoding, EncodesAJpegOfThePicturesSizeAndColours)
{
    QImage picture = filled(QSize(64, 48), QColor(20, 120, 220), QImage::Format_RGB32);
    const std::optional<EncodedPagePicture> encoded = PagePictureEncoding::encode(picture);
    ASSERT_TRUE(encoded);
    // A picture of one colour is marked blank but still encoded; blank is a remark, not a failure.
    EXPECT_TRUE(encoded->isBlank);
    const QImage back = vosk::tests::decodedJpeg(encoded->jpeg);
    ASSERT_EQ(back.size(), picture.size());
    const QColor centre = back.pixelColor(32, 24);
    // JPEG is lossy, so each channel may be off by up to 3 after decoding.
    EXPECT_NEAR(centre.red(), 20, 3);
    EXPECT_NEAR(centre.green(), 120, 3);
    EXPECT_NEAR(centre.blue(), 220, 3);
}

TEST(PagePictureEncoding, APictureWithoutPixelsDoesNotEncode)
{
    EXPECT_FALSE(PagePictureEncoding::encode(QImage()));
    // The two calls report the same situation differently: encode gives no value, jpeg gives empty
    // bytes.
    EXPECT_TRUE(PagePictureEncoding::jpeg(QImage()).isEmpty());
}

TEST(PagePictureEncoding, EncodesInTheBackground)
{
    QImage picture = filled(QSize(8, 8), Qt::black, QImage::Format_RGB32);
    // One white pixel keeps the picture from being blank, which shows that the background path
    // runs the colour check as well as the encoding.
    picture.setPixelColor(3, 3, Qt::white);
    const std::optional<EncodedPagePicture> encoded
        = testsupport::runTask(PagePictureEncoding::encodeInBackground(picture));
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(encoded->isBlank);
    EXPECT_EQ(vosk::tests::decodedJpeg(encoded->jpeg).size(), picture.size());
}
