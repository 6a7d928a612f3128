/*
 * Checks the rules behind the greeting without putting a widget on screen: which words are chosen,
 * how far the list covers them, where the bottle and words stand and how full the bottle is.
 * HomeGreetings::choose() builds a list of candidates from the hour and two stored keys, lets a
 * function pick an index, remembers the result in last() and clears the keys. The layout and fill
 * functions are plain calculations, tested with tables that include values out of range or not
 * finite.
 */
#include "Screens/HomeGreeting/HomeBottleFill.h"
#include "Screens/HomeGreeting/HomeGreeting.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"

#include "ScopedUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace vosk::testing {
namespace {

// All times fall on one day, so only the hour and the time between two calls vary.
QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, minute, second));
}

// Always takes the last candidate, so a test sees the whole list's end.
int lastIndex(int count)
{
    // Needs at least one candidate; a count of 0 would give the index -1.
    return count - 1;
}

} // namespace

TEST(HomeGreeting, TextTakesTheNameExceptAtMidnight)
{
    EXPECT_EQ(HomeGreetings::text(HomeGreeting::goodEvening, QStringLiteral("Ada")), QStringLiteral("Good evening, Ada"));
    // Without a name the comma goes too.
    EXPECT_EQ(HomeGreetings::text(HomeGreeting::welcomeBack, std::nullopt), QStringLiteral("Welcome back"));
    EXPECT_EQ(HomeGreetings::text(HomeGreeting::midnightNolt, QStringLiteral("Ada")), QStringLiteral("Midnight nolt craving?"));
}

TEST(HomeGreeting, FirstNameIsTheFirstPieceWithALetter)
{
    struct Case {
        std::optional<QString> fullName;
        std::optional<QString> first;
    };
    // Pieces are split at white space only, so the hyphen in "Mary-Jane" stays. "42" has no letter
    // and is passed over for "Zed"; when no piece has a letter there is no name.
    for (const Case& c : {Case{QStringLiteral("  Ada   Lovelace"), QStringLiteral("Ada")},
                          Case{QStringLiteral("Mary-Jane Watson"), QStringLiteral("Mary-Jane")},
                          Case{QStringLiteral("42 Zed"), QStringLiteral("Zed")}, Case{QStringLiteral("123 456"), std::nullopt},
                          Case{QStringLiteral("\t\n"), std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        EXPECT_EQ(HomeGreetings::firstName(c.fullName), c.first) << c.fullName.value_or("none").toStdString();
    }
}

TEST(HomeGreeting, CandidatesFollowTheHourTheSignInAndTimeAway)
{
    using G = HomeGreeting;
    struct Case {
        bool signedIn;
        int hour;
        bool away;
        std::vector<G> candidates;
    };
    // The cases sit on the borders of the day: night ends at 5, morning at 12 and afternoon at 17.
    // Night has a single candidate even after time away, and a sign-in outranks both. Order
    // counts, as the picker returns an index: "welcome back" comes last, where lastIndex() finds
    // it.
    for (const Case& c : {Case{false, 4, true, {G::midnightNolt}}, Case{false, 5, false, {G::hello, G::goodMorning}},
                          Case{false, 11, false, {G::hello, G::goodMorning}}, Case{false, 12, false, {G::hello, G::goodAfternoon}},
                          Case{false, 16, false, {G::hello, G::goodAfternoon}}, Case{false, 17, false, {G::hello, G::goodEvening}},
                          Case{false, 23, true, {G::hello, G::goodEvening, G::welcomeBack}}, Case{true, 2, true, {G::welcome}}}) {
        EXPECT_EQ(HomeGreetings::candidates(c.signedIn, c.hour, c.away), c.candidates) << c.hour;
    }
}

TEST(HomeGreeting, ChoosingAfterASignInWelcomesEvenAtNightAndClearsBothKeys)
{
    testsupport::ScopedUserDefaults defaults;
    defaults->setValue(HomeGreetings::signedInKey, true);
    // An hour before the choice, long enough to count as away, so the sign-in has to win over both
    // the absence and the night.
    defaults->setValue(HomeGreetings::leftAtKey, duzudevi::Date::fromDateTime(at(1, 0)).secondsSinceReference());

    EXPECT_EQ(HomeGreetings::choose(at(2, 0), lastIndex), HomeGreeting::welcome);
    EXPECT_EQ(HomeGreetings::last(), HomeGreeting::welcome);
    EXPECT_FALSE(defaults->contains(HomeGreetings::signedInKey));
    EXPECT_FALSE(defaults->contains(HomeGreetings::leftAtKey));

    // Had the sign-in key survived the first choice, this would be another welcome.
    EXPECT_EQ(HomeGreetings::choose(at(4, 59), lastIndex), HomeGreeting::midnightNolt);
    // One minute later the night is over; the candidates are hello and good morning, and the last
    // is taken.
    EXPECT_EQ(HomeGreetings::choose(at(5, 0), lastIndex), HomeGreeting::goodMorning);
}

TEST(HomeGreeting, HalfAnHourAwayAddsWelcomeBack)
{
    testsupport::ScopedUserDefaults defaults;
    const QDateTime left = at(18, 0);
    const auto leftAt = duzudevi::Date::fromDateTime(left);
    EXPECT_FALSE(HomeGreetings::wasAwayLongEnough(leftAt, duzudevi::Date::fromDateTime(left.addSecs(29 * 60 + 59))));
    // The limit itself counts: 29:59 is too short, 30:00 is enough.
    EXPECT_TRUE(HomeGreetings::wasAwayLongEnough(leftAt, duzudevi::Date::fromDateTime(left.addSecs(30 * 60))));
    // With no stored time there is no absence to measure.
    EXPECT_FALSE(HomeGreetings::wasAwayLongEnough(std::nullopt, duzudevi::Date::fromDateTime(left)));

    defaults->setValue(HomeGreetings::leftAtKey, QStringLiteral("yesterday"));
    EXPECT_EQ(HomeGreetings::storedLeftAt(), std::nullopt) << "a stored value that is not a date counts as not away";
    defaults->setValue(HomeGreetings::leftAtKey, leftAt.secondsSinceReference());
    // At 18:30 the candidates are hello, good evening and welcome back.
    EXPECT_EQ(HomeGreetings::choose(left.addSecs(30 * 60), lastIndex), HomeGreeting::welcomeBack);
}

TEST(HomeGreetingCover, ClampsAndDropsJitterButAlwaysReachesZero)
{
    HomeGreetingCover cover;
    QSignalSpy changes(&cover, &HomeGreetingCover::progressChanged);
    cover.setProgress(-0.3);
    EXPECT_EQ(cover.progress(), 0);
    // -0.3 clamps to the 0 already held, so nothing is announced.
    EXPECT_EQ(changes.count(), 0);
    cover.setProgress(1.7);
    EXPECT_EQ(cover.progress(), 1);
    cover.setProgress(0.5);
    // A step of 0.0009 is dropped as jitter.
    cover.setProgress(0.5009);
    EXPECT_EQ(cover.progress(), 0.5);
    cover.setProgress(0.0005);
    // This step is smaller still, 0.0005, but a target of 0 is exempt. Otherwise the cover could
    // stay slightly on after the list has gone back.
    cover.setProgress(0);
    EXPECT_EQ(cover.progress(), 0);
    cover.setProgress(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(cover.progress(), 0);
    // The four changes are 1, 0.5, 0.0005 and 0.
    EXPECT_EQ(changes.count(), 4);
}

TEST(HomeGreetingLayout, PlacesTheBottleAboveTheWordsAndRisesAsTheListCovers)
{
    struct Case {
        double space;
        double covered;
        double riseTo;
        double bottleHeight;
        QRectF bottle;
        double topInset;
    };
    // The bottle keeps its proportions of 138 to 265. Fully covered it shrinks to 70 %, from 96 to
    // 67.2.
    const double width96 = 96 * 138.0 / 265.0;
    const double width67 = 67.2 * 138.0 / 265.0;
    // A cover of 3 acts like 1. A rise target of 80 lies below the resting place at 30.5, so the
    // bottle stays there instead of moving down. With only 100 of space it is 42 high and starts
    // at the top.
    for (const Case& c : {Case{300, 0, 10, 96, {30, 30.5, width96, 96}, 30.5}, Case{300, 1, 10, 96, {30, 10, width67, 67.2}, 10},
                          Case{300, 3, 10, 96, {30, 10, width67, 67.2}, 10},
                          Case{300, 1, 80, 96, {30, 30.5, width67, 67.2}, 30.5},
                          Case{100, 0, 0, 42, {30, 0, 42 * 138.0 / 265.0, 42}, 0}}) {
        const auto frames = HomeGreetingLayout::frames(c.space, c.covered, c.riseTo, 41, 500);
        // This is the uncovered height: it stays 96 even when the drawn bottle is 67.2 high.
        EXPECT_DOUBLE_EQ(frames.bottleHeight, c.bottleHeight) << c.space << " " << c.covered;
        EXPECT_NEAR(frames.topInset, c.topInset, 1e-9);
        EXPECT_NEAR(frames.bottle.x(), c.bottle.x(), 1e-9);
        EXPECT_NEAR(frames.bottle.y(), c.bottle.y(), 1e-9);
        EXPECT_NEAR(frames.bottle.width(), c.bottle.width(), 1e-9);
        EXPECT_NEAR(frames.bottle.height(), c.bottle.height(), 1e-9);
        EXPECT_NEAR(frames.wordsOrigin.y(), frames.bottle.bottom() + 30, 1e-9);
        // 422 for a width of 500: 30 is kept free on the left and 48 on the right.
        EXPECT_DOUBLE_EQ(frames.wordsWidth, 500 - 30 - 48);
    }
    EXPECT_NEAR(HomeGreetingLayout::frames(300, 0, 0, 41, 500).bottle.width(), 49.99, 0.01);
    EXPECT_NEAR(HomeGreetingLayout::frames(300, 1, 10, 41, 500).bottle.width(), 34.99, 0.01);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without this guard a NaN would spread through the sums into the widget's geometry.
    const auto broken = HomeGreetingLayout::frames(nan, nan, nan, nan, std::numeric_limits<double>::infinity());
    EXPECT_EQ(broken.bottle, QRectF(30, 0, 0, 0)) << "sizes that are not finite lay out nothing";
    EXPECT_EQ(broken.wordsWidth, 0);
}

TEST(HomeGreetingLayout, BottleFillFollowsTheAllowanceLeft)
{
    struct Case {
        std::optional<SipsBalance> balance;
        double level;
    };
    // The level is the sips left over the limit, kept between 0.06 and 1: 3 of 100 is raised to
    // 0.06 and 250 of 100 cut to 1. A missing or zero limit gives 0.5 rather than a division,
    // except that no sips left gives 0.06 even when the limit is 0.
    for (const Case& c : {Case{std::nullopt, 0.5}, Case{SipsBalance{50, std::nullopt, std::nullopt}, 0.5},
                          Case{SipsBalance{0, 100, std::nullopt}, 0.06}, Case{SipsBalance{3, 100, std::nullopt}, 0.06},
                          Case{SipsBalance{42, 100, std::nullopt}, 0.42}, Case{SipsBalance{250, 100, std::nullopt}, 1},
                          Case{SipsBalance{5, 0, std::nullopt}, 0.5}, Case{SipsBalance{0, 0, std::nullopt}, 0.06}}) {
        EXPECT_DOUBLE_EQ(homeBottleFillLevel(c.balance), c.level);
    }
}

} // namespace vosk::testing
