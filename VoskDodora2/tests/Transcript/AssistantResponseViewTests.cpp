/*
 * Checks how an answer's view treats white space: text that is blank throughout hides the whole
 * view, while leading blank lines before real text are kept. The first test watches the neighbours
 * in a layout as the text changes between blank and not. The second looks into the inner markdown
 * widget, at its source text, its flags and what a full selection yields.
 */
#include "Transcript/AssistantResponseView.h"

#include "Support/PinnedFont.h"
#include "Transcript/SelectableMarkdownText.h"

#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(AssistantResponseView, AnAnswerOfOnlyWhiteSpaceTakesNoRoom)
{
    PinnedFont font;
    QWidget window;
    window.resize(500, 400);
    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(6);
    auto* above = new QLabel(QStringLiteral("above"), &window);
    // Spaces, line breaks and a tab together, so a test for an empty string alone would not hide
    // this view.
    auto* blank = new AssistantResponseView(QStringLiteral("  \n\n \t"), &window);
    auto* below = new QLabel(QStringLiteral("below"), &window);
    layout->addWidget(above);
    layout->addWidget(blank);
    layout->addWidget(below);
    layout->addStretch(1);
    window.show();

    // The window is already shown, so a false isVisible() means that the view itself is hidden and
    // not just its parent.
    EXPECT_FALSE(blank->isVisible());
    // QRect::bottom() is the last row inside the label, so the next free row is one further. A
    // label whose bottom is 25 puts the one below at 25 + 1 + 6 = 32; a blank view still in the
    // layout would add a second spacing of 6.
    EXPECT_EQ(below->y(), above->geometry().bottom() + 1 + 6) << "no room and no spacing";

    blank->setText(QStringLiteral("Now there is **text**."));
    // A layout is normally redone when the event loop runs, which it does not here, so it is
    // activated by hand before the height is read.
    window.layout()->activate();
    EXPECT_TRUE(blank->isVisible());
    EXPECT_GT(blank->height(), 0);
    blank->setText(QStringLiteral("\n"));
    EXPECT_FALSE(blank->isVisible());
}

TEST(AssistantResponseView, TheTextIsSelectableWithItsLeadingBlankLines)
{
    PinnedFont font;
    QWidget window;
    window.resize(500, 400);
    auto* view = new AssistantResponseView(QStringLiteral("\n\nThe answer is *42*."), &window);
    // This window has no layout, so the view gets its size by hand, at the height it asks for at
    // that width.
    view->setGeometry(0, 0, 500, view->heightForWidth(500));
    window.show();

    SelectableMarkdownText* markdown = view->markdown();
    EXPECT_EQ(markdown->content(), "\n\nThe answer is *42*.") << "only the emptiness test trims";
    // Two blank lines and a line of text need more than two line heights; dropping the blank lines
    // would leave about one.
    EXPECT_GT(view->heightForWidth(500), 2 * QFontMetrics(markdown->font()).height());
    EXPECT_TRUE(markdown->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(markdown->isReadOnly());
    EXPECT_FALSE(markdown->testAttribute(Qt::WA_MacShowFocusRect)) << "no focus ring round a selection";

    QTextCursor cursor(markdown->document());
    cursor.select(QTextCursor::Document);
    markdown->setTextCursor(cursor);
    // QTextCursor gives paragraph breaks as U+2029 instead of a line feed, so the two leading line
    // breaks appear as two of them. The asterisks are gone because the selection holds the
    // rendered text.
    EXPECT_EQ(markdown->textCursor().selectedText(), QStringLiteral("\u2029\u2029The answer is 42."));
    EXPECT_EQ(markdown->palette().color(QPalette::WindowText), window.palette().color(QPalette::WindowText));
}

} // namespace vosk::testing
