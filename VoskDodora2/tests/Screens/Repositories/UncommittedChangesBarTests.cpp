/*
 * Checks the bar itself: its texts, layout, press area, colours and the rolling of its counts.
 * Values go in through the constructor or setValues and come back out through the labels, the
 * accessible texts, the chevron and a callback that counts presses. Time moves only when a test
 * advances the manual clock, so a roll can be stopped partway or brought to its end. The drawing
 * tests grab the bar as an image and compare pixels with the bare background next to the chevron.
 */
#include "Screens/Repositories/UncommittedChangesBar.h"

#include "Views/Animation/Motion.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/NumericTextLabel.h"
#include "Views/Symbols/StandardColor.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using Values = UncommittedChangesBar::Values;

Values counts(qint64 insertions, qint64 deletions, bool isLocked = false, std::optional<QString> repositoryName = std::nullopt)
{
    // One changed file is assumed throughout, so counts(0, 0) means a changed file without changed
    // lines, not a project without changes.
    return {.summary = {.filesChanged = 1, .insertions = insertions, .deletions = deletions},
            .isLocked = isLocked,
            .repositoryName = std::move(repositoryName)};
}

// How far apart two colours are, in the channel that differs most.
int distance(const QColor& one, const QColor& other)
{
    // For example, (10, 20, 30) and (12, 60, 25) differ by 2, 40 and 5, which gives 40.
    return std::max({std::abs(one.red() - other.red()), std::abs(one.green() - other.green()),
                     std::abs(one.blue() - other.blue())});
}

class UncommittedChangesBarTest : public ::testing::Test {
protected:
    UncommittedChangesBarTest()
    {
        bar.resize(480, UncommittedChangesBar::minimumBarHeight);
        bar.show();
    }
    // The setting is shared by the process, so it is put back here even when a test stops early.
    ~UncommittedChangesBarTest() override { ReducedMotion::shared().setOn(false); }

    // The order matters: members are built from top to bottom, so the font and the clock are in
    // place before the bar is built, and they are destroyed after it.
    testing::PinnedFont font;
    testing::ManualAnimationClock clock;
    int commits = 0;
    UncommittedChangesBar bar{Values(), [this] { commits++; }};
};

TEST_F(UncommittedChangesBarTest, ShowsItsCountsInPlainDigitsAndTheWordsOrTheName)
{
    const QString minus(QChar(0x2212));
    // Without a name, the caption is singular where the two counts add up to one, as in 1 + 0 or 0
    // + 1; zero takes the plural. A name replaces the caption but only goes in front of the
    // accessible text, which says "lines" throughout.
    const struct {
        const char* name;
        Values values;
        QString insertions;
        QString deletions;
        QString caption;
        QString accessibleName;
    } cases[] = {
        {"one line", counts(1, 0), "+1", minus + "0", "line changed", "1 lines added, 0 removed, lines changed"},
        {"one removed line", counts(0, 1), "+0", minus + "1", "line changed", "0 lines added, 1 removed, lines changed"},
        {"no line of a changed file", counts(0, 0), "+0", minus + "0", "lines changed",
         "0 lines added, 0 removed, lines changed"},
        {"several", counts(2, 3), "+2", minus + "3", "lines changed", "2 lines added, 3 removed, lines changed"},
        {"no grouping", counts(1234, 1234567), "+1234", minus + "1234567", "lines changed",
         "1234 lines added, 1234567 removed, lines changed"},
        {"a name", counts(5, 7, false, "Ledger"), "+5", minus + "7", "Ledger", "Ledger, 5 lines added, 7 removed, lines changed"},
        {"a name for one line", counts(1, 0, false, "Ledger"), "+1", minus + "0", "Ledger",
         "Ledger, 1 lines added, 0 removed, lines changed"},
        {"a name that looks like markup", counts(1, 1, false, "<b>app</b>"), "+1", minus + "1", "<b>app</b>",
         "<b>app</b>, 1 lines added, 1 removed, lines changed"},
    };
    for (const auto& row : cases) {
        bar.setValues(row.values);
        EXPECT_EQ(bar.insertionsLabel()->text(), row.insertions) << row.name;
        EXPECT_EQ(bar.deletionsLabel()->text(), row.deletions) << row.name;
        EXPECT_EQ(bar.captionLabel()->text(), row.caption) << row.name;
        // QLabel's default format guesses, and would turn the tags in the last name into bold
        // text.
        EXPECT_EQ(bar.captionLabel()->textFormat(), Qt::PlainText) << row.name;
        EXPECT_EQ(bar.accessibleName(), row.accessibleName) << row.name;
        EXPECT_EQ(bar.accessibleDescription(), QStringLiteral("Review changes and write a commit message")) << row.name;
    }
}

TEST_F(UncommittedChangesBarTest, KeepsItsInsetsAndHeightAndCutsALongNameBeforeTheChevron)
{
    bar.setValues(counts(12, 3, false, QString(200, u'n')));
    EXPECT_GE(bar.sizeHint().height(), UncommittedChangesBar::minimumBarHeight);
    EXPECT_EQ(bar.sizeHint().width(), UncommittedChangesBar::maximumBarWidth) << "a long name asks for the widest bar";
    EXPECT_EQ(bar.maximumWidth(), UncommittedChangesBar::maximumBarWidth);
    EXPECT_EQ(bar.insertionsLabel()->geometry().left(), UncommittedChangesBar::sideInset);
    // QRect::right() is the last column inside the rectangle, so + 1 gives the edge that the
    // insets and gaps are measured from.
    EXPECT_EQ(bar.chevronRect().right() + 1, bar.width() - UncommittedChangesBar::sideInset);
    EXPECT_EQ(bar.deletionsLabel()->geometry().left(),
              bar.insertionsLabel()->geometry().right() + 1 + UncommittedChangesBar::itemSpacing);
    EXPECT_EQ(bar.captionLabel()->geometry().left(),
              bar.deletionsLabel()->geometry().right() + 1 + UncommittedChangesBar::itemSpacing);
    // A bound rather than an exact position, because a text cut between letters can leave a few
    // pixels over.
    EXPECT_LE(bar.captionLabel()->geometry().right() + 1 + UncommittedChangesBar::chevronGap, bar.chevronRect().left());
    EXPECT_TRUE(bar.captionLabel()->text().endsWith(QChar(0x2026))) << bar.captionLabel()->text().toStdString();
}

TEST_F(UncommittedChangesBarTest, TakesPressesAnywhereInItsCapsuleButNotInItsCorners)
{
    bar.setValues(counts(4, 2));
    const int middle = bar.height() / 2;
    // The ends are half circles. At a height of 40 the left one is centred on (20, 20) with radius
    // 20: (4, 20) lies 16 away and is inside, while (1, 1) lies about 27 away and is outside. The
    // labels lie on top of the bar, so a press on them has to reach it as well.
    const struct {
        const char* name;
        QPoint at;
        int commits;
    } cases[] = {
        {"on the added count", bar.insertionsLabel()->geometry().center(), 1},
        {"on the removed count", bar.deletionsLabel()->geometry().center(), 1},
        {"on the words", bar.captionLabel()->geometry().center(), 1},
        {"in the room before the chevron", QPoint(bar.chevronRect().left() - 4, middle), 1},
        {"on the chevron", bar.chevronRect().center(), 1},
        {"in the round end", QPoint(4, middle), 1},
        {"in a corner outside the capsule", QPoint(1, 1), 0},
    };
    for (const auto& row : cases) {
        // Reset so that a row counts its own press alone.
        commits = 0;
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, row.at);
        EXPECT_EQ(commits, row.commits) << row.name;
    }
}

TEST_F(UncommittedChangesBarTest, WhileLockedAPressDoesNothingAndTheCountsStillFollow)
{
    bar.setValues(counts(4, 2, true));
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.captionLabel()->geometry().center());
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(bar.chevronOpacity(), UncommittedChangesBar::lockedChevronOpacity);
    EXPECT_EQ(bar.accessibleDescription(), QStringLiteral("Available when the agent finishes"));

    // The lock stops presses, not updates: new values must still reach the labels and the
    // accessible name.
    bar.setValues(counts(9, 5, true));
    EXPECT_EQ(bar.insertionsLabel()->text(), QStringLiteral("+9"));
    EXPECT_EQ(bar.deletionsLabel()->text(), QString(QChar(0x2212)) + QStringLiteral("5"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("9 lines added, 5 removed, lines changed"));
    // A disabled label is drawn with the palette's Disabled group, so that group has to hold the
    // same colour as the Active one.
    EXPECT_EQ(bar.insertionsLabel()->palette().color(QPalette::Disabled, QPalette::WindowText),
              bar.insertionsLabel()->palette().color(QPalette::Active, QPalette::WindowText))
        << "the counts keep their colour while locked";

    bar.setValues(counts(9, 5, false));
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.captionLabel()->geometry().center());
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(bar.chevronOpacity(), 1.0);
    EXPECT_EQ(bar.accessibleDescription(), QStringLiteral("Review changes and write a commit message"));
}

// The colour laid over the ground at its own opacity.
QColor over(const QColor& ground, const QColor& colour)
{
    // White at an opacity of 0.25 over black gives 0.25 in each channel. The tests need this
    // because a translucent text colour appears in the picture already mixed with what lies behind
    // it.
    const double alpha = colour.alphaF();
    const auto mix = [alpha](double under, double on) { return float(under * (1 - alpha) + on * alpha); };
    return QColor::fromRgbF(mix(ground.redF(), colour.redF()), mix(ground.greenF(), colour.greenF()),
                            mix(ground.blueF(), colour.blueF()));
}

// Pixels of the area within a tolerance of the colour.
int countNear(const QImage& image, const QRect& area, const QColor& colour)
{
    // The tolerance leaves room for rounding and softened letter edges. bottom() and right() name
    // the last row and column inside the area, hence <= in both loops.
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            near += distance(image.pixelColor(x, y), colour) <= 40 ? 1 : 0;
    return near;
}

TEST_F(UncommittedChangesBarTest, DrawsTheAddedCountGreenTheRemovedRedAndTheWordsSecondaryLockedOrNot)
{
    for (const bool isLocked : {false, true}) {
        bar.setValues(counts(48, 61, isLocked));
        // Brings the rolls to their end, so that the picture holds the final digits.
        clock.advance(5s);
        const QImage image = bar.grab().toImage();
        // Taken from the gap before the chevron, which the short caption leaves bare.
        const QColor glass = image.pixelColor(bar.chevronRect().left() - 4, bar.height() / 2);
        const struct {
            const char* name;
            QWidget* part;
            StandardColor colour;
        } parts[] = {{"the added count", bar.insertionsLabel(), StandardColor::green},
                     {"the removed count", bar.deletionsLabel(), StandardColor::red},
                     {"the words", bar.captionLabel(), StandardColor::secondary}};
        // A handful of matching pixels is enough, since thin strokes consist largely of edges
        // blended with the background.
        for (const auto& part : parts)
            EXPECT_GT(countNear(image, part.part->geometry(), over(glass, standardColor(part.colour, bar.palette()))), 4)
                << part.name << (isLocked ? " while locked" : "");
    }
}

TEST_F(UncommittedChangesBarTest, TheChevronIsDimmedWhileLocked)
{
    bar.setValues(counts(4, 2));
    const QRect chevron = bar.chevronRect();
    const QPoint ground(chevron.left() - 4, bar.height() / 2);
    const QImage unlocked = bar.grab().toImage();
    bar.setValues(counts(4, 2, true));
    const QImage locked = bar.grab().toImage();
    ASSERT_EQ(unlocked.pixelColor(ground), locked.pixelColor(ground)) << "the glass does not change with the lock";

    // The chevron's most visible pixel, and how far it stands from the glass.
    QPoint mark = chevron.topLeft();
    // The strict comparison keeps the first of equally strong pixels. The pixel is found in the
    // unlocked picture and used again in the locked one, so both distances are measured at the
    // same spot.
    for (int y = chevron.top(); y <= chevron.bottom(); ++y)
        for (int x = chevron.left(); x <= chevron.right(); ++x)
            if (distance(unlocked.pixelColor(x, y), unlocked.pixelColor(ground))
                > distance(unlocked.pixelColor(mark), unlocked.pixelColor(ground)))
                mark = QPoint(x, y);
    const int full = distance(unlocked.pixelColor(mark), unlocked.pixelColor(ground));
    const int dimmed = distance(locked.pixelColor(mark), locked.pixelColor(ground));
    ASSERT_GE(full, 40) << "the chevron does not stand out from the glass";
    // Blending scales the contrast with the opacity: at 0.5, for example, a contrast of 200 would
    // drop to 100. The margin of 6 allows for rounding, and the minimum of 40 above keeps it small
    // beside the contrast itself.
    EXPECT_NEAR(dimmed, full * UncommittedChangesBar::lockedChevronOpacity, 6) << "full " << full << ", dimmed " << dimmed;
}

TEST_F(UncommittedChangesBarTest, EachCountRollsOnItsSpringWhenItsOwnValueChanges)
{
    bar.setValues(counts(4, 2));
    // Lets the roll from the first change finish, so that what follows shows the effect of the
    // next change alone.
    clock.advance(5s);
    bar.setValues(counts(5, 2));
    EXPECT_TRUE(bar.insertionsLabel()->isRolling());
    EXPECT_FALSE(bar.deletionsLabel()->isRolling()) << "the removed count did not change";
    // text() already gives the new value while the digits are still rolling towards it.
    EXPECT_EQ(bar.insertionsLabel()->text(), QStringLiteral("+5"));

    clock.advance(100ms);
    // 100 ms on the clock is 0.1 s for the spring formula, which the label's progress has to
    // follow within 0.02.
    EXPECT_NEAR(bar.insertionsLabel()->rollProgress(),
                Motion::springProgress(0.1, UncommittedChangesBar::countResponse, UncommittedChangesBar::countDampingFraction), 0.02);
    clock.advance(5s);
    EXPECT_FALSE(bar.insertionsLabel()->isRolling());
}

TEST_F(UncommittedChangesBarTest, TheFirstCountsAndThoseOfAHiddenBarStandAtOnce)
{
    // A bar of its own, since the fixture's is already on screen. Counts given to the constructor
    // are a starting point, not a change, so nothing rolls.
    UncommittedChangesBar shown(counts(12, 3), [] {});
    shown.show();
    EXPECT_EQ(shown.insertionsLabel()->text(), QStringLiteral("+12"));
    EXPECT_FALSE(shown.insertionsLabel()->isRolling());
    EXPECT_FALSE(shown.deletionsLabel()->isRolling());

    shown.hide();
    shown.setValues(counts(13, 4));
    EXPECT_EQ(shown.insertionsLabel()->text(), QStringLiteral("+13"));
    EXPECT_FALSE(shown.insertionsLabel()->isRolling());
}

TEST_F(UncommittedChangesBarTest, UnderReducedMotionNewCountsReplaceTheOldAtOnce)
{
    bar.setValues(counts(4, 2));
    clock.advance(5s);
    ReducedMotion::shared().setOn(true);
    bar.setValues(counts(40, 20));
    EXPECT_EQ(bar.insertionsLabel()->text(), QStringLiteral("+40"));
    EXPECT_EQ(bar.deletionsLabel()->text(), QString(QChar(0x2212)) + QStringLiteral("20"));
    EXPECT_FALSE(bar.insertionsLabel()->isRolling());
    EXPECT_FALSE(bar.deletionsLabel()->isRolling());

    // Changed and settled while motion is still reduced, so that the roll checked at the end can
    // only come from the step from 41 to 3.
    bar.setValues(counts(41, 20));
    clock.advance(5s);
    ReducedMotion::shared().setOn(false);
    bar.setValues(counts(3, 20));
    EXPECT_TRUE(bar.insertionsLabel()->isRolling()) << "with motion back on, counts roll again";
}

} // namespace
} // namespace vosk
