/*
 * Checks a GrowingTextField that wraps its text and grows up to a maximum number of lines, here 3,
 * and that keeps line breaks out of its text. The fixture fixes both the font and the width, since
 * wrapping depends on the two together.
 */
#include "Views/Controls/GrowingTextField.h"

#include "Support/PinnedFont.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Member order matters. The font is pinned before any widget is built, and the field, a child of
// the window, is destroyed before it; otherwise the window would try to delete a member.
class GrowingTextFieldTest : public ::testing::Test {
protected:
    GrowingTextFieldTest()
    {
        window.resize(240, 300);
        field.move(0, 0);
        field.setFixedWidth(240);
        window.show();
    }

    PinnedFont font;
    QWidget window;
    GrowingTextField field{3, &window};
};

} // namespace

TEST_F(GrowingTextFieldTest, GrowsFromOneLineUpToThreeAndNoFurther)
{
    const struct {
        const char* text;
        int lines;
    } cases[] = {
        {"", 1},
        {"Stone log", 1},
        {"Weigh every cart of stone that leaves the quarry", 2},
        {"Weigh every cart of stone that leaves the quarry and write down who drove it away", 3},
        {"Weigh every cart of stone that leaves the quarry, write down who drove it away, where it went and "
         "what it was sold for at the market in town",
         3},
    };
    for (const auto& row : cases) {
        field.setText(QString::fromUtf8(row.text));
        // lineCount may go past the limit for the longest text, so it is capped here; the height
        // below must stop at three lines by itself.
        EXPECT_EQ(std::min(field.lineCount(), 3), row.lines) << row.text;
        EXPECT_EQ(field.height(), field.heightForLines(row.lines)) << row.text;
    }
    // Guards the table: if heightForLines gave the same value for every count, the height checks
    // above would pass without any growth.
    EXPECT_GT(field.heightForLines(3), field.heightForLines(1) * 2);
}

TEST_F(GrowingTextFieldTest, ReturnSubmitsAndPastedLineBreaksBecomeSpaces)
{
    QSignalSpy submitted(&field, &GrowingTextField::returnPressed);
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("Quarry"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(field.text(), QStringLiteral("Quarry"));

    // Holds both kinds of line break. The two characters of \r\n must become one space, not two.
    QApplication::clipboard()->setText(QStringLiteral(" map\nof the\r\npits"));
    field.paste();
    EXPECT_EQ(field.text(), QStringLiteral("Quarry map of the pits"));
    // Text set from code follows the same rule as pasted text.
    field.setText(QStringLiteral("two\nlines"));
    EXPECT_EQ(field.text(), QStringLiteral("two lines"));
}

} // namespace vosk::testing
