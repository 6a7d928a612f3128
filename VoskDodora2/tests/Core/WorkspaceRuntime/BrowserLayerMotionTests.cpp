/*
 * Checks that BrowserLayerMotion starts at offset 0 and emits offsetChanged, carrying the new
 * value, only when setOffset really changes it.
 */
#include "Core/WorkspaceRuntime/BrowserLayerMotion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::browser_layer_motion_tests {
namespace {

TEST(BrowserLayerMotion, OnlyAChangedOffsetIsAnnounced)
{
    BrowserLayerMotion motion;
    QSignalSpy changes(&motion, &BrowserLayerMotion::offsetChanged);
    EXPECT_EQ(motion.offset(), 0);
    motion.setOffset(0);
    EXPECT_EQ(changes.count(), 0);
    motion.setOffset(120.5);
    motion.setOffset(120.5);
    motion.setOffset(3);
    // ASSERT stops the test here on a wrong count, because the next line reads the first recorded
    // signal.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toDouble(), 120.5);
    EXPECT_EQ(motion.offset(), 3);
}

} // namespace
} // namespace vosk::browser_layer_motion_tests
