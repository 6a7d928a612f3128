/*
 * Drives a code view widget through real key presses, input method events and event loop turns,
 * and checks its colours, text, caret, gutter and layout work. A test builds a ShownView, fills it
 * with show() or setText(), edits it with typeAt() or QTest, then reads the result back from the
 * text blocks' layouts and from the binder. Filling, caret placement and colouring of long texts
 * can finish in later turns of the event loop, so the tests wait or process events before they
 * rely on them. Counters and layout signals show how much work an edit caused, not just that its
 * result is right.
 */
#include "Screens/FileDetail/CodeTextView.h"

#include "Core/CodeEditor/CodeLanguage.h"
#include "Screens/FileDetail/CodeEditorBinder.h"
#include "Screens/FileDetail/CodeTextUnits.h"
#include "Screens/FileDetail/CodeTokenColors.h"
#include "Screens/FileDetail/LineNumberGutterView.h"
#include "Screens/FileDetail/LineNumberedTextView.h"
#include "Support/PinnedFont.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::code_text_view_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

// The tests dereference the result for its grammar, so they depend on this identifier being a
// known one.
const CodeLanguage* cpp()
{
    return CodeLanguage::withID(u"cpp");
}

// Adds no numbers to the lines. Each copy ends with a line feed, so a count of 10 gives a document
// of 11 blocks, the last one empty, and a count of 0 gives an empty text.
QString numberedLines(int count, const QString& line)
{
    QString text;
    for (int index = 0; index < count; ++index)
        text += line + QLatin1Char('\n');
    return text;
}

// Owns a view that is really on screen, since the tests look at shown lines, wrapping at the
// view's width and scroll ranges. Both the size and the font affect how many lines are visible and
// where they wrap.
struct ShownView {
    explicit ShownView(QSize size = {480, 320})
    {
        view.resize(size);
        view.show();
    }

    // Runs the event loop until the whole text is in, because a long text goes in over several
    // turns. Returns false when patience runs out, so callers assert on it before they look at the
    // document.
    bool show(const QString& text, const CodeLanguage* language)
    {
        view.setText(text, language);
        return QTest::qWaitFor([&] { return view.isReady(); }, patience);
    }

    // Counts blocks from 0, while the numbers shown in the gutter start at 1. A wrapped line is
    // still one block.
    QTextBlock block(int line) const { return view.textView()->document()->findBlockByNumber(line); }

    // The colour set on the unit at column of a line; none when it keeps
    // the text's own colour.
    std::optional<QColor> colorAt(int line, int column) const
    {
        // The colours are read from the block's layout, not from character formats in the
        // document. A range is half open: start 8 with length 1 covers column 8 and not column 9.
        for (const QTextLayout::FormatRange& range : block(line).layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color();
        }
        return std::nullopt;
    }

    // Sends one key press per UTF-16 unit, so each unit is an edit of its own and takes the path a
    // user's typing takes. The caret is placed once and then moves along with the typing. The view
    // has to be editable already.
    void typeAt(int position, const QString& typed)
    {
        // textCursor() returns a copy, so moving it has no effect on the widget until it is set
        // back.
        QTextCursor cursor = view.textView()->textCursor();
        cursor.setPosition(position);
        view.textView()->setTextCursor(cursor);
        for (const QChar unit : typed) {
            if (unit == QLatin1Char('\n'))
                QTest::keyClick(view.textView(), Qt::Key_Return);
            else
                QTest::keyClicks(view.textView(), QString(unit));
        }
    }

    // Members are built in the order declared, so the font is in place before the view is created
    // and outlives it.
    PinnedFont font;
    CodeTextView view;
};

QColor light(SyntaxTokenKind kind)
{
    return codeTokenColor(kind, ColorScheme::light);
}

// Pins the exact palette for both schemes. Some kinds share a colour on purpose of the table: tag
// matches keyword, and attributeName matches declaration.
TEST(CodeTokenColors, GivesEachKindItsLightAndDarkColour)
{
    struct Case {
        SyntaxTokenKind kind;
        QRgb light;
        QRgb dark;
    };
    const Case cases[] = {
        {SyntaxTokenKind::keyword, 0x9B2393, 0xFF7AB2},      {SyntaxTokenKind::declaration, 0x0F68A0, 0x41A1C0},
        {SyntaxTokenKind::type, 0x3900A0, 0xD0A8FF},         {SyntaxTokenKind::function, 0x6C36A9, 0xA167E6},
        {SyntaxTokenKind::property, 0x326D74, 0x67B7A4},     {SyntaxTokenKind::number, 0x1C00CF, 0xD9C97C},
        {SyntaxTokenKind::string, 0xC41A16, 0xFF8170},       {SyntaxTokenKind::comment, 0x5D6C79, 0x7F8C98},
        {SyntaxTokenKind::attribute, 0x815F03, 0xCC9768},    {SyntaxTokenKind::preprocessor, 0x643820, 0xFD8F3F},
        {SyntaxTokenKind::tag, 0x9B2393, 0xFF7AB2},          {SyntaxTokenKind::attributeName, 0x0F68A0, 0x41A1C0},
    };
    for (const Case& c : cases) {
        // fromRgb ignores the alpha bits and gives an opaque colour, which is why the table can
        // hold plain six-digit values.
        EXPECT_EQ(codeTokenColor(c.kind, ColorScheme::light), QColor::fromRgb(c.light)) << int(c.kind);
        EXPECT_EQ(codeTokenColor(c.kind, ColorScheme::dark), QColor::fromRgb(c.dark)) << int(c.kind);
    }
}

TEST(CodeTextView, ColoursTheShownLinesAndLeavesATextWithoutLanguagePlain)
{
    ShownView shown;
    ASSERT_TRUE(shown.show("int a = 1; // note\n", cpp()));
    EXPECT_EQ(shown.colorAt(0, 0), light(SyntaxTokenKind::keyword));
    // In "int a = 1; // note" column 8 is the digit, column 12 the second slash and column 5 the
    // space after the name, which belongs to no coloured token.
    EXPECT_EQ(shown.colorAt(0, 8), light(SyntaxTokenKind::number));
    EXPECT_EQ(shown.colorAt(0, 12), light(SyntaxTokenKind::comment));
    EXPECT_EQ(shown.colorAt(0, 5), std::nullopt);

    ShownView plain;
    ASSERT_TRUE(plain.show("int a = 1; // note\n", nullptr));
    EXPECT_TRUE(plain.block(0).layout()->formats().isEmpty());
    // One line feed makes two blocks, the second one empty.
    EXPECT_EQ(plain.view.textView()->blockCount(), 2);
}

// Checks the incremental path against a fresh start: after several kinds of edit, the binder's
// copy and its syntax document must equal ones built anew from the widget's text.
TEST(CodeTextView, AnEditRecoloursOnlyTheLinesItChangedAndKeepsTheDocumentExact)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(10, "int value = 42;"), cpp()));
    shown.view.setEditable(true);
    CodeEditorBinder* binder = shown.view.binder();
    QTextDocument* document = shown.view.textView()->document();

    // The count runs on from the first fill, so only the difference across the edit says anything.
    const quint64 before = binder->coloredBlockCount();
    // "int" becomes "int7": no longer a keyword, on line 3 only.
    shown.typeAt(document->findBlockByNumber(3).position() + 3, "7");
    // Exactly one block for one key press: the line's end state did not change, so the lines below
    // need no new colours.
    EXPECT_EQ(binder->coloredBlockCount() - before, 1u);
    EXPECT_EQ(shown.colorAt(3, 0), std::nullopt);
    EXPECT_EQ(shown.colorAt(2, 0), light(SyntaxTokenKind::keyword));
    EXPECT_EQ(shown.colorAt(4, 0), light(SyntaxTokenKind::keyword));

    // An opened comment reaches every line below it.
    shown.typeAt(document->findBlockByNumber(5).position(), "/*");
    for (int line = 5; line < 10; ++line)
        EXPECT_EQ(shown.colorAt(line, 6), light(SyntaxTokenKind::comment)) << line;
    EXPECT_EQ(shown.colorAt(4, 0), light(SyntaxTokenKind::keyword));

    // A line split, a deletion across lines and an undo keep the copy and the
    // document what they would be if made from the widget's text.
    shown.typeAt(document->findBlockByNumber(1).position() + 4, "\n");
    QTextCursor cursor(document);
    cursor.setPosition(document->findBlockByNumber(7).position() + 2);
    // The selection runs from column 2 of one line to column 5 of the next, so removing it also
    // joins two blocks, and the undo has to split them again.
    cursor.setPosition(document->findBlockByNumber(8).position() + 5, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    document->undo();
    // The raw text marks block ends with paragraph separators instead of line feeds, so it is
    // converted before it is compared with the binder's text.
    const std::u16string widgetText = lineFeedUnitsOf(document->toRawText());
    EXPECT_EQ(binder->text(), widgetText);
    EXPECT_EQ(binder->document(), SyntaxDocument(widgetText, cpp()->grammar));
    EXPECT_EQ(shown.view.text(), QString::fromStdU16String(widgetText));
}

// Watches the document layout's repaint signals to show that a key press redraws one line once,
// with its new colours already in place.
TEST(CodeTextView, ATypedOrErasedCharacterIsColouredAsItGoesInAndRedrawsOnlyItsLine)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(10, "int value = 42;"), cpp()));
    shown.view.setEditable(true);
    // The caret goes to the top left first.
    QCoreApplication::processEvents();
    LineNumberedTextView* textView = shown.view.textView();
    QTextDocument* document = textView->document();
    QTextCursor cursor = textView->textCursor();
    cursor.setPosition(document->findBlockByNumber(3).position() + 3);
    textView->setTextCursor(cursor);
    int wholeViewUpdates = 0;
    QList<int> updatedLines;
    // Connected after the caret is in place, so what is counted comes from the key presses.
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, [&] { ++wholeViewUpdates; });
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::updateBlock,
                     [&](const QTextBlock& block) { updatedLines.append(block.blockNumber()); });

    // "int" becomes "int7", then "int" again.
    for (const Qt::Key key : {Qt::Key_7, Qt::Key_Backspace}) {
        updatedLines.clear();
        QTest::keyClick(textView, key);
        EXPECT_EQ(wholeViewUpdates, 0) << key;
        EXPECT_EQ(updatedLines, QList<int>{3}) << key;
    }
    EXPECT_EQ(document->findBlockByNumber(3).text(), u"int value = 42;");
    EXPECT_EQ(shown.colorAt(3, 0), light(SyntaxTokenKind::keyword));
    // Column 12 is the "4" of 42, so the colours after the erased character are back in their old
    // places too.
    EXPECT_EQ(shown.colorAt(3, 12), light(SyntaxTokenKind::number));
}

// An editable view of text, its caret at the end of a line.
LineNumberedTextView* editAtEndOfLine(ShownView& shown, int line)
{
    shown.view.setEditable(true);
    // The caret goes to the top left first.
    QCoreApplication::processEvents();
    LineNumberedTextView* textView = shown.view.textView();
    QTextCursor cursor = textView->textCursor();
    const QTextBlock block = shown.block(line);
    // A block's length includes its separator, so the last caret position inside the line is one
    // less than position plus length.
    cursor.setPosition(block.position() + block.length() - 1);
    textView->setTextCursor(cursor);
    return textView;
}

// Uses the line whose width could set the document's width, the case where a layout that tracks
// the widest line would have to do the most work.
TEST(CodeTextView, TypingInOrErasingFromTheWidestLineMeasuresNoOtherLine)
{
    ShownView shown;
    const QString widest = QStringLiteral("int widest = 42; // the widest line\n");
    ASSERT_TRUE(shown.show(numberedLines(3, "int value = 42;") + widest + numberedLines(6, "int value = 42;"), cpp()));
    LineNumberedTextView* textView = editAtEndOfLine(shown, 3);
    QAbstractTextDocumentLayout* layout = textView->document()->documentLayout();
    int sizeChanges = 0;
    QList<int> updatedLines;
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, [&] { ++sizeChanges; });
    QObject::connect(layout, &QAbstractTextDocumentLayout::updateBlock,
                     [&](const QTextBlock& block) { updatedLines.append(block.blockNumber()); });

    // Qt's plain layout tracks its widest line, measuring every line again
    // when that one narrows; rows that wrap at the view's width never need it.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Backspace}) {
        updatedLines.clear();
        QTest::keyClick(textView, key);
        // No size change may be reported in either direction: not when the widest line grows, nor
        // when it shrinks back.
        EXPECT_EQ(sizeChanges, 0) << key;
        EXPECT_EQ(updatedLines, QList<int>{3}) << key;
    }
    // A block's text leaves out the line break, while widest carries its line feed.
    EXPECT_EQ(shown.block(3).text() + QLatin1Char('\n'), widest);
    // The line must still fit one row. Had it wrapped, the row count would have changed and the
    // test would be about something else.
    EXPECT_EQ(shown.block(3).layout()->lineCount(), 1);
    EXPECT_EQ(shown.colorAt(3, 0), light(SyntaxTokenKind::keyword));
    EXPECT_EQ(shown.colorAt(3, 13), light(SyntaxTokenKind::number));
    // Column 17 is the first slash of the comment. The typed "a" went in at the end of that
    // comment, so it changed no other token.
    EXPECT_EQ(shown.colorAt(3, 17), light(SyntaxTokenKind::comment));
}

// The counterpart of the widest-line test: when a key changes the number of rows, the layout does
// have to report a new size. The narrow view makes wrapping quick to reach.
TEST(CodeTextView, ACharacterThatWrapsOrUnwrapsItsLineMovesTheLinesBelow)
{
    ShownView shown({240, 400});
    ASSERT_TRUE(shown.show(numberedLines(5, "int value = 42;"), cpp()));
    LineNumberedTextView* textView = editAtEndOfLine(shown, 1);
    const QAbstractTextDocumentLayout* layout = textView->document()->documentLayout();
    int sizeChanges = 0;
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, [&] { ++sizeChanges; });
    // This layout measures its height in rows, not pixels, which is why one more wrapped row is
    // expected to add exactly 1.
    const qreal rows = layout->documentSize().height();

    // Typed until the line takes a second row, then erased until it fits one.
    for (int typed = 0; typed < 200 && shown.block(1).layout()->lineCount() < 2; ++typed)
        QTest::keyClick(textView, Qt::Key_A);
    ASSERT_EQ(shown.block(1).layout()->lineCount(), 2);
    // A block keeps a line count separate from its layout's, and the two must agree, since rows
    // below are placed by the block's count.
    EXPECT_EQ(shown.block(1).lineCount(), 2);
    EXPECT_EQ(layout->documentSize().height(), rows + 1);
    EXPECT_GT(sizeChanges, 0);
    sizeChanges = 0;
    QTest::keyClick(textView, Qt::Key_Backspace);
    EXPECT_EQ(shown.block(1).layout()->lineCount(), 1);
    EXPECT_EQ(shown.block(1).lineCount(), 1);
    EXPECT_EQ(layout->documentSize().height(), rows);
    EXPECT_GT(sizeChanges, 0);
}

// The comment changes the state of all 30000 lines, too much for one key press, so the work is
// split: shown lines at once, the rest in later turns.
TEST(CodeTextView, ACommentOpenedAtTheTopOfALongTextColoursTheShownLinesFirstAndTheRestLater)
{
    ShownView shown;
    constexpr int lines = 30000;
    ASSERT_TRUE(shown.show(numberedLines(lines, "int value = 42;"), cpp()));
    shown.view.setEditable(true);
    CodeEditorBinder* binder = shown.view.binder();
    shown.typeAt(0, "/*");
    // The edit returned before the whole rest was tokenized, the shown lines
    // coloured.
    EXPECT_TRUE(binder->document().hasPendingLines());
    EXPECT_EQ(shown.colorAt(5, 0), light(SyntaxTokenKind::comment));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !binder->document().hasPendingLines(); }, patience));
    // Tokenizing in pieces must end with the same document as tokenizing the whole text in one go.
    EXPECT_EQ(binder->document(), SyntaxDocument(binder->text(), cpp()->grammar));
    QScrollBar* scrollBar = shown.view.textView()->verticalScrollBar();
    // Lines far below get their colours when they come into view, so the test scrolls down and
    // lets the view update before reading them. Index 29999 is the last line with text; block
    // 30000 is empty.
    scrollBar->setValue(scrollBar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(shown.colorAt(lines - 1, 0), light(SyntaxTokenKind::comment));
}

// A new palette changes colours but not tokens, so the text must stay the same and the number of
// blocks coloured must follow the size of the view, not that of the text.
TEST(CodeTextView, APaletteChangeRecoloursTheShownLinesFromTheStoredTokens)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(400, "return 1;"), cpp()));
    CodeEditorBinder* binder = shown.view.binder();
    const std::u16string textBefore = binder->text();
    const quint64 before = binder->coloredBlockCount();
    const int shownLines = int(shown.view.textView()->visibleNumberedRows().size());
    ASSERT_GT(shownLines, 3);
    // With all 400 lines in view, the limit on recoloured blocks below would prove nothing.
    ASSERT_LT(shownLines, 400);

    QPalette dark = shown.view.textView()->palette();
    dark.setColor(QPalette::Window, QColor(0x1E1E1E));
    dark.setColor(QPalette::Base, QColor(0x1E1E1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    shown.view.textView()->setPalette(dark);

    EXPECT_EQ(binder->colorScheme(), ColorScheme::dark);
    EXPECT_EQ(shown.colorAt(0, 0), codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::dark));
    // Only the shown lines were coloured again; the rest follow when shown.
    EXPECT_LE(binder->coloredBlockCount() - before, quint64(shownLines + 1));
    EXPECT_EQ(binder->text(), textBefore);
    shown.view.textView()->verticalScrollBar()->setValue(shown.view.textView()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(shown.colorAt(398, 0), codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::dark));
}

// Checks both sides of each step in the digit count, then the same rule after typing and after a
// font change.
TEST(CodeTextView, SizesTheGutterForTheDigitsOfTheLineCount)
{
    ShownView shown;
    const qreal digit = QFontMetricsF(shown.view.textView()->font()).horizontalAdvance(QLatin1Char('0'));
    // The digits' width is rounded up as a whole, then 20 is added. An advance of 7.5 with 3
    // digits gives 22.5, rounded to 23, so 43.
    const auto widthFor = [&](int digits) { return int(std::ceil(digit * digits)) + 20; };
    // The gutter keeps room for at least two digits: an empty text has one line, yet its case
    // expects 2. With 98 line feeds there are 99 lines and 2 digits; with 99 there are 100 lines
    // and 3.
    struct Case {
        int lines;
        int digits;
    };
    // A text of n line feeds has n + 1 lines.
    for (const Case c : {Case{0, 2}, Case{98, 2}, Case{99, 3}, Case{998, 3}, Case{999, 4}}) {
        ASSERT_TRUE(shown.show(numberedLines(c.lines, "x"), nullptr));
        EXPECT_EQ(shown.view.textView()->gutterWidth(), widthFor(c.digits)) << c.lines;
    }

    ASSERT_TRUE(shown.show(numberedLines(98, "x"), nullptr));
    shown.view.setEditable(true);
    // Goes from 99 lines to 100 by typing, so the gutter has to follow edits as well as setText.
    shown.typeAt(0, "\n");
    EXPECT_EQ(shown.view.textView()->gutterWidth(), widthFor(3));
    // The gutter widget is 4 wider than the width the text view reports.
    EXPECT_EQ(shown.view.textView()->gutter()->width(), widthFor(3) + 4);

    // A larger font widens the gutter for the same digits.
    QFont larger = shown.view.textView()->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    shown.view.textView()->setFont(larger);
    const qreal largerDigit = QFontMetricsF(larger).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(shown.view.textView()->gutterWidth(), int(std::ceil(largerDigit * 3)) + 20);
}

// Widening the gutter lays out every line again, so a long text gets the
// width of its whole line count at once, not a digit at a time as it goes in.
TEST(CodeTextView, SizesTheGutterForTheWholeTextWhileItIsFilledIn)
{
    ShownView shown;
    const qreal digit = QFontMetricsF(shown.view.textView()->font()).horizontalAdvance(QLatin1Char('0'));
    const int sixDigits = int(std::ceil(digit * 6)) + 20;
    // Calls setText directly, since show() would wait until the text is complete and miss the
    // state in between.
    shown.view.setText(numberedLines(120000, "x"), nullptr);
    ASSERT_FALSE(shown.view.isReady());
    // The blocks present so far need at most five digits, so a six-digit gutter can only come from
    // the full count of 120001 lines.
    ASSERT_LT(shown.view.textView()->blockCount(), 100000);
    EXPECT_EQ(shown.view.textView()->gutterWidth(), sixDigits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view.isReady(); }, patience));
    EXPECT_EQ(shown.view.textView()->gutterWidth(), sixDigits);
}

// What a save writes is the view's text: a no-break space and a line
// separator typed or loaded stay themselves, and only line breaks become
// line feeds (a text document's own plain text would turn the first into a
// space and the second into a line feed).
TEST(CodeTextView, GivesItsTextWithLineFeedsAndEveryOtherUnitAsItIs)
{
    ShownView shown;
    // The line separator stands inside the first line, right before its line feed, so turning it
    // into a line feed would show up as an extra empty line.
    const QString loaded = QStringLiteral("int a\u00A0= 1;\u2028\nint b;\n");
    ASSERT_TRUE(shown.show(loaded, cpp()));
    shown.view.setEditable(true);
    shown.typeAt(0, QStringLiteral("\u00A0\n"));
    // A line separator is not typed but pasted.
    QTextCursor end(shown.view.textView()->document());
    end.movePosition(QTextCursor::End);
    // insertText starts a new block at a line feed but keeps a line separator as a unit inside the
    // block.
    end.insertText(QStringLiteral("x\u2028"));
    EXPECT_EQ(shown.view.text(), QStringLiteral("\u00A0\n") + loaded + QStringLiteral("x\u2028"));
}

TEST(CodeTextView, MakingItEditablePutsTheCaretAtTheTopLeftOfWhatItShows)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(300, "int value = 42;"), cpp()));
    LineNumberedTextView* text = shown.view.textView();
    text->verticalScrollBar()->setValue(120);
    QApplication::processEvents();
    const int topLeft = text->cursorForPosition(QPoint(0, 0)).position();
    // The view must really be scrolled, or a caret left at the start of the text would pass for
    // one that was moved.
    ASSERT_GT(topLeft, 0);
    shown.view.setEditable(true);
    // The caret is moved in a later turn of the event loop, so its position is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->textCursor().position() == topLeft; }, patience));
    EXPECT_FALSE(text->isReadOnly());
    shown.view.setEditable(false);
    EXPECT_TRUE(text->isReadOnly());
}

// Holding input makes the view read-only like setEditable(false), but releasing it must not send
// the caret to the top left as setEditable(true) does.
TEST(CodeTextView, HoldingInputRefusesTypingAndKeepsTheCaretWhereItWas)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(3, "int value = 42;"), cpp()));
    LineNumberedTextView* text = shown.view.textView();
    shown.view.setEditable(true);
    // The caret goes to the top in a later turn of the event loop.
    QApplication::processEvents();
    // A line takes 15 units and its break one more, so position 20 is column 4 of the second line,
    // just before "value".
    shown.typeAt(20, "7");
    const int caret = text->textCursor().position();
    ASSERT_EQ(caret, 21);

    shown.view.setInputHeld(true);
    EXPECT_TRUE(text->isReadOnly());
    QTest::keyClicks(text, "x");
    shown.view.setInputHeld(false);
    // Gives a caret move queued by the release the chance to run, so that one would be caught
    // below.
    QApplication::processEvents();
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_EQ(text->textCursor().position(), caret);
    // Each line break counts as one unit in the document and in the string alike, so the same
    // offset 20 fits both.
    EXPECT_EQ(shown.view.text(), numberedLines(3, "int value = 42;").insert(20, '7'));
}

// Four numbers are expected: three lines with text, the wrapped one counted once, and the empty
// line after the last line feed.
TEST(CodeTextView, NumbersAWrappedLineOnceAndTheEmptyLineAfterAFinalLineFeed)
{
    ShownView shown({240, 400});
    ASSERT_TRUE(shown.show("first\n" + QString("word ").repeated(40) + "\nthird\n", nullptr));
    ASSERT_GT(shown.block(1).layout()->lineCount(), 1);
    const QList<LineNumberedTextView::NumberedRow> rows = shown.view.textView()->visibleNumberedRows();
    ASSERT_EQ(rows.size(), 4);
    for (int index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index].number, index + 1);
    // The third line starts below all the rows of the wrapped second.
    EXPECT_GT(rows[2].rect.top() - rows[1].rect.top(), 2 * rows[1].rect.height());
}

// Text being composed is shown in the line but is not yet part of the document, so it must not
// reach the tokenizer until it is committed.
TEST(CodeTextView, HoldsTheColoursWhileAnInputMethodComposesAndColoursTheCommittedText)
{
    ShownView shown;
    ASSERT_TRUE(shown.show("int a;\nint b;\n", cpp()));
    shown.view.setEditable(true);
    QApplication::processEvents();
    CodeEditorBinder* binder = shown.view.binder();
    QTextCursor cursor = shown.view.textView()->textCursor();
    cursor.setPosition(0);
    shown.view.textView()->setTextCursor(cursor);
    const quint64 before = binder->coloredBlockCount();

    // An opening comment mark makes a wrong recolouring easy to see: it would turn the next line
    // into a comment at once.
    QInputMethodEvent composing("/*", {});
    QApplication::sendEvent(shown.view.textView(), &composing);
    EXPECT_EQ(binder->coloredBlockCount(), before);
    EXPECT_EQ(shown.colorAt(1, 0), light(SyntaxTokenKind::keyword));

    // This event has an empty composition and a commit string, which ends the composing and puts
    // the text in at the caret.
    QInputMethodEvent committed;
    committed.setCommitString("/*");
    QApplication::sendEvent(shown.view.textView(), &committed);
    EXPECT_EQ(shown.view.text(), "/*int a;\nint b;\n");
    EXPECT_EQ(shown.colorAt(0, 3), light(SyntaxTokenKind::comment));
    EXPECT_EQ(shown.colorAt(1, 0), light(SyntaxTokenKind::comment));
    // The edit must be fully taken in by the time the event returns, with nothing left waiting.
    EXPECT_FALSE(binder->pendingEdit().has_value());
}

// The missing grammar serves as a marker: as long as "int" has no colour, the document handed in
// is still the one in use.
TEST(CodeTextView, TakesADocumentMadeForTheTextAndIgnoresTheSameTextSetAgain)
{
    ShownView shown;
    const QString text = "int a;\n";
    // A document made for this text, deliberately without a grammar: taken
    // as it is, nothing is tokenized again.
    shown.view.setText(text, cpp(), CodeTextView::Highlighted{text, SyntaxDocument(codeUnitsOf(text))});
    EXPECT_TRUE(shown.view.isReady());
    EXPECT_EQ(shown.colorAt(0, 0), std::nullopt);

    // Passes the language but no document. Had the view started over, the keyword would have been
    // coloured.
    shown.view.setText(text, cpp());
    EXPECT_TRUE(shown.view.isReady());
    EXPECT_EQ(shown.colorAt(0, 0), std::nullopt);

    // A document for another text is not taken.
    const QString other = "int b;\n";
    // The document's text and the text being set differ, so the view has to tokenize for itself,
    // and the keyword's colour shows that it did.
    shown.view.setText(other, cpp(), CodeTextView::Highlighted{text, SyntaxDocument(codeUnitsOf(text))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view.isReady(); }, patience));
    EXPECT_EQ(shown.colorAt(0, 0), light(SyntaxTokenKind::keyword));
}

// Editing is asked for before the text is set. The view stays read-only during the fill, so no
// typing can land in a partial text, and becomes editable by itself at the end.
TEST(CodeTextView, FillsALargeTextInSlicesAndIsEditableOnlyOnceAllIsIn)
{
    ShownView shown;
    const QString text = numberedLines(20000, "int value = 42; // a line of some length");
    shown.view.setEditable(true);
    shown.view.setText(text, cpp());
    EXPECT_FALSE(shown.view.isReady());
    EXPECT_TRUE(shown.view.textView()->isReadOnly());
    EXPECT_LT(shown.view.textView()->blockCount(), 20001);
    // The first screen is coloured before the rest is in.
    EXPECT_EQ(shown.colorAt(0, 0), light(SyntaxTokenKind::keyword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view.isReady(); }, patience));
    EXPECT_FALSE(shown.view.textView()->isReadOnly());
    EXPECT_EQ(shown.view.textView()->blockCount(), 20001);
    EXPECT_EQ(shown.view.text(), text);
}

// Guards against a fill whose layout work grows with the length of the text: only about two
// screenfuls of the 20001 lines may be laid out.
TEST(CodeTextView, FillingLaysOutNoLinesButTheShownAndTheLastAndScrollsDownToTheLastLine)
{
    ShownView shown;
    ASSERT_TRUE(shown.show(numberedLines(20000, "int value = 42; // a line of some length"), cpp()));
    LineNumberedTextView* textView = shown.view.textView();
    const int shownLines = int(textView->visibleNumberedRows().size());
    int laidOutLines = 0;
    // A layout with no lines means that its block has not been laid out yet.
    for (QTextBlock block = textView->document()->firstBlock(); block.isValid(); block = block.next())
        laidOutLines += block.layout()->lineCount() > 0 ? 1 : 0;
    // The first screenful, and the last one, which sets how far it scrolls.
    EXPECT_LE(laidOutLines, 2 * shownLines + 2);
    textView->verticalScrollBar()->setValue(textView->verticalScrollBar()->maximum());
    // Numbers start at 1, so 20001 is the empty line after the last line feed. Reaching it shows
    // that the scroll range is right even though the lines between were not laid out by the fill.
    EXPECT_EQ(textView->visibleNumberedRows().last().number, 20001);
}

} // namespace
} // namespace vosk::code_text_view_tests
