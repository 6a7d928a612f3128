/*
 * Table-driven tests for the function that lays licence text out as paragraphs. One parameterized
 * body feeds each row's text to licenseParagraphs and compares the whole list, so line joining,
 * list markers, rule lines, trimming and blank lines are checked by the same code. A returned
 * paragraph may hold line feeds: those are the breaks that were kept, while the joined ones became
 * spaces.
 */
#include "Core/Licenses/LicenseParagraphs.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The lengths sit around the limit of 50 characters: 49 is too short for the following line to
// join, while 50 and 60 are long enough. Different letters show which line ended up where.
const QString sixtyA = QString(60, u'a');
const QString sixtyB = QString(60, u'b');
const QString fortyNine = QString(49, u'c');
const QString fifty = QString(50, u'd');

// One row of the table. `what` points to a string literal and is printed when the row fails.
struct ParagraphCase {
    const char* what;
    QString text;
    QStringList paragraphs;
};

class LicenseParagraphsTest : public ::testing::TestWithParam<ParagraphCase> { };

TEST_P(LicenseParagraphsTest, LaysTheTextOut)
{
    EXPECT_EQ(licenseParagraphs(GetParam().text), GetParam().paragraphs) << GetParam().what;
}

// A break is kept when the line before is short or either line is special. Rows therefore start
// with a 60-character line where the marker must be the only possible reason for a break. After
// "=====" the break could also come from its 5 characters, so a separate row uses 60 hyphens. In
// the row about the trimmed line, the joined text has 60 + 1 + 49 = 110 characters, yet "next"
// stays apart because only the 49 of the last line count.
INSTANTIATE_TEST_SUITE_P(Rules, LicenseParagraphsTest,
    ::testing::Values(ParagraphCase{"wrapped long lines join with one space", sixtyA + "\n" + sixtyB + "\n\n",
                          {sixtyA + " " + sixtyB}},
        ParagraphCase{"Windows line ends lay out as line feeds", sixtyA + "\r\n" + sixtyB + "\r\n\r\nend\r\n",
            {sixtyA + " " + sixtyB, "end"}},
        ParagraphCase{
            "a line of 49 characters keeps the next on its own line", fortyNine + "\nnext", {fortyNine + "\nnext"}},
        ParagraphCase{"a line of exactly 50 characters takes the next", fifty + "\nnext", {fifty + " next"}},
        ParagraphCase{
            "digits and a full stop then a space mark a list item", sixtyA + "\n1. item", {sixtyA + "\n1. item"}},
        ParagraphCase{"digits and a parenthesis mark a list item", sixtyA + "\n12) item", {sixtyA + "\n12) item"}},
        ParagraphCase{"a letter in parentheses marks a list item", sixtyA + "\n(a) item", {sixtyA + "\n(a) item"}},
        ParagraphCase{"up to four letters and a closing parenthesis mark a list item", sixtyA + "\niv) item",
            {sixtyA + "\niv) item"}},
        ParagraphCase{
            "five letters in parentheses are no marker", sixtyA + "\n(abcde) item", {sixtyA + " (abcde) item"}},
        ParagraphCase{"a bullet, a star, a per cent sign and a hyphen mark list items",
            sixtyA + "\n• one\n" + sixtyB + "\n* two\n" + sixtyA + "\n% three\n" + sixtyB + "\n- four",
            {sixtyA + "\n• one\n" + sixtyB + "\n* two\n" + sixtyA + "\n% three\n" + sixtyB + "\n- four"}},
        ParagraphCase{
            "digits and a full stop directly before a letter are no marker", sixtyA + "\n1.item", {sixtyA + " 1.item"}},
        ParagraphCase{"a marker needs white space after it", sixtyA + "\n-item", {sixtyA + " -item"}},
        ParagraphCase{"a rule line keeps its own line and the next one's", sixtyA + "\n=====\n" + sixtyB + "\nafter",
            {sixtyA + "\n=====\n" + sixtyB + " after"}},
        ParagraphCase{
            "a long rule line keeps the next line apart", QString(60, u'-') + "\nnext", {QString(60, u'-') + "\nnext"}},
        ParagraphCase{"two hyphens alone are no rule line", sixtyA + "\n--", {sixtyA + " --"}},
        ParagraphCase{"a rule line may hold spaces among its marks", sixtyA + "\n* * *", {sixtyA + "\n* * *"}},
        ParagraphCase{
            "leading indentation and trailing tabs are removed", "  \tfirst\t\n    second  ", {"first\nsecond"}},
        ParagraphCase{"several blank lines make one paragraph break", "one\n\n\n \t \n\ntwo", {"one", "two"}},
        ParagraphCase{"a file of blank lines gives no paragraph", "\n \n\t\n\r\n", {}},
        ParagraphCase{"the empty text gives no paragraph", "", {}},
        ParagraphCase{"after a blank line the previous line is empty again", sixtyA + "\n\n" + sixtyB + "\nnext",
            {sixtyA, sixtyB + " next"}},
        ParagraphCase{"the previous line is the trimmed line, not the joined text",
            sixtyA + "\n" + fortyNine + "\nnext", {sixtyA + " " + fortyNine + "\nnext"}},
        ParagraphCase{
            "outside text stays as it is", "Mail <mail@host> & <b>bold</b>", {"Mail <mail@host> & <b>bold</b>"}}));

} // namespace
} // namespace vosk
