/*
 * Feeds Markdown that grows piece by piece to a reading and to a document, and compares both at
 * each step with ones that got the same text in a single call. The other tests pin what setContent
 * returns: the offset in the shown text from which anything may have changed, or no value when
 * nothing did. That offset is where a caller may go on from, so it must never lie after the first
 * changed character. An unclosed code span moves it back to the line where the span opened.
 */
#include "Views/Markdown/MarkdownDocument.h"
#include "Views/Markdown/MarkdownReading.h"

#include "Support/PinnedFont.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using vosk::MarkdownDocument;
using vosk::MarkdownReading;

// An answer with what makes growing text hard: markup that closes in a
// later chunk, a code span whose closing run comes lines later, an escape
// and a Windows line break cut between chunks, addresses that grow.
const QString answer = QStringLiteral(
    "## Summary\r\n"
    "I fixed the **login** bug in `auth.ts` (see https://example.com/issues/42).\n"
    "A stray ` backtick here, then *emphasis* and ~~strike~~.\n"
    "```ts\nconst a = `x`;\n```\n"
    "Escaped \\*stars\\* and [a link](https://b.example.org/path \"title\").\n"
    "Mail me@example.org or visit www.example.net/docs, README.md stays.\n"
    "The stray one closes here ` and **bold\nover lines** is not bold.\n"
    "<b>tags</b> stay, and [https://a.example.com](https://b.example.org) keeps its target.");

// The document's text cut where its format changes.
std::vector<std::pair<QString, QTextCharFormat>> formattedText(const QTextDocument& document)
{
    // Neighbouring fragments of equal format are joined, so two documents compare equal even when
    // their edits cut the same text into different fragments.
    std::vector<std::pair<QString, QTextCharFormat>> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block break becomes a piece with the default format, so text split into blocks
        // differently compares as different.
        if (block != document.begin())
            pieces.emplace_back(QStringLiteral("\n"), QTextCharFormat());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!pieces.empty() && pieces.back().second == format)
                pieces.back().first += fragment.fragment().text();
            else
                pieces.emplace_back(fragment.fragment().text(), format);
        }
    }
    return pieces;
}

TEST(MarkdownReadingTests, AGrowingTextReadsAtEveryStepAsTheWholeTextWould)
{
    const vosk::testing::PinnedFont pinnedFont;
    for (const qsizetype chunk : {1, 3, 7, 40}) {
        MarkdownReading growing;
        MarkdownDocument growingDocument;
        // The end test stands at the bottom so that the complete answer is compared too: the last
        // size may pass the end, where left() returns the whole string.
        for (qsizetype size = chunk;; size += chunk) {
            const QString shown = answer.left(size);
            growing.setContent(shown);
            growingDocument.setContent(shown);
            MarkdownReading whole;
            whole.setContent(shown);
            ASSERT_EQ(growing.runs(), whole.runs()) << "chunk " << chunk << " at " << size;
            ASSERT_EQ(growing.plainText(), whole.plainText()) << "chunk " << chunk << " at " << size;
            ASSERT_EQ(growing.links(), whole.links()) << "chunk " << chunk << " at " << size;
            MarkdownDocument wholeDocument;
            wholeDocument.setContent(shown);
            ASSERT_EQ(formattedText(*growingDocument.document()), formattedText(*wholeDocument.document()))
                << "chunk " << chunk << " at " << size;
            if (size >= answer.size())
                break;
        }
    }
}

TEST(MarkdownReadingTests, AppendedTextIsReadFromTheLastLineOnly)
{
    QString text;
    for (int line = 0; line < 100; ++line)
        text += QStringLiteral("Line %1 with **bold** and `code` and example.com\n").arg(line);
    MarkdownReading reading;
    ASSERT_EQ(reading.setContent(text), 0);
    // The offset is counted in shown characters, without the asterisks and backticks. The text
    // ends in a line break, so this is where the next line will begin.
    const qsizetype lastLine = reading.plainText().size();

    text += QStringLiteral("The new line grows");
    const std::optional<qsizetype> changedFrom = reading.setContent(text);
    ASSERT_TRUE(changedFrom);
    // The final line break belongs to the line it ends, which is read again.
    EXPECT_EQ(*changedFrom, reading.plainText().lastIndexOf(QLatin1Char('\n'), lastLine - 2) + 1);
    text += QStringLiteral(" longer");
    EXPECT_EQ(reading.setContent(text), lastLine);
    // No value is distinct from 0, which means that everything changed.
    EXPECT_FALSE(reading.setContent(text).has_value()) << "the same text changes nothing";
}

TEST(MarkdownReadingTests, AnOpenCodeSpanKeepsItsLineOpenUntilItCloses)
{
    MarkdownReading reading;
    QString text = QStringLiteral("first\nsecond ` open\nthird\n");
    reading.setContent(text);
    // "first" and its line break take six characters, so the second line starts at offset 6.
    const qsizetype secondLine = 6;
    text += QStringLiteral("fourth");
    EXPECT_EQ(reading.setContent(text), secondLine) << "a closing backtick may still turn the lines after it into code";
    text += QStringLiteral(" closes ` here\nfifth\n");
    EXPECT_EQ(reading.setContent(text), secondLine);
    // The span runs over two line breaks as a single run, and loses the one space next to each
    // backtick.
    EXPECT_TRUE(std::any_of(reading.runs().begin(), reading.runs().end(), [](const vosk::InlineMarkdown::Run& run) {
        return run.text == QStringLiteral("open\nthird\nfourth closes") && (run.styles & vosk::InlineMarkdown::Code);
    }));
    // With the span closed, reading goes back only to the last finished line again.
    text += QStringLiteral("sixth");
    EXPECT_EQ(reading.setContent(text), reading.plainText().indexOf(QStringLiteral("fifth")));
}

TEST(MarkdownReadingTests, OtherTextIsReadAnew)
{
    MarkdownReading reading;
    reading.setContent(QStringLiteral("**one** example.com"));
    // The new text does not continue the old one, so nothing is kept: the offset is 0 and the
    // earlier link and bold run are gone.
    EXPECT_EQ(reading.setContent(QStringLiteral("two")), 0);
    EXPECT_EQ(reading.plainText(), QStringLiteral("two"));
    EXPECT_TRUE(reading.links().empty());
    EXPECT_EQ(reading.runs().size(), 1u);
}

} // namespace
