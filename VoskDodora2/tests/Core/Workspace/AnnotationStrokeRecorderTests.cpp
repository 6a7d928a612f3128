/*
 * Feeds drag positions in a room of 200 by 100 to the recorder and checks the strokes it returns.
 * The caller holds the list of strokes and passes it in with each change, while the recorder
 * remembers the id of the stroke being drawn. Ending the drag clears that id, which is what
 * separates one stroke from the next.
 */
#include "Core/Workspace/AnnotationStrokeRecorder.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

const QSizeF room(200, 100);

TEST(AnnotationStrokeRecorderTest, TheFirstChangeStartsAStrokeAndTheEndClearsIt)
{
    AnnotationStrokeRecorder recorder;
    // Points are stored as fractions of the room: 50 / 200 and 25 / 100 both give 0.25.
    const auto strokes = recorder.dragChanged({}, QPointF(50, 25), room);
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(strokes[0].points, QList<QPointF>{QPointF(0.25, 0.25)});
    ASSERT_TRUE(recorder.currentStrokeID());
    EXPECT_EQ(*recorder.currentStrokeID(), strokes[0].id);

    recorder.dragEnded();
    EXPECT_FALSE(recorder.currentStrokeID());
    const auto next = recorder.dragChanged(strokes, QPointF(10, 10), room);
    ASSERT_EQ(next.size(), 2) << "a new drag draws a new stroke";
    EXPECT_NE(next[1].id, next[0].id);
}

TEST(AnnotationStrokeRecorderTest, PointsCloserThanTheStepAreLeftOut)
{
    // The step is measured in fractions: 0.000006 is a step of about 0.00245.
    struct Case {
        const char* name;
        QPointF second;
        bool added;
    };
    // The squared distance is what is held against 0.000006. A move of 0.4 across is 0.4 / 200 =
    // 0.002, squared 0.000004, and 0.1 down adds 0.000001, still too little. A move of 0.5 across
    // gives 0.00000625 and is kept.
    const QList<Case> cases{
        {"the same point", QPointF(100, 50), false},
        {"0.002 across", QPointF(100.4, 50), false},
        {"0.002 across, 0.001 down", QPointF(100.4, 50.1), false},
        {"0.0025 across", QPointF(100.5, 50), true},
        {"0.003 down", QPointF(100, 50.3), true},
    };
    for (const Case& testCase : cases) {
        AnnotationStrokeRecorder recorder;
        auto strokes = recorder.dragChanged({}, QPointF(100, 50), room);
        strokes = recorder.dragChanged(strokes, testCase.second, room);
        ASSERT_EQ(strokes.size(), 1) << testCase.name;
        EXPECT_EQ(strokes[0].points.size(), testCase.added ? 2 : 1) << testCase.name;
    }
}

TEST(AnnotationStrokeRecorderTest, PointsAreClampedToTheRoom)
{
    AnnotationStrokeRecorder recorder;
    // 150 / 100 would be 1.5 and -20 / 200 would be -0.1, so both are brought back to the edge of
    // 0 to 1.
    auto strokes = recorder.dragChanged({}, QPointF(-20, 150), room);
    strokes = recorder.dragChanged(strokes, QPointF(260, -5), room);
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(strokes[0].points, (QList<QPointF>{QPointF(0, 1), QPointF(1, 0)}));
}

TEST(AnnotationStrokeRecorderTest, NothingIsRecordedWhileTheRoomHasNoSize)
{
    // One side of zero is enough to refuse the point, since its fraction would need a division by
    // zero.
    for (const QSizeF& empty : {QSizeF(0, 100), QSizeF(200, 0), QSizeF(0, 0)}) {
        AnnotationStrokeRecorder recorder;
        EXPECT_TRUE(recorder.dragChanged({}, QPointF(10, 10), empty).isEmpty());
        EXPECT_FALSE(recorder.currentStrokeID());
    }
}

TEST(AnnotationStrokeRecorderTest, AStrokeClearedMidDragMakesTheNextChangeStartANewOne)
{
    AnnotationStrokeRecorder recorder;
    const auto strokes = recorder.dragChanged({}, QPointF(20, 20), room);
    const QUuid first = strokes[0].id;
    // The drag has not ended, so the recorder still holds the first id, but the empty list has no
    // stroke with it. The point must open a new stroke and not be lost.
    const auto afterClearing = recorder.dragChanged({}, QPointF(100, 50), room);
    ASSERT_EQ(afterClearing.size(), 1);
    EXPECT_NE(afterClearing[0].id, first);
    EXPECT_EQ(afterClearing[0].points, QList<QPointF>{QPointF(0.5, 0.5)});
}

} // namespace
} // namespace vosk
