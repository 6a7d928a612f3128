/*
 * Checks when an annotation holds ink and when writing strokes counts as a change. Ink is judged
 * by the points, so strokes without points leave the annotation empty of it. Strokes compare by id
 * as well as by points, and the helper gives each one a fresh id. A test that writes the same
 * stroke twice therefore has to keep the value: one built again from the same points would differ
 * and notify.
 */
#include "Core/Browser/BrowserAnnotation.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk {
namespace {

SimulatorAnnotationStroke stroke(QList<QPointF> points)
{
    return {QUuid::createUuid(), std::move(points)};
}

TEST(BrowserAnnotationTest, HasInkOnlyWhenAStrokeHasAPoint)
{
    struct Case {
        const char* name;
        QList<SimulatorAnnotationStroke> strokes;
        bool hasInk;
    };
    const QList<Case> cases{
        {"no strokes", {}, false},
        {"one empty stroke", {stroke({})}, false},
        {"a tap", {stroke({QPointF(0.5, 0.5)})}, true},
        {"an empty stroke beside a line", {stroke({}), stroke({QPointF(0, 0), QPointF(1, 1)})}, true},
    };
    for (const Case& testCase : cases) {
        BrowserAnnotation annotation;
        annotation.setStrokes(testCase.strokes);
        EXPECT_EQ(annotation.hasInk(), testCase.hasInk) << testCase.name;
    }
}

TEST(BrowserAnnotationTest, WritingEqualStrokesNotifiesNothing)
{
    BrowserAnnotation annotation;
    QSignalSpy changes(&annotation, &BrowserAnnotation::strokesChanged);
    annotation.setStrokes({});
    EXPECT_EQ(changes.count(), 0) << "clearing an empty store";

    const SimulatorAnnotationStroke line = stroke({QPointF(0.1, 0.2), QPointF(0.3, 0.4)});
    annotation.setStrokes({line});
    EXPECT_EQ(changes.count(), 1);
    annotation.setStrokes({line});
    EXPECT_EQ(changes.count(), 1) << "the same strokes again";

    // A copy keeps the id, so the added point is the only difference.
    SimulatorAnnotationStroke longer = line;
    longer.points.append(QPointF(0.5, 0.6));
    annotation.setStrokes({longer});
    EXPECT_EQ(changes.count(), 2) << "a point more";
    // Here the points stay and only the id changes, which shows that the id takes part in the
    // comparison.
    SimulatorAnnotationStroke renamed = longer;
    renamed.id = QUuid::createUuid();
    annotation.setStrokes({renamed});
    EXPECT_EQ(changes.count(), 3) << "the same points under another id";
    EXPECT_EQ(annotation.strokes(), QList<SimulatorAnnotationStroke>{renamed});
}

} // namespace
} // namespace vosk
