/*
 * Shows hidden rows in a column, with and without a TranscriptLayoutBatch around the change, and
 * counts how many layout passes result. Column builds the rows and zeroes the counter kept by
 * CountingColumn, so a test starts from a settled layout. Batches live in inner scopes, because
 * the pass is expected when the batch is destroyed. The order inside such a scope matters: make
 * the batch, call hold(), then change the rows.
 */
#include "Screens/ChatView/TranscriptLayoutBatch.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vosk::testing {
namespace {

// A column layout that counts its passes.
class CountingColumn final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    void setGeometry(const QRect& rect) override
    {
        ++passes;
        QVBoxLayout::setGeometry(rect);
    }

    int passes = 0;
};

// A shown column with rows still hidden in its layout, as rows are before
// they are shown anew.
struct Column {
    explicit Column(int rowCount)
        : widget(std::make_unique<QWidget>())
        , layout(new CountingColumn(widget.get()))
    {
        widget->resize(300, 600);
        widget->show();
        for (int index = 0; index < rowCount; ++index) {
            auto* row = new QWidget(widget.get());
            row->setFixedHeight(20);
            row->hide();
            layout->addWidget(row);
            rows.push_back(row);
        }
        // Runs the pass that adding the rows asked for, so that after the reset below the counter
        // holds only what a test causes.
        layout->activate();
        layout->passes = 0;
    }

    void showRows()
    {
        for (QWidget* row : rows)
            row->show();
    }

    std::unique_ptr<QWidget> widget;
    CountingColumn* layout;
    std::vector<QWidget*> rows;
};

TEST(TranscriptLayoutBatchTests, RowsShownInABatchAreLaidOutInOnePassWhenItEnds)
{
    Column unbatched(5);
    unbatched.showRows();
    EXPECT_GE(unbatched.layout->passes, 5) << "each show lays the column out again";

    Column column(5);
    {
        TranscriptLayoutBatch batch(column.layout);
        batch.hold();
        column.showRows();
        EXPECT_EQ(column.layout->passes, 0);
    }
    EXPECT_EQ(column.layout->passes, 1);
    EXPECT_TRUE(column.layout->isEnabled());
    // bottom() is y plus height minus one: a 20-pixel row at y 0 ends at 19, and the next must
    // start at 20 or later.
    for (std::size_t index = 1; index < column.rows.size(); ++index)
        EXPECT_GT(column.rows[index]->y(), column.rows[index - 1]->geometry().bottom()) << "row " << index;
}

TEST(TranscriptLayoutBatchTests, ABatchNotAskedToHoldOrInsideAnotherLeavesThePassToItsUsualPlace)
{
    Column column(3);
    {
        TranscriptLayoutBatch idle(column.layout);
    }
    EXPECT_EQ(column.layout->passes, 0) << "nothing changed, nothing laid out";

    {
        TranscriptLayoutBatch outer(column.layout);
        outer.hold();
        {
            TranscriptLayoutBatch inner(column.layout);
            inner.hold();
            column.showRows();
        }
        // The inner batch has ended here, yet the outer one still holds, so the pass is still to
        // come.
        EXPECT_EQ(column.layout->passes, 0);
    }
    EXPECT_EQ(column.layout->passes, 1);
}

TEST(TranscriptLayoutBatchTests, ARowDeletedWhileTheBatchHoldsIsNotLaidOut)
{
    Column column(4);
    {
        TranscriptLayoutBatch batch(column.layout);
        batch.hold();
        column.showRows();
        delete column.rows[1];
    }
    EXPECT_EQ(column.layout->count(), 3);
    // The pointer in rows[1] is dangling after the delete, so only its neighbours may be compared.
    EXPECT_GT(column.rows[2]->y(), column.rows[0]->geometry().bottom());
}

} // namespace
} // namespace vosk::testing
