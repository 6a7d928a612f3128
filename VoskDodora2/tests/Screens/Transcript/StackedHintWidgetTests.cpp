/*
 * Checks that the column's size hint joins the text's own hint width with the height the text has
 * as shown, and that asking for it leaves the text's layout alone. Without a layout the hint is a
 * plain QWidget's.
 */
#include "Screens/Transcript/StackedHintWidget.h"

#include "Screens/Transcript/SelectableMarkdownText.h"

#include "Support/PinnedFont.h"

#include <QApplication>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace vosk::testing {
namespace {

TEST(StackedHintWidgetTests, TheHintStacksThePartsHintsWithoutLayingTheTextOutAtTheHintsWidth)
{
    PinnedFont pinned;
    StackedHintWidget column;
    auto* layout = new QVBoxLayout(&column);
    // The four margins differ, so a side swapped or left out shows in the sum: the width gains 3 +
    // 7, the height 5 + 4 + 30 + 11 = 50.
    layout->setContentsMargins(3, 5, 7, 11);
    layout->setSpacing(4);
    auto* text = new SelectableMarkdownText(&column);
    auto* fixed = new QWidget(&column);
    fixed->setFixedHeight(30);
    layout->addWidget(text);
    layout->addWidget(fixed);
    column.resize(260, 600);
    column.show();
    text->setContent(QStringLiteral("A paragraph long enough to wrap at a narrow width of the column, ").repeated(6));
    // The layout must first give the text its 260 - 3 - 7 = 250 pixels, or the height read next
    // would belong to another width.
    QApplication::processEvents();
    const int shownHeight = int(std::ceil(text->markdownDocument()->size().height()));
    ASSERT_GT(text->sizeHint().width(), text->width());
    // A plain widget would give the height its layout needs at the hint's width.
    ASSERT_NE(column.layout()->heightForWidth(column.sizeHint().width()), 5 + shownHeight + 4 + 30 + 11);

    EXPECT_EQ(column.sizeHint(), QSize(3 + text->sizeHint().width() + 7, 5 + shownHeight + 4 + 30 + 11));
    // The text stays laid out at the width it is shown at.
    EXPECT_EQ(text->markdownDocument()->textWidth(), text->viewport()->width());
}

TEST(StackedHintWidgetTests, WithoutALayoutTheHintIsAPlainWidgets)
{
    StackedHintWidget alone;
    EXPECT_EQ(alone.sizeHint(), QWidget().sizeHint());
}

} // namespace
} // namespace vosk::testing
