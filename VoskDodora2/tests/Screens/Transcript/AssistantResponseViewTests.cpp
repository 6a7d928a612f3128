/*
 * Checks the view that shows an answer as selectable markdown: when it hides itself, what text it
 * keeps, and when a text change makes the surrounding layout run again. The view passes its text
 * to an inner SelectableMarkdownText, and the tests compare that widget's source, its rendered
 * document and the outer height. Hiding and resizing reach the parent through layout requests,
 * which Qt posts to the event queue, so a test must activate the layout or process events before
 * reading geometry.
 */
#include "Screens/Transcript/AssistantResponseView.h"

#include "Support/PinnedFont.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QApplication>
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
    auto* blank = new AssistantResponseView(QStringLiteral("  \n\n \t"), &window);
    auto* below = new QLabel(QStringLiteral("below"), &window);
    layout->addWidget(above);
    layout->addWidget(blank);
    layout->addWidget(below);
    // The stretch takes the spare height, so the labels keep their own heights and the gap between
    // them is just the spacing.
    layout->addStretch(1);
    window.show();

    EXPECT_FALSE(blank->isVisible());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 6 is one spacing. A
    // blank view that still took part in the layout would add a second spacing even at zero
    // height.
    EXPECT_EQ(below->y(), above->geometry().bottom() + 1 + 6) << "no room and no spacing";

    blank->setText(QStringLiteral("Now there is **text**."));
    // Showing the view only queues a new layout pass; activating it here gives the view its height
    // without running the event loop.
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
    // No layout manages this window, so the view is given the height it asks for by hand.
    view->setGeometry(0, 0, 500, view->heightForWidth(500));
    window.show();

    SelectableMarkdownText* markdown = view->markdown();
    EXPECT_EQ(markdown->content(), "\n\nThe answer is *42*.") << "only the emptiness test trims";
    // Two blank lines and one of text must be taller than two lines, which fails if the leading
    // newlines are dropped in rendering.
    EXPECT_GT(view->heightForWidth(500), 2 * QFontMetrics(markdown->font()).height());
    EXPECT_TRUE(markdown->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(markdown->isReadOnly());
    EXPECT_FALSE(markdown->testAttribute(Qt::WA_MacShowFocusRect)) << "no focus ring round a selection";

    QTextCursor cursor(markdown->document());
    cursor.select(QTextCursor::Document);
    markdown->setTextCursor(cursor);
    // QTextCursor reports paragraph breaks as U+2029, so the two leading ones are the blank lines.
    // The asterisks are gone because the selection holds rendered text, not the source.
    EXPECT_EQ(markdown->textCursor().selectedText(), QStringLiteral("\u2029\u2029The answer is 42."));
    EXPECT_EQ(markdown->palette().color(QPalette::WindowText), window.palette().color(QPalette::WindowText));
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // The base class returns false, so the event is counted but still reaches the window and
        // its layout.
        return QObject::eventFilter(watched, event);
    }
};

TEST(AssistantResponseView, GrowingWithinItsLastLineLeavesTheLayoutsAloneAndANewLineGetsItsHeight)
{
    PinnedFont font;
    QWidget window;
    window.resize(500, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new AssistantResponseView(QStringLiteral("The answer"), &window);
    layout->addWidget(view);
    layout->addStretch(1);
    window.show();
    // Requests left over from the first showing are handled here, before counting starts.
    QApplication::processEvents();
    const int oneLine = view->height();
    ASSERT_GT(oneLine, 0);

    LayoutRequests requests;
    window.installEventFilter(&requests);
    view->setText(QStringLiteral("The answer is"));
    view->setText(QStringLiteral("The answer is *42*"));
    // Requests arrive as posted events; without this the count would be 0 whatever setText did.
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(view->height(), oneLine);
    // Shows that the zero count doesn't come from a skipped update: the rendered text has changed.
    EXPECT_EQ(view->markdown()->markdownDocument()->toPlainText(), QStringLiteral("The answer is 42"));

    // A single newline in the source is enough to start a new line and so a new height.
    view->setText(QStringLiteral("The answer is *42*.\nAnd more"));
    QApplication::processEvents();
    EXPECT_GT(requests.count, 0);
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
    EXPECT_GT(view->height(), oneLine);
}

} // namespace vosk::testing
