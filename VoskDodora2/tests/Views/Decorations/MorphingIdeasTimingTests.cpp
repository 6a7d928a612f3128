/*
 * Checks the arithmetic behind the morphing decoration: which frame belongs to an elapsed time,
 * how scale, blur and opacity follow from it, and how long the picture stays still. These
 * functions take plain numbers and need no widget or clock. The remaining tests check the list of
 * ideas and the tags of their glyphs, and probe single points of the drawn shapes to see what is
 * filled and what is cut out.
 */
#include "Views/Decorations/MorphingIdea.h"
#include "Views/Decorations/MorphingIdeaShapes.h"
#include "Views/Decorations/MorphingIdeasTiming.h"

#include <gtest/gtest.h>

namespace Timing = vosk::MorphingIdeasTiming;
using vosk::MorphingIdea;

TEST(MorphingIdeasTiming, HoldsEachIdeaThenMorphsIntoTheNextAndSwitchesTheCaptionHalfway)
{
    struct Case {
        double elapsed;
        int outgoing;
        int incoming;
        double progress;
        int caption;
    };
    // Each idea takes 2.4 s, 1.4 held and 1 morphing, and ten make 24 s. The progress eases as
    // t²(3 - 2t): 1.65 s is t = 0.25 and gives 0.15625. At 23.5 s idea 9 is 1.9 s into its span,
    // so progress is 0.5 and the caption is already that of idea 0. The last row adds ten thousand
    // whole rounds to 4.3 s, to show that a long run keeps its place.
    const Case cases[] = {
        {-3.0, 0, 1, 0, 0}, // before creation: as at creation
        {0.0, 0, 1, 0, 0},
        {1.4, 0, 1, 0, 0},
        {1.65, 0, 1, 0.15625, 0},
        {1.899, 0, 1, 0.498500002, 0},
        {1.9, 0, 1, 0.5, 1},
        {2.15, 0, 1, 0.84375, 1},
        {2.3999, 0, 1, 0.99999997, 1},
        {2.4, 1, 2, 0, 1},
        {3.5, 1, 2, 0, 1},
        {22.0, 9, 0, 0, 9},
        {23.0, 9, 0, 0, 9},
        {23.5, 9, 0, 0.5, 0},
        {24.0, 0, 1, 0, 0}, // the sequence repeats every 24 seconds
        {24.0 + 1.9, 0, 1, 0.5, 1},
        {240.0 * 1000 + 4.3, 1, 2, 0.5, 2},
    };
    for (const Case& c : cases) {
        const Timing::Frame frame = Timing::frameAt(c.elapsed);
        EXPECT_EQ(frame.outgoing, c.outgoing) << c.elapsed;
        EXPECT_EQ(frame.incoming, c.incoming) << c.elapsed;
        EXPECT_NEAR(frame.progress, c.progress, 1e-6) << c.elapsed;
        EXPECT_EQ(frame.caption, c.caption) << c.elapsed;
    }
    // The caption of a frame is an index into the list of ideas, so the two must keep the same
    // order.
    EXPECT_EQ(MorphingIdea::all().at(std::size_t(Timing::frameAt(1.9).caption)).caption,
              QStringLiteral("Create and preview web pages"));
}

TEST(MorphingIdeasTiming, AStillFrameShowsTheOutgoingIdeaWithItsCaption)
{
    struct Case {
        double seconds;
        int idea;
    };
    // Holding, mid-morph past the caption's change, and after the tenth idea
    // wrapped round to the first.
    for (const Case& still : {Case{0.5, 0}, Case{2.2, 0}, Case{7.0, 2}, Case{9.7, 4}, Case{23.9, 9}, Case{24.5, 0}}) {
        const Timing::Frame frame = Timing::stillFrameAt(still.seconds);
        EXPECT_EQ(frame.outgoing, still.idea) << still.seconds;
        EXPECT_EQ(frame.incoming, (still.idea + 1) % Timing::ideaCount) << still.seconds;
        EXPECT_EQ(frame.caption, still.idea) << still.seconds;
        EXPECT_EQ(frame.progress, 0) << still.seconds;
    }
}

TEST(MorphingIdeasTiming, FitsTheDesignAreaWithoutEnlargingAndBlursMostAtTheMiddleOfAMorph)
{
    // The smaller of width / 231 and height / 143 decides, and it is capped at 1. Either side
    // alone can halve the drawing, and an empty view gives 0.
    EXPECT_DOUBLE_EQ(Timing::fitFactor({115.5, 143}), 0.5);
    EXPECT_DOUBLE_EQ(Timing::fitFactor({231, 71.5}), 0.5);
    EXPECT_DOUBLE_EQ(Timing::fitFactor({231, 143}), 1);
    EXPECT_DOUBLE_EQ(Timing::fitFactor({900, 600}), 1);
    EXPECT_DOUBLE_EQ(Timing::fitFactor({0, 0}), 0);

    EXPECT_DOUBLE_EQ(Timing::blurRadius(0.5, 0.5), 4.5);
    EXPECT_DOUBLE_EQ(Timing::blurRadius(1, 0.5), 9);
    EXPECT_DOUBLE_EQ(Timing::blurRadius(1, 0), 0);
    // At the end of a morph the blur only has to be negligible, whereas at the start it must be
    // exactly zero.
    EXPECT_LT(Timing::blurRadius(1, 1), 0.01) << "no blur once the morph is done";

    // Both ideas fully drawn at the middle; each alone at its end.
    EXPECT_EQ(Timing::outgoingOpacity(0.5), 1);
    EXPECT_EQ(Timing::incomingOpacity(0.5), 1);
    EXPECT_EQ(Timing::outgoingOpacity(0), 1);
    EXPECT_EQ(Timing::incomingOpacity(0), 0);
    // The incoming idea fades in over the first half: 0.25 gives half opacity and 0.5 already all
    // of it.
    EXPECT_DOUBLE_EQ(Timing::incomingOpacity(0.25), 0.5);
    EXPECT_EQ(Timing::outgoingOpacity(1), 0);
}

TEST(MorphingIdeasTiming, TheCaptionRollsOnlyAfterAChangeAndSettles)
{
    // Before the first change at 1.9 s there is no roll at all, which is an empty value and not a
    // roll of 0; 0 means that one has just begun.
    EXPECT_FALSE(Timing::captionRollAt(0));
    EXPECT_FALSE(Timing::captionRollAt(1.89));
    EXPECT_EQ(Timing::captionRollAt(1.9), 0.0);
    const double halfASecondLater = *Timing::captionRollAt(2.4);
    EXPECT_GT(halfASecondLater, 0.95);
    EXPECT_LT(halfASecondLater, 1);
    // Exactly 1, not merely close to it as half a second after the change: the still phase can
    // begin only once the roll has ended.
    EXPECT_EQ(Timing::captionRollAt(3.5), 1.0) << "settled before the next change";
    EXPECT_EQ(Timing::captionRollAt(4.3), 0.0) << "the next change";
}

TEST(MorphingIdeasTiming, StandsStillOnlyWhileAnIdeaHoldsWithItsCaptionSettled)
{
    struct Case {
        double elapsed;
        std::optional<double> stillUntil;
    };
    // The answer is the moment the stillness ends, or nothing while something moves. At 2.45 s the
    // picture rests, but the caption has been rolling for just 0.55 s. At 3.5 s both rest, until
    // 2.4 + 1.4 = 3.8 s.
    const Case cases[] = {
        {0, 1.4},      // the first idea, before any caption rolled
        {1.39, 1.4},   // just before its morph
        {1.4, std::nullopt},  // the morph begins
        {2.0, std::nullopt},  // mid-morph, the caption rolling
        {2.45, std::nullopt}, // the next idea holds, but its caption still rolls
        {3.5, 3.8},    // the caption settled: still until the next morph
        {-3, 1.4},     // before the start counts as the start
    };
    for (const Case& item : cases) {
        const std::optional<double> still = Timing::stillUntil(item.elapsed);
        // Stops the test on a mismatch, so that the expected value is known to exist when it is
        // read below.
        ASSERT_EQ(still.has_value(), item.stillUntil.has_value()) << item.elapsed;
        if (still) {
            EXPECT_NEAR(*still, *item.stillUntil, 1e-9) << item.elapsed;
        }
    }
}

TEST(MorphingIdea, TenIdeasAndTheTagsOfTheirPreparedGlyphs)
{
    const std::vector<MorphingIdea>& ideas = MorphingIdea::all();
    ASSERT_EQ(ideas.size(), std::size_t(Timing::ideaCount));
    EXPECT_EQ(ideas.front().caption, QStringLiteral("Deep GitHub integration with support for local git"));
    EXPECT_EQ(ideas.back().caption, QStringLiteral("Create and preview iOS apps in Swift"));
    // The tags fit ten times the idea plus the part: 11 is part 1 of idea 1, and 31 part 1 of idea
    // 3. Ideas 4 to 6 have none in this list; the first part of idea 5 is drawn from a shape.
    EXPECT_EQ(MorphingIdea::symbolTags(), (std::vector<int>{0, 10, 11, 20, 21, 30, 31, 70, 80, 90}));
    EXPECT_EQ(MorphingIdea::partOfTag(11).words, QStringLiteral("HTML"));
    EXPECT_EQ(MorphingIdea::partOfTag(31).symbol, QStringLiteral("cursorarrow"));
    EXPECT_EQ(MorphingIdea::partOfTag(31).offset, QPointF(0.4, 0.26));
    EXPECT_TRUE(ideas[5].parts.front().shape);
    // Compares addresses, not contents: each call has to return the same list.
    EXPECT_EQ(&ideas, &MorphingIdea::all()) << "built once";
}

TEST(MorphingIdeaShapes, TheEvenOddFillCutsTheInnerOutlinesOut)
{
    namespace Shapes = vosk::MorphingIdeaShapes;
    struct Case {
        const char* what;
        const QPainterPath& shape;
        QPointF point;
        bool filled;
    };
    // Copied out of the optional, which must hold a path here, and declared before the cases
    // because they refer to it.
    const QPainterPath mark = *Shapes::image(QStringLiteral("github_mark"));
    const Case cases[] = {
        {"upper-left half", Shapes::twoHalvesEmblem(), {7.5, 2.5}, true},
        {"upper-left eye", Shapes::twoHalvesEmblem(), {7.5, 3.5}, false},
        {"lower-right half", Shapes::twoHalvesEmblem(), {8.5, 13.5}, true},
        {"lower-right eye", Shapes::twoHalvesEmblem(), {8.5, 12.5}, false},
        {"gap at the centre", Shapes::twoHalvesEmblem(), {8, 8}, false},
        {"gap beside the band", Shapes::twoHalvesEmblem(), {11.4, 6}, false},
        {"hexagon near its top", Shapes::letteredHexagon(), {8, 1.5}, true},
        {"outside the hexagon", Shapes::letteredHexagon(), {1, 1}, false},
        {"plate of the markdown mark", Shapes::markdownMark(), {1, 8}, true},
        {"above the plate", Shapes::markdownMark(), {8, 2.5}, false},
        {"inside the M", Shapes::markdownMark(), {40.0 / 13, 100.0 / 13}, false},
        {"inside the arrow", Shapes::markdownMark(), {155.0 / 13, 90.0 / 13}, false},
        {"plate of the code-hosting mark", mark, {2, 8}, true},
        {"a commit cut out of it", mark, {6, 4.2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape.contains(c.point), c.filled) << c.what;

    // The letters sit centred in the hexagon and are cut out of it.
    const QPainterPath& hexagon = Shapes::letteredHexagon();
    // The bare outline of the hexagon, centred on (8, 8), as the reference for what the letters
    // take away.
    QPainterPath plain;
    plain.addPolygon(QPolygonF({{8, 0.2}, {14.755, 4.1}, {14.755, 11.9}, {8, 15.8}, {1.245, 11.9}, {1.245, 4.1}}));
    int cut = 0;
    // Samples every 0.1 in a box around the centre and counts the points inside the outline but
    // not inside the lettered shape. Each stands for 0.01 square units, so more than 300 means an
    // area of about 3 is cut out.
    for (double y = 5; y <= 11; y += 0.1)
        for (double x = 3; x <= 13; x += 0.1)
            cut += plain.contains(QPointF(x, y)) && !hexagon.contains(QPointF(x, y));
    EXPECT_GT(cut, 300) << "letters cut out";
    // An unknown name gives an empty value, so callers have to test the result before using it.
    EXPECT_FALSE(Shapes::image(QStringLiteral("no_such_image")));
}
