#include "Screens/Transcript/CompactionRow.h"

#include "Support/PinnedFont.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QGraphicsEffect>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(CompactionRow, ATapAnywhereOnTheHeaderOpensAndClosesTheSummary)
{
    PinnedFont font;
    QWidget window;
    window.resize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* row = new CompactionRow(QStringLiteral("We **renamed** the app and kept the icons."), &window);
    layout->addWidget(row);
    layout->addStretch(1);
    window.show();

    QAbstractButton* header = row->header();
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->summaryText(), nullptr) << "only the header shows";
    EXPECT_EQ(header->accessibleName(), "Context compacted");
    EXPECT_EQ(header->accessibleDescription(), "Shows the summary the agent continues from");
    EXPECT_EQ(header->y(), CompactionRow::verticalPadding);
    EXPECT_EQ(header->width(), row->width()) << "the header takes the whole line";
    const QPoint headerPlace = header->mapTo(&window, QPoint(0, 0));

    // In the gap between the title and the chevron.
    const QPoint gap(header->width() - 40, header->height() / 2);
    QTest::mouseClick(header, Qt::LeftButton, {}, gap);
    ASSERT_TRUE(row->isExpanded());
    EXPECT_EQ(header->accessibleDescription(), "Hides the summary");
    ASSERT_NE(row->summaryText(), nullptr);
    EXPECT_EQ(row->summaryText()->content(), "We **renamed** the app and kept the icons.");
    EXPECT_TRUE(row->summaryText()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return row->chevronAngle() == 90 && row->summaryText()->parentWidget()->graphicsEffect() == nullptr; }, 60'000))
        << "the chevron turns down as the summary fades in";
    QApplication::processEvents();
    EXPECT_EQ(header->mapTo(&window, QPoint(0, 0)), headerPlace) << "the header stays in place";
    const QPoint summaryPlace = row->summaryText()->mapTo(row, QPoint(0, 0));
    EXPECT_EQ(summaryPlace.x(), 2);
    EXPECT_EQ(summaryPlace.y(), header->geometry().bottom() + 1 + CompactionRow::spacing);


    QPointer<QWidget> leaving = row->summaryText()->parentWidget();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(2, header->height() / 2));
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->summaryText(), nullptr);
    EXPECT_FALSE(leaving.isNull()) << "the summary fades out first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->chevronAngle() == 0 && leaving.isNull(); }, 60'000));
    EXPECT_EQ(header->mapTo(&window, QPoint(0, 0)), headerPlace);
}

} // namespace vosk::testing
