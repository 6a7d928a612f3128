#include "Screens/NoltBottle/NoltSloshMotion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(NoltSloshMotionTest, ReleasingAHeldLiquidFillsAtOnceOnlyWhenABottleHasTakenItUp)
{
    struct Case {
        bool configured;
        bool startsEmptyAfterRelease;
        bool started;
        const char* what;
    };
    for (const Case c : {Case{true, false, true, "a bottle shows it: reset and started"},
             Case{false, true, false, "no bottle yet: the first one starts it empty"}}) {
        NoltSloshMotion motion;
        if (c.configured)
            motion.configure();
        QSignalSpy changes(&motion, &NoltSloshMotion::changed);
        motion.setStartsEmpty(true);
        motion.holdEmpty();
        EXPECT_TRUE(motion.isHeldEmpty()) << c.what;
        EXPECT_FALSE(motion.startsEmpty()) << c.what << ": holding replaces starting empty";
        EXPECT_EQ(changes.count(), c.configured ? 1 : 0) << c.what << ": a shown liquid empties at once";

        motion.releaseHeldEmpty();
        EXPECT_FALSE(motion.isHeldEmpty()) << c.what;
        EXPECT_EQ(motion.startsEmpty(), c.startsEmptyAfterRelease) << c.what;
        EXPECT_EQ(motion.isStarted(), c.started) << c.what;
    }
}

TEST(NoltSloshMotionTest, ABottleTakingUpAMotionThatStartsEmptyResetsItOnce)
{
    NoltSloshMotion motion;
    motion.setStartsEmpty(true);
    QSignalSpy changes(&motion, &NoltSloshMotion::changed);
    motion.configure();
    EXPECT_TRUE(motion.isConfigured());
    EXPECT_FALSE(motion.startsEmpty());
    EXPECT_EQ(changes.count(), 1);
    motion.configure();
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace vosk
