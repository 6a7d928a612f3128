/*
 * Checks the layout, size hints, painting and accessible name of a markdown text that grows while
 * an answer streams in. Most tests set some content and compare the widget with a document laid
 * out from scratch, so that kept measures and partial updates must give what a full layout gives.
 * Others watch the document's signals and the viewport's paints to see that no needless work is
 * done. One covers growth below the visible part, which content() reports at once while the
 * document takes it up later.
 */
#include "Screens/Transcript/SelectableMarkdownText.h"

#include "Views/Markdown/MarkdownDocument.h"
#include "Views/Markdown/MarkdownReading.h"

#include "Support/PaintedAreas.h"
#include "Support/PinnedFont.h"
#include "ScopedHangGuard.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vosk::testing {
namespace {

// The text for fewer steps is the beginning of the text for more, so raising the count acts like
// an answer growing. Each step mixes bold code, emphasis, a link and a fenced block.
QString streamedAnswer(int steps)
{
    QString text;
    for (int step = 0; step < steps; ++step)
        text += QStringLiteral("Step %1 changed **`src/module%1.cpp`** so the *parser* reads once; see "
                               "[notes](https://example.com/%1).\n```cpp\nint value%1 = %1;\n```\n\n")
                    .arg(step);
    return text;
}

// The content is set before the text has been shown or given a size, and the window owns the text.
SelectableMarkdownText* textIn(QWidget& window, const QString& content)
{
    auto* text = new SelectableMarkdownText(&window);
    text->setContent(content);
    return text;
}

QString plainTextOf(const QString& content)
{
    MarkdownReading reading;
    reading.setContent(content);
    return reading.plainText();
}

// The same text laid out from scratch at a width.
struct FreshLayout {
    int height = 0;
    int idealWidth = 0;
};

// A document of its own keeps this apart from whatever the widget has measured before, which makes
// it the yardstick for most tests here.
FreshLayout freshLayout(const QString& text, const QFont& font, int width)
{
    MarkdownDocument document;
    document.setFont(font);
    document.setContent(text);
    // A width of -1 turns wrapping off. The ideal width has to be read now, since after wrapping
    // it would describe the wrapped lines.
    document.document()->setTextWidth(-1);
    const int ideal = int(std::ceil(document.document()->idealWidth()));
    document.document()->setTextWidth(width);
    // Rounded up, as a fraction of a pixel cut off would clip the last line or force another wrap.
    return {int(std::ceil(document.document()->size().height())), ideal};
}

TEST(SelectableMarkdownTextTests, MeasuringAGrowingAnswerAtOtherWidthsLeavesTheShownLayoutAloneAndMatchesAFreshLayout)
{
    PinnedFont pinned;
    SelectableMarkdownText text;
    // Tall enough to show every step.
    text.resize(420, 2000);
    text.show();
    QTextDocument* shown = const_cast<QTextDocument*>(text.markdownDocument());
    const qreal shownWidth = shown->textWidth();
    ASSERT_GT(shownWidth, 0);
    // A layout at another width changes the document's size, so this signal gives away measuring
    // done on the shown document even if its width is put back afterwards.
    QSignalSpy widthChanges(shown->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);

    for (int steps : {1, 4, 9}) {
        const QString answer = streamedAnswer(steps);
        text.setContent(answer);
        // New content may well change the size of the shown document. Only changes made by the
        // measuring below are to be counted.
        widthChanges.clear();
        // 260 comes back after 500, so a height kept for one width must not be taken for
        // another's.
        for (int width : {260, 500, 260}) {
            const FreshLayout fresh = freshLayout(answer, text.font(), width);
            EXPECT_EQ(text.heightForWidth(width), fresh.height) << steps << " steps at " << width;
        }
        const FreshLayout fresh = freshLayout(answer, text.font(), 260);
        // The hint is the unwrapped width, capped at eighty average characters.
        EXPECT_EQ(text.sizeHint().width(), std::min(fresh.idealWidth, text.fontMetrics().averageCharWidth() * 80))
            << steps;
        // The shown document was never given another width to measure with.
        EXPECT_EQ(shown->textWidth(), shownWidth);
        EXPECT_EQ(widthChanges.count(), 0) << steps;
        // At the width it is shown at, the answer must agree with the shown document itself.
        EXPECT_EQ(text.heightForWidth(int(shownWidth)), int(std::ceil(shown->size().height())));
    }
}

TEST(SelectableMarkdownTextTests, AnotherFontMeasuresTheTextAnew)
{
    PinnedFont pinned;
    SelectableMarkdownText text;
    text.setContent(streamedAnswer(3));
    const int before = text.heightForWidth(300);
    QFont larger = text.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    text.setFont(larger);
    // The height at 300 was already measured with the smaller font, so keeping measures by width
    // alone would give the old value here.
    EXPECT_EQ(text.heightForWidth(300), freshLayout(streamedAnswer(3), larger, 300).height);
    EXPECT_GT(text.heightForWidth(300), before);
}

TEST(SelectableMarkdownTextTests, ShownWideTheTextsIdealWidthIsThatOfAFreshUnwrappedLayout)
{
    PinnedFont pinned;
    SelectableMarkdownText text;
    const int limit = text.fontMetrics().averageCharWidth() * 80;
    // Wider than the limit, so that lines up to the limit stand unwrapped in the shown document.
    text.resize(limit + 200, 300);
    text.show();
    ASSERT_GE(text.markdownDocument()->textWidth(), limit);
    const QString longLine = QStringLiteral("A paragraph long enough to wrap at eighty characters of the font, ").repeated(3);
    // The cases cover trailing blanks, a line separator that breaks by hand, a paragraph of nearly
    // two hundred characters that runs into the limit, and an empty text.
    for (const QString& content :
         {QStringLiteral("Short **bold** answer."), QStringLiteral("Two\nshort lines `code`  "), streamedAnswer(2),
          streamedAnswer(2) + longLine, QStringLiteral("Broken\u2028by hand\nhere"), QString()}) {
        text.setContent(content);
        // The 300 matters for the height alone, which is not used here; the ideal width is taken
        // before wrapping.
        const FreshLayout fresh = freshLayout(content, text.font(), 300);
        EXPECT_EQ(text.sizeHint().width(), std::min(fresh.idealWidth, limit)) << content.toStdString();
    }
}


TEST(SelectableMarkdownTextTests, TextGivenBeforeItsWidthIsLaidOutOnlyAtTheWidthItGetsAndHintsAnewThen)
{
    PinnedFont pinned;
    // 100 is the width a new child widget starts with.
    for (const QString& content : {QStringLiteral("Short **bold** answer."), streamedAnswer(3)}) {
        // At 100 the layout gives the text the width it already has, so the first layout must not
        // depend on the width changing.
        for (int width : {100, 420}) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            // Without margins the text gets exactly the width of the window.
            layout->setContentsMargins(0, 0, 0, 0);
            auto* text = new SelectableMarkdownText(&window);
            layout->addWidget(text);
            text->setContent(content);
            const int limit = text->fontMetrics().averageCharWidth() * 80;
            const QTextDocument* shown = text->markdownDocument();
            // Not laid out yet: the hint takes the text as wide as the limit.
            EXPECT_EQ(text->sizeHint(), QSize(limit, 0));
            // Setting the content alone has not laid the document out; its width is still 0.
            EXPECT_EQ(shown->textWidth(), 0);

            window.resize(width, 600);
            window.show();
            QApplication::processEvents();
            const FreshLayout fresh = freshLayout(content, text->font(), width);
            EXPECT_EQ(shown->textWidth(), width);
            EXPECT_EQ(text->heightForWidth(width), fresh.height) << width;
            EXPECT_EQ(int(std::ceil(shown->size().height())), fresh.height) << width;
            // The layout around reads the text's hint anew once it has a width.
            EXPECT_EQ(layout->itemAt(0)->sizeHint().width(), std::min(fresh.idealWidth, limit)) << width;
        }
    }
}

TEST(SelectableMarkdownTextTests, TextAskedItsHeightBeforeItsWidthIsLaidOutAtThatWidthOnce)
{
    PinnedFont pinned;
    QWidget window;
    const QString answer = streamedAnswer(3);
    SelectableMarkdownText* text = textIn(window, answer);
    const FreshLayout fresh = freshLayout(answer, text->font(), 420);
    // Nothing has been laid out yet, so the shown document itself is laid out at the asked width
    // instead of a second one just for measuring.
    EXPECT_EQ(text->heightForWidth(420), fresh.height);
    const QTextDocument* shown = text->markdownDocument();
    EXPECT_EQ(shown->textWidth(), 420);
    // Given that width, the view keeps the layout it has.
    QSignalSpy relaidOut(shown->documentLayout(), &QAbstractTextDocumentLayout::update);
    text->setGeometry(0, 0, 420, fresh.height);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(shown->textWidth(), 420);
    EXPECT_EQ(int(std::ceil(shown->size().height())), fresh.height);
    // The document did not ask for a repaint while it was given its size and shown, so the layout
    // made for the question above was kept.
    EXPECT_EQ(relaidOut.count(), 0);
}

TEST(SelectableMarkdownTextTests, TheHintsHeightIsThatOfTheShownTextNotOfALayoutAtTheHintsWidth)
{
    PinnedFont pinned;
    SelectableMarkdownText text;
    text.resize(260, 300);
    text.show();
    const QString answer = streamedAnswer(4);
    text.setContent(answer);
    // The width and the height of the hint come from different layouts: the width from the text
    // unwrapped, the height from the text as it is wrapped now.
    const QSize hint = text.sizeHint();
    const FreshLayout atHintWidth = freshLayout(answer, text.font(), hint.width());
    const FreshLayout asShown = freshLayout(answer, text.font(), int(text.markdownDocument()->textWidth()));
    // The case tells the two apart: the text wraps otherwise at the hint's width.
    ASSERT_NE(atHintWidth.height, asShown.height);
    EXPECT_EQ(hint.height(), asShown.height);
    EXPECT_EQ(hint.width(), std::min(atHintWidth.idealWidth, text.fontMetrics().averageCharWidth() * 80));
}

TEST(SelectableMarkdownTextTests, GrowingTextRepaintsOnlyItsChangedLinesAndLooksAsIfDrawnAnew)
{
    PinnedFont pinned;
    QWidget window;
    const QString answer = streamedAnswer(3) + QStringLiteral("Last words");
    SelectableMarkdownText* text = textIn(window, answer);
    // Three lines to spare let the text grow without a change of its size, which would repaint it
    // all.
    const int height = text->heightForWidth(420) + 3 * text->fontMetrics().height();
    window.resize(420, height);
    text->setGeometry(0, 0, 420, height);
    window.show();
    QApplication::processEvents();

    PaintedAreas areas;
    // Installed once the first full paint is done, so that just the paints caused by growth are
    // recorded.
    text->viewport()->installEventFilter(&areas);
    // The pieces end in the middle of a line, add bold text and begin a new line.
    for (const QString& more : {QStringLiteral(" and"), QStringLiteral(" more **of them**"), QStringLiteral(".\nNext")}) {
        text->setContent(text->content() + more);
        QApplication::processEvents();
    }
    // Without a paint the areas would be empty and say nothing about where the text was drawn.
    ASSERT_GT(areas.paints, 0);
    // Only the last lines were drawn again, not the text above them.
    EXPECT_LT(areas.painted.boundingRect().height(), height / 3);
    EXPECT_GT(areas.painted.boundingRect().top(), height / 2);

    // What the window holds after those partial paints is what a whole new drawing gives.
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Both images are brought to the same format, so comparing them compares the pixels and not
    // how they are stored.
    const QImage drawnAnew = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), drawnAnew.size());
    EXPECT_TRUE(onScreen == drawnAnew);
}

TEST(SelectableMarkdownTextTests, GrowthOutOfSightBelowIsWrittenAFewTimesASecondAndAtOnceWhenItComesIntoSight)
{
    PinnedFont pinned;
    // The window shows the text's top: its last lines lie below the window's edge.
    QWidget window;
    const QString answer = streamedAnswer(4);
    SelectableMarkdownText* text = textIn(window, answer);
    // Four lines to spare keep the size fixed while the text grows. With the window at half this
    // height, the end of the text lies below its edge.
    const int height = text->heightForWidth(420) + 4 * text->fontMetrics().height();
    text->setGeometry(0, 0, 420, height);
    window.resize(420, height / 2);
    window.show();
    QApplication::processEvents();
    QSignalSpy heldBackWrites(text, &SelectableMarkdownText::heldBackWritten);
    // Looks at what the document holds, which may lag behind what content() returns.
    const auto shows = [&](const QString& content) { return text->markdownDocument()->toPlainText() == plainTextOf(content); };

    const QString grown = answer + QStringLiteral("More **words**");
    text->setContent(grown);
    EXPECT_EQ(text->content(), grown);
    EXPECT_TRUE(shows(answer)) << "held back while out of sight";
    // No more comes: what came last is written a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(grown); }, testsupport::hangLimitInMilliseconds));
    // Writing what was held back is announced once for the one piece of growth.
    EXPECT_EQ(heldBackWrites.count(), 1);

    // Shown whole, growth is written at once.
    window.resize(420, height);
    QApplication::processEvents();
    const QString seen = grown + QStringLiteral(", seen");
    text->setContent(seen);
    // No events are run between setting and checking, so text in sight must be written within
    // setContent itself.
    EXPECT_TRUE(shows(seen));

    // Held back again, then scrolled into sight: written after the paint that shows the place.
    window.resize(420, height / 2);
    QApplication::processEvents();
    const QString hidden = seen + QStringLiteral(" and hidden");
    text->setContent(hidden);
    ASSERT_TRUE(shows(seen));
    // Moving the text up by half its height brings its lower half into the window.
    text->move(0, -height / 2);
    // The repaint shows the end of the text straight away, and the events run after it let the
    // held back words be written.
    text->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(shows(hidden));
}

TEST(SelectableMarkdownTextTests, ItsAccessibleNameIsThePlainTextAtEveryStepOfAGrowingAnswer)
{
    SelectableMarkdownText text;
    text.setContent(QStringLiteral("Hello **world**"));
    EXPECT_EQ(text.accessibleName(), QStringLiteral("Hello world"));
    const QString answer = streamedAnswer(6);
    // The same text again keeps its name; a shorter one (a new answer) names only itself.
    const std::vector<qsizetype> lengths{40, 41, 41, answer.size() / 2, answer.size(), 12};
    for (const qsizetype length : lengths) {
        const QString shown = answer.left(length);
        text.setContent(shown);
        MarkdownDocument fresh;
        fresh.setContent(shown);
        EXPECT_EQ(text.accessibleName(), fresh.reading().plainText()) << length;
    }
}

} // namespace
} // namespace vosk::testing
