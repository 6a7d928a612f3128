/*
 * Scrolls a column of rows and checks two answers about visibility. The static showsAnyOf is right
 * as soon as the scroll bar has moved, while isOnScreen and the changed signal of a
 * ViewportPresence may follow later, so those are waited for.
 */
#include "Screens/ToolViews/ViewportPresence.h"

#include "RunTask.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::viewport_presence_tests {
namespace {

// A scroll area 200 high over a column of three 150-high rows.
struct ScrolledColumn {
    ScrolledColumn()
    {
        area.resize(300, 200);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself.
        for (QWidget*& row : rows) {
            row = new QWidget;
            row->setFixedHeight(150);
            column->addWidget(row);
        }
        area.setWidget(content);
        area.setWidgetResizable(true);
        // Without a frame the viewport has the full height of 200, which the offsets in the test
        // count on.
        area.setFrameShape(QFrame::NoFrame);
        area.show();
    }

    QScrollArea area;
    QWidget* rows[3] = {};
};

} // namespace

TEST(ViewportPresence, ARowCountsAsOnScreenWhileAnyOfItShowsInTheViewport)
{
    ScrolledColumn scrolled;
    ViewportPresence last(scrolled.rows[2]);
    std::vector<bool> heard;
    QObject::connect(&last, &ViewportPresence::changed, [&heard](bool isOnScreen) { heard.push_back(isOnScreen); });

    struct Case {
        int offset;
        bool first;
        bool second;
        bool last;
    };
    // The rows cover 0 to 150, 150 to 300 and 300 to 450. Offset 250 shows 250 to 450, so the
    // first row is out. Offset 100 shows 100 to 300 and ends where the last row begins: touching
    // the edge does not count.
    for (const Case& test : {Case{0, true, true, false}, Case{250, false, true, true}, Case{100, true, true, false},
                             Case{0, true, true, false}}) {
        scrolled.area.verticalScrollBar()->setValue(test.offset);
        EXPECT_EQ(ViewportPresence::showsAnyOf(*scrolled.rows[0]), test.first) << test.offset;
        EXPECT_EQ(ViewportPresence::showsAnyOf(*scrolled.rows[1]), test.second) << test.offset;
        EXPECT_EQ(ViewportPresence::showsAnyOf(*scrolled.rows[2]), test.last) << test.offset;
        // Waiting at every step keeps two scrolls from melting into one change.
        ASSERT_TRUE(testsupport::waitUntil([&] { return last.isOnScreen() == test.last; })) << test.offset;
    }
    // The last row starts off screen, comes in at 250 and leaves at 100. The first and the final
    // step change nothing for it and so send no signal.
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "once per change";

    scrolled.area.verticalScrollBar()->setValue(250);
    ASSERT_TRUE(testsupport::waitUntil([&] { return last.isOnScreen(); }));
    scrolled.area.hide();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !last.isOnScreen(); })) << "hidden with its window";
}

} // namespace vosk::testing::viewport_presence_tests
