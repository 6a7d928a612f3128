#include "Screens/Transcript/ChatUnreadMark.h"

#include "Views/Symbols/StandardColor.h"

#include "Support/PinnedFont.h"

#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

QPalette markPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

QImage rendered(ChatUnreadMark& mark)
{
    mark.setPalette(markPalette());
    mark.resize(mark.sizeHint());
    QImage canvas(mark.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    mark.render(&canvas);
    return canvas;
}

// How many pixels are within a small distance of the colour.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 40)
                ++count;
        }
    return count;
}

TEST(ChatUnreadMarkTest, EachOutcomeHasItsColouredMark)
{
    PinnedFont font;
    const QPalette palette = markPalette();
    const QColor blue = standardColor(StandardColor::blue, palette);
    const QColor red = standardColor(StandardColor::red, palette);
    const QColor orange = standardColor(StandardColor::orange, palette);

    ChatUnreadMark finished(TurnOutcome::finished);
    const QImage dot = rendered(finished);
    EXPECT_EQ(dot.size(), QSize(12, 12));
    EXPECT_TRUE(finished.symbolName().isEmpty());
    EXPECT_EQ(dot.pixelColor(6, 6).rgb(), blue.rgb());
    // A round dot: its corners stay white.
    EXPECT_EQ(dot.pixelColor(0, 0).rgb(), QColor(Qt::white).rgb());

    ChatUnreadMark failed(TurnOutcome::failed);
    const QImage failedImage = rendered(failed);
    EXPECT_EQ(failed.symbolName(), QStringLiteral("exclamationmark.circle.fill"));
    EXPECT_GT(pixelsNear(failedImage, red), failedImage.width() * failedImage.height() / 5);
    EXPECT_EQ(pixelsNear(failedImage, blue), 0);
    EXPECT_EQ(pixelsNear(failedImage, orange), 0);

    ChatUnreadMark paused(TurnOutcome::paused);
    const QImage pausedImage = rendered(paused);
    EXPECT_EQ(paused.symbolName(), QStringLiteral("pause.circle.fill"));
    EXPECT_GT(pixelsNear(pausedImage, orange), pausedImage.width() * pausedImage.height() / 5);
    EXPECT_EQ(pixelsNear(pausedImage, red), 0);

    // The symbols take the size of the body text.
    EXPECT_GT(failed.sizeHint().width(), 12);
    EXPECT_EQ(failed.sizeHint(), paused.sizeHint());
}

TEST(ChatUnreadMarkTest, TakesNoTaps)
{
    ChatUnreadMark mark(TurnOutcome::finished);
    EXPECT_TRUE(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(mark.focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace vosk::testing
