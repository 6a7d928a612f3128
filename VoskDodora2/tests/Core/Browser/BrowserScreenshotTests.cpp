// The fingerprint that tells two page pictures apart.

#include "Core/Browser/BrowserScreenshot.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"

#include "RunTask.h"

#include <QColor>
#include <QColorSpace>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// An opaque red pixel and a half-covering blue one, side by side or stacked.
QImage redAndHalfBlue(QSize size, QImage::Format format = QImage::Format_ARGB32)
{
    // A new QImage has undefined pixels and only the first and the last are set here, so the size
    // must hold exactly two pixels, as 2 × 1 and 1 × 2 do.
    QImage image(size, format);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    // In the default format the colour is stored unpremultiplied. With a cover of 128 out of 255,
    // blue 255 becomes 128 once premultiplied, the hex 80 in the digest's input below.
    image.setPixelColor(size.width() - 1, size.height() - 1, QColor(0, 0, 255, 128));
    return image;
}

std::string hex(const std::optional<QByteArray>& digest)
{
    return digest ? digest->toHex().toStdString() : std::string("none");
}

} // namespace

TEST(BrowserScreenshot, FingerprintIsTheDigestOfTheSizeTextAndThePremultipliedRgbaPixels)
{
    // The digests are fixed text, so a change to the size prefix, the channel order or the
    // premultiplying shows here. Tests that only compare two fingerprints with each other could
    // miss it.
    struct Case {
        QSize size;
        std::string digest;
    };
    // sha256("2x1" ff0000ff 00008080) and sha256("1x2" ...): the same pixels
    // at another pixel size give another fingerprint.
    const std::vector<Case> cases{
        {QSize(2, 1), "9d8073ec434fb2a3c6289eb73ab31ae0ead880c80d979b6480bb9cf82fa2d1d5"},
        {QSize(1, 2), "4a4996e71ce9a7d5fd4a9248f75ad679fb8941b56611144631ce4fe350f740ee"},
    };
    for (const Case& example : cases)
        EXPECT_EQ(hex(BrowserScreenshot::fingerprintOf(redAndHalfBlue(example.size))), example.digest);
}

TEST(BrowserScreenshot, EqualDrawnPixelsGiveEqualFingerprintsWhateverTheImageFormat)
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    const QImage asArgb = opaque.convertToFormat(QImage::Format_ARGB32);
    // Three pixels of three bytes make 9, and QImage pads each row to 12. Equal fingerprints
    // therefore need the pixels brought to one layout first, without the padding.
    const QImage asRgb888 = opaque.convertToFormat(QImage::Format_RGB888);

    EXPECT_EQ(hex(BrowserScreenshot::fingerprintOf(opaque)), hex(BrowserScreenshot::fingerprintOf(asArgb)));
    EXPECT_EQ(hex(BrowserScreenshot::fingerprintOf(opaque)), hex(BrowserScreenshot::fingerprintOf(asRgb888)));

    QImage changed = opaque;
    // The copy shares its pixels with the opaque image until this write detaches it, so the
    // original stays unchanged. One step of blue in the very last pixel must be enough to change
    // the digest.
    changed.setPixelColor(2, 1, QColor(10, 200, 31));
    EXPECT_NE(hex(BrowserScreenshot::fingerprintOf(opaque)), hex(BrowserScreenshot::fingerprintOf(changed)));
}

TEST(BrowserScreenshot, PixelsAreTakenInSrgb)
{
    QImage srgb(1, 1, QImage::Format_RGB32);
    srgb.fill(QColor(200, 100, 50));
    QImage wideGamut = srgb.convertedToColorSpace(QColorSpace(QColorSpace::DisplayP3));
    ASSERT_NE(wideGamut.pixel(0, 0), srgb.pixel(0, 0));

    // Drawn back into sRGB, the picture has the sRGB picture's pixels (up to
    // rounding), not its own stored values.
    const QImage drawn = wideGamut.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(hex(BrowserScreenshot::fingerprintOf(wideGamut)), hex(BrowserScreenshot::fingerprintOf(drawn)));
}

TEST(BrowserScreenshot, PicturesWithoutPixelsHaveNoFingerprint)
{
    EXPECT_FALSE(BrowserScreenshot::fingerprintOf(QImage()));
    // Qt makes a null image when a side is 0, so this has no pixels either, although it names a
    // size and a format.
    EXPECT_FALSE(BrowserScreenshot::fingerprintOf(QImage(0, 4, QImage::Format_ARGB32)));
}

TEST(BrowserScreenshot, FingerprintInTheBackgroundIsTheSameDigest)
{
    const QImage image = redAndHalfBlue(QSize(2, 1));
    EXPECT_EQ(hex(testsupport::runTask(BrowserScreenshot::fingerprintInBackground(image))),
              hex(BrowserScreenshot::fingerprintOf(image)));
}

TEST(BrowserScreenshot, APageIsPicturedFreshWhileShownElseFromItsLastRender)
{
    auto made = std::make_unique<vosk::testing::FakeWebPageEngine>();
    // The reference is taken before the engine is moved into the page, which owns it from then on.
    // It stays usable as long as the page lives.
    vosk::testing::FakeWebPageEngine& engine = *made;
    WebPageSession page(std::move(made), WebPageViewport::desktop, false);
    // The live picture and the stored render differ in size and colour, so a result shows which of
    // them it came from.
    QImage onScreen(8, 5, QImage::Format_RGB32);
    onScreen.fill(Qt::green);
    engine.picture = onScreen;
    QImage rendered(6, 4, QImage::Format_RGB32);
    rendered.fill(Qt::blue);

    // A blank page gives nothing, shown or not.
    page.setShownToUser(true);
    // The engine already has a picture to give, so the empty result comes from the blank page. The
    // count of one request further down also shows that the engine was not asked here.
    EXPECT_FALSE(testsupport::runTask(BrowserScreenshot::capture(&page)));

    page.startLoad(QUrl(QStringLiteral("https://example.com/")));
    page.syncPageState();
    // The render is stored before the shown capture, so both sources exist and the capture has to
    // prefer the live one.
    page.setLatestFrame(WebPageFrame{rendered, {}, duzudevi::Date::now()});
    const std::optional<BrowserScreenshot> shown = testsupport::runTask(BrowserScreenshot::capture(&page));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image, onScreen);
    EXPECT_EQ(shown->fingerprint, BrowserScreenshot::fingerprintOf(onScreen));
    ASSERT_EQ(engine.snapshotRequests.size(), 1u);
    EXPECT_EQ(engine.snapshotRequests[0].second, 1.0);

    page.setShownToUser(false);
    const std::optional<BrowserScreenshot> hidden = testsupport::runTask(BrowserScreenshot::capture(&page));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->image, rendered);
    // Still one request: the hidden page was answered from its stored frame without asking the
    // engine.
    EXPECT_EQ(engine.snapshotRequests.size(), 1u);

    // A shown page whose picture fails, and a hidden one never rendered.
    page.setShownToUser(true);
    engine.picture.reset();
    // The stored render is still set at this point, so this also shows that a shown page does not
    // fall back to it. Clearing the frame any earlier would lose that check.
    EXPECT_FALSE(testsupport::runTask(BrowserScreenshot::capture(&page)));
    page.setShownToUser(false);
    page.setLatestFrame(std::nullopt);
    EXPECT_FALSE(testsupport::runTask(BrowserScreenshot::capture(&page)));
}
