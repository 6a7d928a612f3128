/*
 * Turns hand-made UsageRingState snapshots into ContextPage widgets and checks what their labels,
 * gauge and buttons show. contextChat supplies a default state that a test may alter, and the
 * fixture's page() wraps it with callbacks that count clicks and shows the widget 320 pixels wide.
 * The tests then find child widgets by type or object name, so renaming an object in the page
 * breaks them. The gauge's colour is checked apart from the page, by sampling a pixel of a gauge
 * drawn on its own.
 */
#include "Screens/Usage/ContextPage.h"

#include "Support/PinnedFont.h"
#include "Screens/Usage/ContextGauge.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using duzudevi::AIProvider;
using vosk::ContextGauge;
using vosk::ContextPage;
using vosk::UsageRingState;

namespace {

// An empty tokens value means the context has not been measured, which differs from a measured 0;
// an empty window means its size is unknown. Compaction is allowed and available by default, so a
// test only switches off what it is about.
UsageRingState contextChat(std::optional<qint64> tokens, std::optional<qint64> window = 272'000)
{
    UsageRingState state;
    state.provider = AIProvider::openAI;
    state.authMode = UsageRingState::apiKeyAuthMode;
    state.knownContextWindow = window;
    state.contextTokens = tokens;
    state.canCompact = true;
    state.hasCompactAction = true;
    return state;
}

// Gives an empty string when no label has that name, so a missing label fails a comparison with
// expected text instead of crashing the test.
QString labelText(const QWidget& page, const QString& name)
{
    const auto* label = page.findChild<QLabel*>(name);
    return label ? label->text() : QString();
}

class ContextPageTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture and count into its members, so a page must not outlive the
    // test. With withBack false the back action stays an empty std::function, which is how the
    // page learns that there is nowhere to return to.
    std::unique_ptr<ContextPage> page(UsageRingState state, bool withBack = true)
    {
        ContextPage::Actions actions;
        if (withBack)
            actions.back = [this] { ++backs; };
        actions.compact = [this] { ++compactions; };
        auto made = std::make_unique<ContextPage>(std::move(state), std::move(actions));
        // Wrapped text makes the height depend on the width, so the page is asked for the height
        // it needs at 320 before it is shown.
        made->resize(320, made->heightForWidth(320));
        made->show();
        return made;
    }

    vosk::testing::PinnedFont font;
    int backs = 0;
    int compactions = 0;
};

} // namespace

TEST_F(ContextPageTest, TheGaugeTheTokenLineAndTheThresholdDescribeTheWindow)
{
    // 68,000 of 272,000 tokens is exactly 25%, and the threshold is 80% of the window: 0.8 ×
    // 272,000 = 217,600, shown as 217.6k.
    const auto shown = page(contextChat(68'000));
    auto* gauge = shown->findChild<ContextGauge*>();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->centreText(), QStringLiteral("25%"));
    EXPECT_EQ(gauge->accessibleName(), QStringLiteral("Context window 25% full"));
    EXPECT_EQ(labelText(*shown, QStringLiteral("tokenLine")), QStringLiteral("68k / 272k tokens"));
    EXPECT_EQ(labelText(*shown, QStringLiteral("compactionThreshold")), QStringLiteral("Compacts on its own at 217.6k"));
    EXPECT_EQ(labelText(*shown, QStringLiteral("contextTitle")), QStringLiteral("Context Window"));

    auto* compact = shown->findChild<QPushButton*>(QStringLiteral("compactButton"));
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->text(), QStringLiteral("Compact Now"));
    EXPECT_TRUE(compact->isEnabled());
    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_EQ(compactions, 1);
}

TEST_F(ContextPageTest, TheCompactButtonFollowsTheMeasurementTheRunningCompactionAndThePermission)
{
    struct Case {
        const char* name;
        std::optional<qint64> tokens;
        bool compacting;
        bool canCompact;
        bool hasAction;
        const char* button; // null: no button
        bool enabled;
    };
    // The button needs a compaction action and either a running compaction or more than 0 measured
    // tokens. Permission only decides whether it is enabled, and a running compaction disables it
    // even when permission is given.
    const Case cases[] = {
        {"measured", 10, false, true, true, "Compact Now", true},
        {"not allowed now", 10, false, false, true, "Compact Now", false},
        {"compacting", 10, true, true, true, "Compacting…", false},
        {"compacting, not measured", std::nullopt, true, true, true, "Compacting…", false},
        {"not measured", std::nullopt, false, true, true, nullptr, false},
        {"nothing in the context", 0, false, true, true, nullptr, false},
        {"no compaction action", 10, false, true, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageRingState state = contextChat(c.tokens);
        state.isCompacting = c.compacting;
        state.canCompact = c.canCompact;
        state.hasCompactAction = c.hasAction;
        const auto shown = page(state);
        auto* compact = shown->findChild<QPushButton*>(QStringLiteral("compactButton"));
        // Checks presence in both directions. A mismatch ends the whole test, so the text and
        // enabled checks below run only when a button was both expected and found.
        ASSERT_EQ(compact != nullptr, c.button != nullptr);
        if (compact) {
            EXPECT_EQ(compact->text(), QString::fromUtf8(c.button));
            EXPECT_EQ(compact->isEnabled(), c.enabled);
        }
    }
}

TEST_F(ContextPageTest, AnUnmeasuredContextShowsDashesAndAnUnknownWindowNoFigures)
{
    // Unmeasured and empty must stay apart: no token count gives a dash, while a count of 0 gives
    // a real 0%.
    const auto unmeasured = page(contextChat(std::nullopt));
    auto* gauge = unmeasured->findChild<ContextGauge*>();
    EXPECT_EQ(gauge->centreText(), QStringLiteral("—"));
    EXPECT_EQ(gauge->accessibleName(), QStringLiteral("Context window not measured yet"));
    EXPECT_EQ(labelText(*unmeasured, QStringLiteral("tokenLine")), QStringLiteral("— / 272k tokens"));

    const auto empty = page(contextChat(0));
    EXPECT_EQ(empty->findChild<ContextGauge*>()->centreText(), QStringLiteral("0%"));

    // Without a window size there is nothing to divide 5,000 tokens by and no threshold to work
    // out, so both labels are left out rather than shown blank.
    const auto unknown = page(contextChat(5'000, std::nullopt));
    EXPECT_FALSE(unknown->findChild<QLabel*>(QStringLiteral("tokenLine")));
    EXPECT_FALSE(unknown->findChild<QLabel*>(QStringLiteral("compactionThreshold")));
}

TEST_F(ContextPageTest, TheBackButtonIsThereOnlyWithAUsagePageToReturnTo)
{
    const auto withBack = page(contextChat(10));
    auto* back = withBack->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("Back"));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    // The temporary page lives until the end of this statement, so the pointer is tested while the
    // page still exists.
    EXPECT_FALSE(page(contextChat(10), false)->findChild<QToolButton*>(QStringLiteral("backButton")));
}

TEST_F(ContextPageTest, TheGaugeArcTurnsRedOnlyAboveNinetyPercent)
{
    // Samples two pixels to the right of the top centre, half a stroke down. The arc runs
    // clockwise from there, so any share but a tiny one covers this point, and a share of 0 leaves
    // the bare track.
    const auto arcAtTop = [](double share) {
        ContextGauge gauge(share);
        // The arc starts at twelve o'clock, in the middle of the stroke.
        return gauge.grab().toImage().pixelColor(ContextGauge::side / 2 + 2, int(ContextGauge::lineWidth / 2));
    };
    // Compares with loose channel limits instead of one exact colour, so a slightly different
    // shade of red still counts.
    const auto isRed = [](const QColor& color) { return color.red() > 200 && color.green() < 100 && color.blue() < 100; };
    EXPECT_TRUE(isRed(arcAtTop(0.95)));
    EXPECT_FALSE(isRed(arcAtTop(0.9))) << "exactly 90% stays in the secondary colour";
    EXPECT_NE(arcAtTop(0.9), arcAtTop(0)) << "the arc covers the track";
}

TEST_F(ContextPageTest, AtThePopoversWidthEveryTextGetsTheLinesItNeeds)
{
    const auto shown = page(contextChat(120'000));
    // Lets pending layout events run first, since the label heights read below are only final
    // after that.
    QCoreApplication::processEvents();
    EXPECT_LE(shown->minimumSizeHint().width(), 320) << "nothing widens the page past the popover";
    EXPECT_EQ(shown->width(), 320);
    int wrapping = 0;
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
        // Labels that do not wrap have no height that depends on width, and hidden ones need not
        // have been laid out.
        if (!label->wordWrap() || !label->isVisibleTo(shown.get()))
            continue;
        ++wrapping;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
    // Keeps the loop from passing without having checked anything: at least two wrapping labels
    // must have been measured.
    EXPECT_GE(wrapping, 2);
}
