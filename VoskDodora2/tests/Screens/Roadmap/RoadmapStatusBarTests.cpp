/*
 * Drives a real RoadmapStatusBar with clicks and new inputs and checks its buttons, labels,
 * accessible names and painted colours. The fixture supplies callbacks that record what was asked
 * for, and a hand-moved clock that feeds both the frame ticker and the schedule, so delays pass
 * only when a test advances it. Tests build a bar from one set of inputs and often replace them
 * through setInputs to see the same widget change state.
 */
#include "Screens/Roadmap/RoadmapStatusBar.h"

#include "Screens/Roadmap/MarqueeText.h"
#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Support/ManualAnimationClock.h"
#include "Support/RoadmapFiles.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

// A 24 by 24 opaque green square, pixels 4 to 27, inside a transparent 32 by 32 image. The middle
// is well inside the square, so sampling the centre of the drawn glyph hits the shape and not its
// edge.
QImage glyphShape()
{
    QImage shape(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the margin has to be cleared explicitly.
    shape.fill(Qt::transparent);
    for (int y = 4; y < 28; ++y) {
        for (int x = 4; x < 28; ++x)
            shape.setPixel(x, y, qRgba(20, 200, 20, 255));
    }
    return shape;
}

class RoadmapStatusBarTest : public ::testing::Test {
protected:
    // Takes the ticker's time from the manual clock, starting at a fixed date, before any test
    // body creates a bar.
    RoadmapStatusBarTest() { ticker.setClock(clock.dates(duzudevi::Date::fromSecondsSinceReference(3000))); }

    RoadmapStatusBar::Actions recordingActions()
    {
        // The order is fixed by the Actions aggregate: open the roadmap, start a milestone, ask
        // for more ideas, run the app. The lambdas capture the fixture, which outlives the bar
        // local to each test body.
        return {[this] { ++opened; }, [this](const RoadmapItem& item) { started.push_back(item.id); },
                [this] { ++moreIdeas; }, [this] { ++runs; }};
    }

    // Declared before the ticker, so it is destroyed after the ticker that reads its dates.
    ManualAnimationClock clock;
    FrameTicker ticker;
    int opened = 0;
    std::vector<QString> started;
    int moreIdeas = 0;
    int runs = 0;
    const RoadmapItem signIn = roadmapTicket(QStringLiteral("a1"), QStringLiteral("Sign in"));
    const RoadmapItem feed = roadmapTicket(QStringLiteral("b2"), QStringLiteral("Feed"));
};

} // namespace

// Covers the idle bar with work left: the button acts on the next milestone while the rest of the
// bar opens the roadmap, so the two clicks must reach different callbacks.
TEST_F(RoadmapStatusBarTest, GoStartsTheNextMilestoneAndTheBarOpensTheRoadmap)
{
    RoadmapStatusBar bar({roadmapOf({signIn, feed}), {}, false, std::nullopt, std::nullopt, false}, recordingActions(),
                         ticker, clock.schedule());
    bar.resize(500, RoadmapStatusBar::height);
    bar.show();
    ASSERT_NE(bar.accessory(), nullptr);
    EXPECT_EQ(bar.accessory()->text(), QStringLiteral("Go"));
    // The visible text is just "Go", so the spoken name adds the milestone it would start.
    EXPECT_EQ(bar.accessory()->accessibleName(), QStringLiteral("Go Sign in"));
    EXPECT_FALSE(bar.chevron()->isVisibleTo(&bar));
    ASSERT_NE(bar.marquee(), nullptr);
    EXPECT_EQ(bar.marquee()->accessibleName(), QStringLiteral("Sign in. Tap to view more."));
    EXPECT_EQ(bar.badge()->accessibleName(), QStringLiteral("0 of 2 milestones finished"));

    QTest::mouseClick(bar.accessory(), Qt::LeftButton);
    EXPECT_EQ(started, std::vector<QString>{signIn.id});
    QTest::mouseClick(bar.mainButton(), Qt::LeftButton, {}, bar.mainButton()->rect().center());
    EXPECT_EQ(opened, 1);

    // Same roadmap with only the last flag turned on. That flag disables the button without
    // removing it.
    bar.setInputs({roadmapOf({signIn, feed}), {}, false, std::nullopt, std::nullopt, true});
    EXPECT_FALSE(bar.accessory()->isEnabled()) << "starting is not possible at the moment";
}

TEST_F(RoadmapStatusBarTest, TryIsNeverDisabledAndMoreIdeasIs)
{
    const RoadmapItem done = tests::withStatus(signIn, RoadmapItemStatus::done);
    // The turn is still processing and the last flag is set, yet the finished item takes
    // precedence: the button becomes "Try", stays enabled and no ring is shown.
    RoadmapStatusBar bar({roadmapOf({done}), {}, true, signIn.id, done, true}, recordingActions(), ticker,
                         clock.schedule());
    bar.resize(500, RoadmapStatusBar::height);
    bar.show();
    ASSERT_NE(bar.accessory(), nullptr);
    EXPECT_EQ(bar.accessory()->text(), QStringLiteral("Try"));
    EXPECT_TRUE(bar.accessory()->isEnabled());
    EXPECT_EQ(bar.spinner(), nullptr) << "finished: no ring, though the turn still runs";
    QTest::mouseClick(bar.accessory(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    // Without the finished item a roadmap of one done milestone counts as complete. The flag that
    // left "Try" alone now disables "More Ideas".
    bar.setInputs({roadmapOf({done}), {}, false, std::nullopt, std::nullopt, true});
    ASSERT_NE(bar.accessory(), nullptr);
    EXPECT_EQ(bar.accessory()->text(), QStringLiteral("More Ideas"));
    EXPECT_FALSE(bar.accessory()->isEnabled());
    ASSERT_NE(bar.finishedLabel(), nullptr);
    EXPECT_EQ(bar.finishedLabel()->text(), QStringLiteral("Roadmap finished"));
}

// An empty roadmap gives the map badge. The symbol inside it is created late, and the test
// brackets the delay: still missing at 300 ms, present at 400 ms in total.
TEST_F(RoadmapStatusBarTest, TheMapSymbolComesAMomentAfterTheBadge)
{
    RoadmapStatusBar bar({roadmapOf({}), {}, false, std::nullopt, std::nullopt, false}, recordingActions(), ticker,
                         clock.schedule());
    bar.resize(500, RoadmapStatusBar::height);
    bar.show();
    // No time has passed on the manual clock, so the badge stands without its symbol however
    // slowly the test runs.
    EXPECT_EQ(bar.badgeSymbol(), nullptr);
    EXPECT_TRUE(bar.chevron()->isVisibleTo(&bar));
    EXPECT_EQ(bar.badge()->accessibleName(), QStringLiteral("0 of 0 milestones finished"));
    clock.advance(300ms);
    EXPECT_EQ(bar.badgeSymbol(), nullptr);
    clock.advance(100ms);
    EXPECT_NE(bar.badgeSymbol(), nullptr);
}

TEST_F(RoadmapStatusBarTest, TheGlyphOfTheMilestoneBeingBuiltIsOrangeUnderTheRing)
{
    const QHash<QString, QImage> glyphs{{signIn.id, glyphShape()}};
    RoadmapStatusBar bar({roadmapOf({signIn, feed}), glyphs, true, signIn.id, std::nullopt, false}, recordingActions(),
                         ticker, clock.schedule());
    bar.resize(500, RoadmapStatusBar::height);
    bar.show();
    ASSERT_NE(bar.spinner(), nullptr);
    ASSERT_NE(bar.glyph(), nullptr);
    EXPECT_EQ(bar.accessory(), nullptr);
    EXPECT_TRUE(bar.chevron()->isVisibleTo(&bar));

    // Renders the glyph widget alone onto white, so the ring around it cannot affect the sampled
    // pixel. It looks up bar.glyph() on each call and therefore still works after setInputs.
    const auto centreOfGlyph = [&] {
        QImage image(bar.glyph()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        bar.glyph()->render(&image);
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    EXPECT_EQ(centreOfGlyph(), standardColor(StandardColor::orange, bar.palette())) << "the shape, not its own green";

    // Once processing stops the ring goes, and the same image is drawn in the ordinary text
    // colour: the glyph acts as a mask whose own green is never shown.
    bar.setInputs({roadmapOf({signIn, feed}), glyphs, false, std::nullopt, std::nullopt, false});
    EXPECT_EQ(bar.spinner(), nullptr);
    ASSERT_NE(bar.glyph(), nullptr);
    EXPECT_EQ(centreOfGlyph(), bar.palette().color(QPalette::WindowText));
}

} // namespace vosk::testing
