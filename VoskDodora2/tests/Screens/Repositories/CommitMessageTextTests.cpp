/*
 * Checks with tables of input and expected output how a commit message is laid out for display and
 * which lines count as list items. The two belong together: wrapped body lines are joined with a
 * space, while a list item starts a new line.
 */
#include "Screens/Repositories/CommitMessageText.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(CommitMessageTextTest, ReflowsTheBodyAndKeepsListItemsOnLinesOfTheirOwn)
{
    const struct {
        const char* message;
        const char* display;
    } cases[] = {
        {"Fix the login\n\nThe token was read\nbefore it was stored.\n- keep it\n- test it\n\n\n\n",
         "Fix the login\n\nThe token was read before it was stored.\n- keep it\n- test it"},
        {"Subject\nsecond line\nthird line", "Subject\nsecond line third line"},
        {"  One line  ", "One line"},
        {"A\n\n\n\nB", "A\n\nB"},
        {"A\r\n\r\nwrapped\r\nbody", "A\n\nwrapped body"},
        {"A\n\n1) one\n2. two\n3.4 is a version", "A\n\n1) one\n2. two 3.4 is a version"},
        {"A\n\n* star\n+ plus\n\u2022 bullet\n-dash", "A\n\n* star\n+ plus\n\u2022 bullet -dash"},
        {"A\n\n   indented\n   body", "A\n\nindented body"},
        {"", ""},
        {"\n\n\n", ""},
    };
    // In the version case "3.4" has no space after its first dot, so it is no item and joins the
    // line above: "2. two 3.4 is a version".
    for (const auto& c : cases)
        EXPECT_EQ(CommitMessageText::display(QString::fromUtf8(c.message)), QString::fromUtf8(c.display)) << c.message;
}

TEST(CommitMessageTextTest, ListItemsNeedTheirMarkerAndASpace)
{
    const struct {
        const char* line;
        bool isItem;
    } cases[] = {
        {"- a", true},    {"* a", true},  {"+ a", true},      {"\u2022 a", true}, {"12. a", true}, {"3) a", true},
        {"3)\ta", true},  {"-a", false},  {"1.2 a", false},   {"1.", false},      {"a. b", false}, {"\u2022a", false},
        {"--- a", false}, {"#1 a", false},
    };
    // Decoded as UTF-8 because the bullet character takes several bytes.
    for (const auto& c : cases)
        EXPECT_EQ(CommitMessageText::isListItem(QString::fromUtf8(c.line)), c.isItem) << c.line;
}

} // namespace
} // namespace vosk::testing
