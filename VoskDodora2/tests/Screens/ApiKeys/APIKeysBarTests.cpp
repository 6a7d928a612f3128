/*
 * Checks the bar that tells how many API keys are still to be entered: its wording, its click and
 * its drawing. The bar gets its count and an opening callback when it is built, and a click inside
 * the capsule logs an event before it calls back.
 */
#include "Screens/ApiKeys/APIKeysBar.h"

#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(APIKeysBar, SaysHowManyKeysAreLeftToEnter)
{
    // One takes the singular; 2 and 12 take the plural.
    const std::vector<std::pair<qint64, QString>> cases{
        {1, "1 API key to enter"}, {2, "2 API keys to enter"}, {12, "12 API keys to enter"}};
    for (const auto& [count, expected] : cases) {
        APIKeysBar bar(count, {});
        EXPECT_EQ(bar.text(), expected);
        EXPECT_EQ(bar.accessibleName(), expected);
        EXPECT_EQ(bar.accessibleDescription(), "Enter the keys the app needs");
    }
}

TEST(APIKeysBar, AClickIsCountedWithTheShownCountBeforeItOpens)
{
    PinnedFont pinned;
    ScopedRecordingAnalytics analytics;
    // Each opening notes how many events were logged by then. A single entry of 1 proves both that
    // it opened once and that the event came first; the reverse order would give 0.
    std::vector<qsizetype> seenAtOpen;
    QWidget host;
    auto* bar = new APIKeysBar(
        3, [&] { seenAtOpen.push_back(analytics.client().events(QStringLiteral("api_keys_opened")).size()); }, &host);
    // No layout sizes the bar here, and the click positions below are worked out from its size.
    bar->resize(bar->sizeHint());
    EXPECT_GE(bar->height(), APIKeysBar::minimumHeight);
    EXPECT_LE(bar->sizeHint().width(), APIKeysBar::maximumBarWidth);

    // Outside the capsule's rounded end nothing happens; at its middle it opens.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(seenAtOpen.empty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    EXPECT_EQ(seenAtOpen, std::vector<qsizetype>{1});
    const auto events = analytics.client().events(QStringLiteral("api_keys_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().properties, (QVariantMap{{"pending_count", qint64(3)}}));
}

TEST(APIKeysBar, DrawsTheKeyOnAGlassCapsule)
{
    PinnedFont pinned;
    QWidget host;
    auto* bar = new APIKeysBar(2, {}, &host);
    bar->resize(bar->sizeHint());
    const QImage image = bar->grab().toImage();
    const double ratio = image.devicePixelRatio();
    // Points are in widget coordinates while the image is in device pixels, so at a ratio of 2 the
    // point (1, 1) reads pixel (2, 2).
    const auto at = [&](QPointF point) { return image.pixelColor((point * ratio).toPoint()); };
    // Taken near the top edge at the centre, clear of the symbol and the text.
    const QColor glass = at({bar->width() / 2.0, 2});
    EXPECT_NE(at({1, 1}), glass) << "the corner lies outside the capsule";
    const double middle = bar->height() / 2.0;
    bool keyDrawn = false;
    // Walks the symbol's width at half height; one pixel unlike the glass is enough.
    for (double x = APIKeysBar::horizontalPadding; x < APIKeysBar::horizontalPadding + APIKeysBar::symbolSide; x += 0.5)
        keyDrawn = keyDrawn || at({x, middle}) != glass;
    EXPECT_TRUE(keyDrawn);
}

} // namespace
} // namespace vosk::testing
