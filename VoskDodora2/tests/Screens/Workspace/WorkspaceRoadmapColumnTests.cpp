/*
 * Shows a roadmap column holding a bare widget as its canvas and checks that the canvas is the
 * root of the titled navigation stack, and that the close button reports to the callback instead
 * of acting alone.
 */
#include "Screens/Workspace/WorkspaceRoadmapColumn.h"

#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QTest>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_roadmap_column_tests {
namespace {

TEST(WorkspaceRoadmapColumn, TheRoadmapFillsAStackTitledRoadmapThatClosesThroughTheHost)
{
    int closeCount = 0;
    auto* canvas = new QWidget;
    WorkspaceRoadmapColumn column(canvas, [&] { ++closeCount; });
    column.resize(400, 700);
    // Needed before the checks below: a child counts as visible only once its window is shown. At
    // 400 by 700, the button must start left of 200 and the canvas be taller than 350.
    column.show();

    EXPECT_EQ(column.stack()->root(), canvas);
    EXPECT_EQ(column.stack()->title(), QStringLiteral("Roadmap"));
    EXPECT_EQ(column.closeButton()->fields().title, QStringLiteral("Close roadmap"));
    EXPECT_EQ(column.closeButton()->fields().systemImage, QStringLiteral("xmark"));
    EXPECT_TRUE(column.closeButton()->isVisible()) << "at the bar's leading end";
    EXPECT_LT(column.closeButton()->mapTo(&column, QPoint(0, 0)).x(), column.width() / 2);
    EXPECT_GT(canvas->height(), column.height() / 2) << "the canvas fills the column";

    column.closeButton()->click();
    EXPECT_EQ(closeCount, 1);
}

} // namespace
} // namespace vosk::workspace_roadmap_column_tests
