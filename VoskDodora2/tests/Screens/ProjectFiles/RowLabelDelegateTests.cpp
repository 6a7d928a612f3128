#include "Screens/ProjectFiles/RowLabelDelegate.h"

#include "Screens/ProjectFiles/FilesList.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::row_label_delegate_tests {
namespace {

using testing::PinnedFont;

// A long list of rows of two shapes whose labels are counted as they are made.
struct CountedList {
    static constexpr int rows = 5000;

    CountedList()
    {
        for (int row = 0; row < rows; ++row) {
            auto* item = new QStandardItem(QStringLiteral("entry %1").arg(row));
            item->setData(item->text(), RowLabelDelegate::idRole);
            item->setData(row % 2 ? QStringLiteral("tall") : QStringLiteral("short"), RowLabelDelegate::shapeRole);
            model.appendRow(item);
        }
        list = std::make_unique<FilesList>(&model, new RowLabelDelegate([this](const QModelIndex& index) {
            ++made;
            auto label = std::make_unique<QLabel>(index.data().toString());
            label->setFixedHeight(index.row() % 2 ? 40 : 20);
            return std::unique_ptr<QWidget>(std::move(label));
        }));
        list->resize(300, 400);
        list->show();
    }

    QStandardItemModel model;
    int made = 0;
    std::unique_ptr<FilesList> list;
};

TEST(RowLabelDelegate, MeasuresEachShapeOnceAndMakesLabelsOnlyForRowsOnScreen)
{
    PinnedFont font;
    CountedList counted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(counted.list.get()));
    counted.list->grab();
    // Two shapes measured, then the rows of one screen painted.
    EXPECT_LT(counted.made, 60);
    EXPECT_EQ(counted.list->visualRect(counted.model.index(1, 0)).height(), 40);
    EXPECT_EQ(counted.list->visualRect(counted.model.index(2, 0)).height(), 20);
    EXPECT_EQ(counted.list->visualRect(counted.model.index(CountedList::rows - 1, 0)).height(), 40);

    const int beforeScrolling = counted.made;
    counted.list->scrollToBottom();
    counted.list->grab();
    EXPECT_LT(counted.made - beforeScrolling, 60);
    EXPECT_LE(counted.list->rowDelegate()->keptLabelCount(), RowLabelDelegate::cachedLabels);
}

} // namespace
} // namespace vosk::row_label_delegate_tests
