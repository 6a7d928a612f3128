#include "Screens/Transcript/ColumnWidth.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

constexpr auto regularClass = HorizontalSizeClass::regular;
constexpr auto compactClass = HorizontalSizeClass::compact;

TEST(ColumnWidthTest, RegularFromAWindow700Wide)
{
    const struct {
        int width;
        HorizontalSizeClass sizeClass;
    } cases[] = {{0, compactClass}, {699, compactClass}, {700, regularClass}, {1082, regularClass}};
    for (const auto& c : cases)
        EXPECT_EQ(horizontalSizeClassFor(c.width), c.sizeClass) << c.width;
}

TEST(ColumnWidthTest, ChatColumnIsAtMost760AndCentredWhenRegular)
{
    const struct {
        QRect offered;
        HorizontalSizeClass sizeClass;
        QRect column;
    } cases[] = {
        {{0, 0, 1400, 900}, regularClass, {320, 0, 760, 900}},
        {{100, 20, 1000, 500}, regularClass, {220, 20, 760, 500}},
        {{0, 0, 760, 500}, regularClass, {0, 0, 760, 500}},
        {{0, 0, 700, 500}, regularClass, {0, 0, 700, 500}},
        {{0, 0, 1400, 900}, compactClass, {0, 0, 1400, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chatColumnFrame(c.offered, c.sizeClass), c.column) << c.offered.width();
}

TEST(ColumnWidthTest, ScrollMarginKeepsTheContentAtTheReadableWidth)
{
    const struct {
        int measured;
        HorizontalSizeClass sizeClass;
        int margin;
    } cases[] = {{1000, regularClass, 120}, {700, regularClass, 0}, {0, regularClass, 0}, {1000, compactClass, 0}, {761, regularClass, 0},
                 {1400, regularClass, 320}};
    for (const auto& c : cases)
        EXPECT_EQ(scrollColumnMargin(c.measured, c.sizeClass), c.margin) << c.measured;
}

TEST(ColumnWidthTest, ChatColumnWidgetPlacesItsContent)
{
    auto* content = new QWidget;
    ChatColumnWidth column(content);
    column.resize(1400, 600);
    column.show();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 1400, 600));
    column.setSizeClass(regularClass);
    EXPECT_EQ(content->geometry(), QRect(320, 0, 760, 600));
    column.resize(900, 600);
    EXPECT_EQ(content->geometry(), QRect(70, 0, 760, 600));
    column.setSizeClass(compactClass);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 900, 600));
}

// The scroll bar stays at the area's edge; the content's own margins narrow it.
TEST(ColumnWidthTest, ScrollAreaContentGetsSideMarginsWhileRegular)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* line = new QWidget;
    layout->addWidget(line);
    area.setWidget(content);
    auto* width = new ScrollColumnWidth(&area);
    EXPECT_EQ(width->margin(), 0);

    width->setSizeClass(regularClass);
    area.resize(1000, 400);
    area.show();
    EXPECT_EQ(width->measuredWidth(), 1000);
    EXPECT_EQ(content->contentsMargins(), QMargins(120, 0, 120, 0));
    layout->activate();
    EXPECT_EQ(line->width(), content->width() - 240);

    area.resize(700, 400);
    EXPECT_EQ(content->contentsMargins().left(), 0);

    area.resize(1000, 400);
    width->setSizeClass(compactClass);
    EXPECT_EQ(content->contentsMargins(), QMargins());
    // Not measured while compactClass.
    area.resize(1200, 400);
    EXPECT_EQ(width->measuredWidth(), 1000);
}

} // namespace
} // namespace vosk::testing
