/*
 * Checks where ReadMoreText cuts a long text so that "… Read more" fits on the last permitted
 * line, and how the widget opens. The static functions are tested with a monospaced font and
 * widths counted in characters, which makes each cut predictable. The widget tests then compare
 * the shown prefix, the accessible name and the height before and after a click or a font change.
 */
#include "Screens/Roadmap/ReadMoreText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Every character of this font is equally wide, so a case can say how many
// fit on a line.
QFont monospaced(int pixelSize = 10)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    return font;
}

double characterWidth(const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(QLatin1Char('a'));
}

// A width that holds exactly this many characters.
double widthOf(int characters, const QFont& font)
{
    // The spare half character keeps rounding from pushing the last one off the line, yet is too
    // little for one more: 20 gives room for 20.5.
    return (characters + 0.5) * characterWidth(font);
}

struct CutCase {
    const char* name;
    const char* text;
    int lineLimit;
    // Characters a line holds; "… Read more" takes 11 of them.
    int lineCharacters;
    // None when the whole text fits and nothing is cut.
    std::optional<const char*> prefix;
};

class ReadMoreTextCutTest : public ::testing::TestWithParam<CutCase> { };

// Lines of 20 characters leave 9 for text before "… Read more".
INSTANTIATE_TEST_SUITE_P(
    PinnedFont, ReadMoreTextCutTest,
    ::testing::Values(
        CutCase{"ExactlyTheLines", "aaaa bbbb cccc dddd eeee ffff gggg hhhh", 2, 20, std::nullopt},
        CutCase{"OneWordLonger", "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", 2, 20, "aaaa bbbb cccc dddd eeee ffff"},
        CutCase{"AfterTheLastWholeWord", "aaaa bbbb cccc dddd eee fff ggg hhh iii jjj", 2, 20, "aaaa bbbb cccc dddd eee fff"},
        CutCase{"RightAfterASpace", "aaaa bbbb cccc dddd eeeeeeee ffff gggg hhhh", 2, 20, "aaaa bbbb cccc dddd eeeeeeee"},
        CutCase{"InsideAWordWithoutSpaces", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 2, 20,
                "abcdefghijklmnopqrstuvwxyzabc"},
        CutCase{"NothingLeftOnTheLastLine", "aaaa bbbb cccc dddd eeeeeeeeeeee ffff gggg", 2, 20, "aaaa bbbb cccc dddd"},
        CutCase{"OneLine", "aaaa bbbb cccc dddd eeee", 1, 20, "aaaa bbbb"},
        CutCase{"LineBreaksTrimmed", "aaaa bbbb cccc dddd\neeee ffff\ngggg", 2, 20, "aaaa bbbb cccc dddd\neeee ffff"},
        CutCase{"Empty", "", 1, 20, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// In "OneWordLonger" the second line is "eeee ffff", 9 characters, plus 11 for the control: 20. In
// "AfterTheLastWholeWord" the ninth character falls inside "ggg", so the cut moves back to "eee
// fff". A first word too long for the 9 places is dropped with its line, but a text with no space
// at all is cut inside the word, at 20 + 9 = 29 characters.
TEST_P(ReadMoreTextCutTest, CutsSoThePrefixAndTheControlFillTheLastLine)
{
    const CutCase& cut = GetParam();
    const QFont font = monospaced();
    const std::optional<QString> prefix = ReadMoreText::prefixFitting(
        QString::fromUtf8(cut.text), cut.lineLimit, font, ReadMoreText::suffix, widthOf(cut.lineCharacters, font));
    if (!cut.prefix) {
        EXPECT_EQ(prefix, std::nullopt);
        return;
    }
    ASSERT_TRUE(prefix.has_value());
    EXPECT_EQ(*prefix, QString::fromUtf8(*cut.prefix));
}

TEST(ReadMoreTextTest, ShowsTheWholeTextWhileExpandedOrBeforeItsFirstLayout)
{
    const QFont font = monospaced();
    const QString text = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii");
    // A width of 0 stands for a view not yet laid out; cutting against it would make no sense, so
    // there is no prefix.
    EXPECT_EQ(ReadMoreText::collapsedPrefix(text, 2, false, 0, font), std::nullopt);
    EXPECT_EQ(ReadMoreText::collapsedPrefix(text, 2, true, widthOf(20, font), font), std::nullopt);
    EXPECT_EQ(ReadMoreText::collapsedPrefix(text, 2, false, widthOf(20, font), font),
              QStringLiteral("aaaa bbbb cccc dddd eeee ffff"));
}

TEST(ReadMoreTextTest, AClickShowsTheWholeText)
{
    const QFont font = monospaced();
    ReadMoreText view(QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii"), 2);
    view.setFont(font);
    // Rounded up, because truncating to whole pixels would eat into the spare half character.
    view.resize(int(std::ceil(widthOf(20, font))), 100);
    view.show();
    ASSERT_EQ(view.shownPrefix(), QStringLiteral("aaaa bbbb cccc dddd eeee ffff"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("aaaa bbbb cccc dddd eeee ffff\u2026 Read more"));
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Shows the whole description"));
    const int collapsedHeight = view.heightForWidth(view.width());

    QSignalSpy expanded(&view, &ReadMoreText::expanded);
    // The point lies on the text, not on "Read more": while collapsed, the text itself takes the
    // click too.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_TRUE(view.isExpanded());
    EXPECT_EQ(view.shownPrefix(), std::nullopt);
    EXPECT_EQ(view.accessibleName(), view.text());
    EXPECT_GT(view.heightForWidth(view.width()), collapsedHeight);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(expanded.count(), 1) << "the whole text is no control";
}

TEST(ReadMoreTextTest, ALargerFontIsMeasuredAgain)
{
    ReadMoreText view(QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii"), 2);
    view.setFont(monospaced(10));
    view.resize(int(std::ceil(widthOf(20, monospaced(10)))), 100);
    view.show();
    ASSERT_EQ(view.shownPrefix(), QStringLiteral("aaaa bbbb cccc dddd eeee ffff"));

    // Twice the size: ten characters a line, so the second line has no room.
    view.setFont(monospaced(20));
    // The width still fits 20 small characters, so 10 large ones. The control needs 11, which
    // leaves the second line nothing, and the prefix ends with the 9 characters of the first.
    EXPECT_EQ(view.shownPrefix(), QStringLiteral("aaaa bbbb"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("aaaa bbbb\u2026 Read more"));
}

} // namespace
} // namespace vosk::testing
