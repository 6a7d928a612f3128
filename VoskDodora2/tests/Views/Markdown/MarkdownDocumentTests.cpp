/*
 * Feeds markdown to a document and checks the resulting text, styles and link addresses. looksOf()
 * and piecesOf() reduce the document to a list of pieces, merging neighbours that look alike, so
 * the expected lists don't depend on how the text is split into blocks and fragments. piecesOf()
 * also expects the text's colour on each fragment, so a test has to set textColour before calling
 * it. The later tests change font, colour or content on a living document and hold the result
 * against fixed values or against a document that got the final text at once.
 */
#include "Views/Markdown/MarkdownDocument.h"

#include "Support/PinnedFont.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

using vosk::MarkdownDocument;

// A stretch of the document with what its characters look like.
struct Piece {
    QString text;
    // Any of "strong", "em", "code", "strike", in that order, space separated.
    QString looks;
    // The link's address; empty for none.
    QString link;

    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Piece& piece)
{
    return stream << '{' << piece.text.toStdString() << " | " << piece.looks.toStdString() << " | "
                  << piece.link.toStdString() << '}';
}

const QColor textColour(10, 120, 200);

QString looksOf(const QTextCharFormat& format)
{
    QStringList looks;
    if (format.fontWeight() >= QFont::Bold)
        looks << QStringLiteral("strong");
    if (format.fontItalic())
        looks << QStringLiteral("em");
    // Code is told by the fixed-pitch flag alone; the family is checked in a test of its own.
    if (format.fontFixedPitch())
        looks << QStringLiteral("code");
    if (format.fontStrikeOut())
        looks << QStringLiteral("strike");
    return looks.join(QLatin1Char(' '));
}

// The document's characters grouped by look and link, each checked to be
// in the text's colour, and links to carry a single underline.
std::vector<Piece> piecesOf(const QTextDocument& document)
{
    std::vector<Piece> pieces;
    // Neighbours with the same look and link become one piece, so a piece may run over a line
    // break: two code lines a and b come out as the single piece a, newline, b.
    const auto add = [&](const QString& text, const QString& looks, const QString& link) {
        if (!pieces.empty() && pieces.back().looks == looks && pieces.back().link == link)
            pieces.back().text += text;
        else
            pieces.push_back({text, looks, link});
    };
    // A line break separates two blocks and is part of no fragment, so it is put back here as a
    // newline before each block but the first.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A line break looks like the text it was written with.
        if (block != document.begin())
            add(QStringLiteral("\n"), looksOf(block.charFormat()), block.charFormat().anchorHref());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            EXPECT_EQ(format.foreground().color(), textColour) << fragment.fragment().text().toStdString();
            if (format.isAnchor()) {
                EXPECT_TRUE(format.fontUnderline()) << fragment.fragment().text().toStdString();
                EXPECT_EQ(format.underlineStyle(), QTextCharFormat::SingleUnderline);
            }
            add(fragment.fragment().text(), looksOf(format), format.isAnchor() ? format.anchorHref() : QString());
        }
    }
    return pieces;
}

struct Case {
    const char* name;
    const char* markdown;
    std::vector<Piece> expected;
};

Piece plain(const char* text)
{
    return {QString::fromUtf8(text), QString(), QString()};
}

Piece styled(const char* looks, const char* text)
{
    return {QString::fromUtf8(text), QString::fromUtf8(looks), QString()};
}

// The address comes before the looks, unlike in Piece, so that the looks can be left out for plain
// links.
Piece link(const char* text, const char* address, const char* looks = "")
{
    return {QString::fromUtf8(text), QString::fromUtf8(looks), QString::fromUtf8(address)};
}

class MarkdownDocumentTests : public ::testing::Test {
protected:
    // A member, so it is built before each test body and lives until the test is over.
    vosk::testing::PinnedFont pinnedFont;
};

TEST_F(MarkdownDocumentTests, InlineMarkupBecomesStyledRunsAndEverythingElseStaysAsWritten)
{
    // Emphasis that doesn't close on its line stays as typed, while a code span may cross a line
    // break. A fence drops its marker lines together with the breaks next to its content; the
    // break before the opening marker and the one after the closing marker stay, so an empty fence
    // still leaves a newline before the text that follows. Links found in the text give way to
    // markdown links, and one found across styles becomes several pieces with one address: example
    // in bold and .com in plain text.
    const std::vector<Case> cases{
        {"strong", "Text with **bold** word", {plain("Text with "), styled("strong", "bold"), plain(" word")}},
        {"emphasis both ways", "*one* and _two_", {styled("em", "one"), plain(" and "), styled("em", "two")}},
        {"strong emphasis", "***both***", {styled("strong em", "both")}},
        {"code span", "Run `make -j3` now", {plain("Run "), styled("code", "make -j3"), plain(" now")}},
        {"code keeps its markup", "`**not bold**`", {styled("code", "**not bold**")}},
        {"strike-through", "~~old~~ new", {styled("strike", "old"), plain(" new")}},
        {"nested", "**bold *and em* too**", {styled("strong", "bold "), styled("strong em", "and em"), styled("strong", " too")}},
        {"block syntax stays literal", "# Heading\n- item\n> quote\n1. one\n---",
         {plain("# Heading\n- item\n> quote\n1. one\n---")}},
        {"line breaks and spaces kept", "one\ntwo  three\n\n   four\t!", {plain("one\ntwo  three\n\n   four\t!")}},
        {"windows line breaks", "a\r\nb\rc", {plain("a\nb\nc")}},
        {"escapes", "\\*not em\\* \\`tick\\` \\\\", {plain("*not em* `tick` \\")}},
        {"unclosed strong", "**bold", {plain("**bold")}},
        {"unclosed code", "a `b", {plain("a `b")}},
        {"unclosed link", "[text](https://example.com",
         {plain("[text]("), link("https://example.com", "https://example.com")}},
        {"markup stays within a line", "*a\nb*", {plain("*a\nb*")}},
        {"code runs over a line break", "`a\nb` c", {styled("code", "a\nb"), plain(" c")}},
        {"a fence's info string is no code", "Run:\n```sh\necho hi\n```\nDone",
         {plain("Run:\n"), styled("code", "echo hi"), plain("\nDone")}},
        {"a fence keeps its lines and spaces", "```\n  a = 1\n\nb = 2 \n```", {styled("code", "  a = 1\n\nb = 2 ")}},
        {"an indented fence with windows line breaks", "  ```py\r\nx\r\n  ```\r\nend",
         {plain("  "), styled("code", "x"), plain("\nend")}},
        {"an empty fence shows nothing", "```sh\n```\nafter", {plain("\nafter")}},
        {"backticks within a line stay a code span", "say ```sh``` now", {plain("say "), styled("code", "sh"), plain(" now")}},
        {"an info string with a backtick opens no fence", "```a`b\nc\n```", {styled("code", "a`b\nc\n")}},
        {"tags stay text", "<b>x</b> &amp; <img src=x>", {plain("<b>x</b> &amp; <img src=x>")}},
        {"snake case", "call read_file_now", {plain("call read_file_now")}},
        {"markdown link", "See [the docs](https://example.com/docs).",
         {plain("See "), link("the docs", "https://example.com/docs"), plain(".")}},
        {"link in strong", "**[go](https://example.com)**", {link("go", "https://example.com", "strong")}},
        {"automatic link", "<https://example.com/a>", {link("https://example.com/a", "https://example.com/a")}},
        {"image shows its text only", "![a chart](chart.png)", {plain("a chart")}},
        {"chat file link", "[main.rs](tarnwick://file?path=src/main.rs)",
         {link("main.rs", "tarnwick://file?path=src/main.rs")}},
        {"bare domain", "Open example.com.", {plain("Open "), link("example.com", "https://example.com"), plain(".")}},
        {"web address", "at https://example.org/a?b=1, then",
         {plain("at "), link("https://example.org/a?b=1", "https://example.org/a?b=1"), plain(", then")}},
        {"e-mail address", "Write to me@example.org", {plain("Write to "), link("me@example.org", "mailto:me@example.org")}},
        {"file names stay text", "README.md and main.rs and a.py", {plain("README.md and main.rs and a.py")}},
        {"detected link never splits a markdown link",
         "[https://a.example.com](https://b.example.org/x) and https://a.example.com",
         {link("https://a.example.com", "https://b.example.org/x"), plain(" and "),
          link("https://a.example.com", "https://a.example.com")}},
        {"markdown link with a domain in its text", "[see example.com now](https://b.example.org)",
         {link("see example.com now", "https://b.example.org")}},
        {"detected link across styles", "**example**.com", {link("example", "https://example.com", "strong"),
                                                           link(".com", "https://example.com")}},
        {"address inside code", "`curl https://example.com`",
         {styled("code", "curl "), link("https://example.com", "https://example.com", "code")}},
    };
    for (const Case& testCase : cases) {
        // A new document per case keeps one case's text from being rewritten into the next's.
        MarkdownDocument document;
        document.setForegroundColor(textColour);
        document.setContent(QString::fromUtf8(testCase.markdown));
        EXPECT_EQ(piecesOf(*document.document()), testCase.expected) << testCase.name;
    }
}

TEST_F(MarkdownDocumentTests, CodeIsDrawnInTheFixedWidthFamilyAndEverythingInTheGivenFont)
{
    MarkdownDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(21);
    document.setFont(font);
    document.setContent(QStringLiteral("plain `code`"));
    // The line is one block of two fragments, plain text and then code. Each begin() call gives a
    // fresh iterator, so a single step from the start reaches the code.
    const QTextBlock block = document.document()->begin();
    const QTextCharFormat plainFormat = block.begin().fragment().charFormat();
    const QTextCharFormat codeFormat = (++block.begin()).fragment().charFormat();
    EXPECT_EQ(document.document()->defaultFont().pointSize(), 21);
    // A size set on the characters would override the document's font, and a later change of that
    // font would no longer reach the text.
    EXPECT_FALSE(plainFormat.hasProperty(QTextFormat::FontPointSize)) << "the text follows the document's font";
    EXPECT_EQ(codeFormat.fontFamilies().toStringList(), QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
}

TEST_F(MarkdownDocumentTests, ANewColourRecoloursTheWholeText)
{
    MarkdownDocument document;
    // The content comes first here, the reverse of the table test above, so the colour has to
    // reach plain text, bold text and a link that exist already.
    document.setContent(QStringLiteral("a **b** example.com"));
    document.setForegroundColor(textColour);
    // Walking the first block is enough, as the content has no line break.
    for (QTextBlock::iterator fragment = document.document()->begin().begin(); !fragment.atEnd(); ++fragment)
        EXPECT_EQ(fragment.fragment().charFormat().foreground().color(), textColour);
}

TEST_F(MarkdownDocumentTests, WithoutADetectorMarkdownLinksStayAndNothingIsDetected)
{
    // A null detector is allowed: the bracketed link still works, while the bare domain after it
    // stays plain text.
    MarkdownDocument document(nullptr);
    document.setForegroundColor(textColour);
    document.setContent(QStringLiteral("[a](https://example.com) example.org"));
    EXPECT_EQ(piecesOf(*document.document()),
              (std::vector<Piece>{link("a", "https://example.com"), plain(" example.org")}));
}

TEST_F(MarkdownDocumentTests, GrownTextIsRewrittenFromItsFirstCharacterThatReadsDifferently)
{
    struct Growth {
        const char* name;
        const char* before;
        const char* after;
        // Where the document's text changed, in characters.
        int changedFrom;
    };
    // The positions count the shown text, not the markdown. The first line and its break take 12
    // characters; "The bold grows" adds 14 without its asterisks, so growth starts at 26. A
    // closing asterisk turns the literal one at 15 into styled text, and a longer address changes
    // the whole link, so both rewrite from the start of that stretch.
    const Growth growths[] = {
        {"the last line grows", "First line.\nThe **bold** grows", "First line.\nThe **bold** grows longer", 26},
        {"a new line starts", "First line.\nSecond", "First line.\nSecond\nThird", 18},
        {"markup closes", "First line.\nan *open", "First line.\nan *open* one", 15},
        {"an address grows", "First line.\nsee example.co", "First line.\nsee example.com", 16},
    };
    for (const Growth& growth : growths) {
        MarkdownDocument document;
        document.setForegroundColor(textColour);
        document.setContent(QString::fromUtf8(growth.before));
        // A document reports its changes once it has a layout, as a shown one does.
        document.document()->documentLayout();
        // Empty until a change is reported, so a missing signal fails the comparison instead of
        // passing for position 0.
        std::optional<int> changedFrom;
        // Connected after the first content, so that its own changes aren't counted. One update
        // may report several changes; the smallest position is the first character touched.
        QObject::connect(document.document(), &QTextDocument::contentsChange, [&](int position, int, int) {
            changedFrom = changedFrom ? std::min(*changedFrom, position) : position;
        });
        document.setContent(QString::fromUtf8(growth.after));
        EXPECT_EQ(changedFrom, growth.changedFrom) << growth.name;
        // The position alone would miss a wrong tail, so the result is also held against a
        // document that never had the shorter text.
        MarkdownDocument whole;
        whole.setForegroundColor(textColour);
        whole.setContent(QString::fromUtf8(growth.after));
        EXPECT_EQ(piecesOf(*document.document()), piecesOf(*whole.document())) << growth.name;
    }
}

TEST_F(MarkdownDocumentTests, TextThatGrowsAfterANewColourIsAllInTheNewColour)
{
    MarkdownDocument document;
    document.setContent(QStringLiteral("a **b** example.co"));
    // The beginning both contents share was written before the colour was set and may be kept, so
    // the check covers kept and rewritten text.
    document.setForegroundColor(textColour);
    document.setContent(QStringLiteral("a **b** example.com and more"));
    EXPECT_EQ(piecesOf(*document.document()),
              (std::vector<Piece>{plain("a "), styled("strong", "b"), plain(" "), link("example.com", "https://example.com"),
                                  plain(" and more")}));
}

} // namespace
