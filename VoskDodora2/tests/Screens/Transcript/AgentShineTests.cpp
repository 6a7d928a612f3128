/*
 * Checks a band of light that sweeps across a host widget and the glass backing that carries it.
 * The static band, paint and phase functions are checked with plain dates; the widgets get their
 * frames from a FrameTicker driven by a hand-advanced clock, so a test moves time first and then
 * grabs pixels or reads state. Colours come from the flavour held in a ScopedFlavor, and
 * ReducedMotion, shared by the whole process, decides between the moving band and a still tint.
 */
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/GlassPanel.h"
#include "Support/ManualAnimationClock.h"
#include "Support/ScopedFlavor.h"
#include "Screens/Transcript/AgentGlassModifier.h"
#include "Screens/Transcript/AgentShine.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using duzudevi::Date;
using vosk::AgentGlassModifier;
using vosk::AgentShine;

namespace {

// Members are destroyed in reverse order, so the ticker goes before the clock that feeds it. The
// destructor turns reduced motion off again because the setting is shared: a test that left it on
// would stop the sweep in later tests.
class AgentShineTest : public ::testing::Test {
protected:
    AgentShineTest()
    {
        ticker.setClock(animationClock.dates(origin));
    }
    ~AgentShineTest() override { vosk::ReducedMotion::shared().setOn(false); }

    vosk::testing::ManualAnimationClock animationClock;
    // A whole number of periods from the reference date: phase 0.
    const Date origin = Date::fromSecondsSinceReference(1.8 * 400000000);
    vosk::FrameTicker ticker;
};

QPainterPath roundedCard(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, 16, 16);
    return path;
}

} // namespace

TEST(AgentShineBandTest, SweepsAHundredPointHostEveryEighteenTenthsOfASecond)
{
    const QSizeF host(100, 20);
    struct Case {
        double seconds;
        double x;
    };
    // The band is 45% of the host's width and travels from just off the left edge to just off the
    // right, so x = -45 + phase × 145. At 0.9 s the phase is 0.5 and x is 27.5; at 1800.45 s, 1000
    // periods and a quarter, x is -8.75. The pair around 1.8 s pins the jump from 100 back to -45.
    for (const Case& c : std::vector<Case>{{0, -45}, {0.9, 27.5}, {1.8 - 1e-9, 100}, {1.8, -45}, {1800.45, -8.75}}) {
        const QRectF band = AgentShine::band(host, Date::fromSecondsSinceReference(c.seconds));
        EXPECT_NEAR(band.x(), c.x, 1e-6) << c.seconds;
        EXPECT_DOUBLE_EQ(band.width(), 45);
        EXPECT_DOUBLE_EQ(band.height(), 20);
    }
}

TEST(AgentShineBandTest, ZeroWidthDrawsNothing)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the alpha checks below would
    // read noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AgentShine::paint(painter, QSizeF(0, 4), Date::fromSecondsSinceReference(0.9), Qt::red);
    painter.end();
    EXPECT_EQ(AgentShine::band(QSizeF(0, 4), Date::fromSecondsSinceReference(0.9)).width(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qAlpha(image.pixel(x, y)), 0);
}

// Phase depends on the date of the frame, not on when a widget was made. The second shine starts
// 700 ms late, yet at 900 ms both stand at phase 0.5 and their pixels match.
TEST_F(AgentShineTest, ShinesMadeAtDifferentMomentsSweepInStep)
{
    AgentShine first(Qt::blue, ticker);
    first.resize(100, 20);
    first.show();
    animationClock.advance(700ms);
    AgentShine second(Qt::blue, ticker);
    second.resize(100, 20);
    second.show();
    animationClock.advance(200ms);
    EXPECT_EQ(first.frameDate(), second.frameDate());
    EXPECT_EQ(first.grab().toImage(), second.grab().toImage());
    EXPECT_NEAR(AgentShine::phase(first.frameDate()), 0.5, 0.01);
    EXPECT_TRUE(first.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AgentShineTest, GlassCases)
{
    const vosk::testing::ScopedFlavor flavor(vosk::NoltFlavor::strawberry);
    QPushButton content;
    AgentGlassModifier glass(&content, roundedCard, ticker);
    // The result is dereferenced, so this flavour must have an accent of its own.
    const QColor accent = *vosk::NoltFlavors::accentColor(vosk::colorSchemeOf(content.palette()), vosk::NoltFlavor::strawberry);
    EXPECT_EQ(glass.accentColor(), accent);

    struct Case {
        bool active;
        bool reduceMotion;
        bool shine;
        bool tinted;
    };
    // One glass object goes through the rows in turn, so transitions are covered too. In the last
    // row setActive(true) repeats the current state, and the change from shine to tint has to come
    // from the reduced-motion setting alone.
    for (const Case& c : std::vector<Case>{{false, false, false, false},
                                           {false, true, false, false},
                                           {true, false, true, false},
                                           {true, true, false, true}}) {
        vosk::ReducedMotion::shared().setOn(c.reduceMotion);
        glass.setActive(c.active);
        EXPECT_EQ(glass.showsShine(), c.shine) << c.active << c.reduceMotion;
        // This must stop the test on a mismatch, since the tint is dereferenced below.
        ASSERT_EQ(glass.glassTint().has_value(), c.tinted) << c.active << c.reduceMotion;
        if (c.tinted) {
            EXPECT_EQ(glass.glassTint()->rgb(), accent.rgb());
            EXPECT_NEAR(glass.glassTint()->alphaF(), 0.18, 0.003);
        }
    }
}

TEST_F(AgentShineTest, AClassicFlavourShinesInTheDesktopAccent)
{
    const vosk::testing::ScopedFlavor flavor(vosk::NoltFlavor::classic);
    QWidget content;
    AgentGlassModifier glass(&content, roundedCard, ticker);
    // With the classic flavour the accent is the palette's highlight colour.
    EXPECT_EQ(glass.accentColor(), content.palette().color(QPalette::Highlight));
}

TEST_F(AgentShineTest, ActiveGlassSweepsItsBandUnderTheContentAndLetsClicksThrough)
{
    const vosk::testing::ScopedFlavor flavor(vosk::NoltFlavor::matcha);
    QPushButton content;
    // A flat button normally leaves out its own panel, which would otherwise cover the glass
    // beneath.
    content.setFlat(true);
    content.resize(200, 40);
    AgentGlassModifier glass(&content, roundedCard, ticker);
    content.show();
    const QImage idle = content.grab().toImage();

    glass.setActive(true);
    animationClock.advance(450ms); // phase 0.25: the band's light peaks near x = 33
    const QImage early = content.grab().toImage();
    animationClock.advance(450ms); // phase 0.5: near x = 100
    const QImage later = content.grab().toImage();
    // Row 20 is the middle of the 40-high button. On a host 200 wide the band is 90 wide: at phase
    // 0.25 it spans -17.5 to 72.5 and covers x = 33, at phase 0.5 it spans 55 to 145, leaving 33
    // and centring on 100.
    const auto lightAt = [](const QImage& image, int x) { return qGray(image.pixel(x, 20)); };
    EXPECT_NE(early, idle);
    EXPECT_NE(lightAt(early, 33), lightAt(later, 33)) << "the band moved on";
    EXPECT_NE(lightAt(later, 100), lightAt(idle, 100));

    QSignalSpy clicks(&content, &QPushButton::clicked);
    QTest::mouseClick(&content, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(clicks.size(), 1);

    vosk::ReducedMotion::shared().setOn(true);
    const QImage tinted = content.grab().toImage();
    animationClock.advance(450ms);
    EXPECT_EQ(content.grab().toImage(), tinted) << "reduced motion: a still tint";
    EXPECT_NE(tinted, idle);
    // The still tint needs no frames, so the ticker must have stopped even though the glass is
    // active.
    EXPECT_FALSE(ticker.isRunning());

    glass.setActive(false);
    EXPECT_EQ(content.grab().toImage(), idle);
}
