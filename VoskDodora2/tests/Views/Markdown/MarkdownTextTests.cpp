/*
 * Drives the Markdown widget as a user would, with real mouse clicks on links found by their shown
 * text, and checks where each link goes. The fixture records links handed to the system and to the
 * chat's file opener in two lists, and account page visits through recorded analytics events. A
 * link's outcome depends on its address and on whether the widget sits inside a container that
 * carries a file opener. The remaining tests cover equality, literal tags, height, underlines and
 * text that arrives in steps.
 */
#include "Views/Markdown/MarkdownConfiguration.h"
#include "Views/Markdown/MarkdownText.h"

#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using vosk::MarkdownLinkHandler;
using vosk::MarkdownText;
using vosk::OpenChatFileAction;
using MarkdownLinkHandlerOutcome = vosk::MarkdownLinkHandler::Outcome;

// Passed to the widgets explicitly, so that the counting tests do not depend on the host the build
// was configured with.
const QString countedHost = QStringLiteral("account.example.app");

// The middle of a piece of the shown text, in the widget.
QPoint pointOf(const MarkdownText& text, const QString& piece)
{
    // Works only on text that already has its final width, since a later wrap would move the
    // piece. The first occurrence is taken.
    const QTextDocument* document = text.document();
    const int found = int(document->toPlainText().indexOf(piece));
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    EXPECT_GE(found, 0) << piece.toStdString();
    // In "Open the file now" the piece "the file" starts at 5 and has 8 characters, so the
    // position is 9, well inside the link.
    const int position = found + int(piece.size()) / 2;
    const QTextBlock block = document->findBlock(position);
    const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const qreal x = line.cursorToX(position - block.position());
    // The line's place is relative to its block and the block's to the document, so the two are
    // added. The sum serves as a widget position because the document is drawn from the widget's
    // top left corner.
    return QPointF(blockRect.x() + x, blockRect.y() + line.y() + line.height() / 2).toPoint();
}

class MarkdownTextTests : public ::testing::Test {
protected:
    // The height is taken from the width, so that every wrapped line lies inside the widget and
    // can be clicked. The ASSERT leaves only this helper, not the test that calls it.
    void show(MarkdownText& text, int width = 400)
    {
        text.resize(width, text.heightForWidth(width));
        text.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));
    }

    // In a chat's transcript, whose container carries the chat's file opener.
    MarkdownText* textInChat(const QString& content)
    {
        // The opener is placed on the container before the text is created as its child. Call this
        // helper once per test: a widget accepts only one layout.
        OpenChatFileAction::place(&transcript, OpenChatFileAction{QStringLiteral("chat-1"), [this](const QUrl& link) {
                                                                      openedAsChatFile.append(link);
                                                                  }});
        // The transcript is the parent and deletes the text, so callers must not.
        auto* text = new MarkdownText(opener(), countedHost, &transcript);
        text->setContent(content);
        auto* layout = new QVBoxLayout(&transcript);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        // The stretch takes the spare height, which leaves the text exactly the height it asks
        // for. With the zero margins it is also exactly 400 wide.
        layout->addStretch();
        transcript.resize(400, 300);
        transcript.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&transcript));
        return text;
    }

    // Records the link instead of opening it, so a click in a test starts no browser.
    vosk::SystemLinkOpener opener()
    {
        return vosk::SystemLinkOpener([this](const QUrl& link) { openedBySystem.append(link); });
    }

    // Declared before the transcript, so it is made before any widget of the fixture and outlives
    // them.
    vosk::testing::PinnedFont pinnedFont;
    vosk::testing::ScopedRecordingAnalytics analytics;
    QWidget transcript;
    QList<QUrl> openedBySystem;
    QList<QUrl> openedAsChatFile;
};

TEST_F(MarkdownTextTests, TwoTextsAreEqualWhenTheirContentIs)
{
    MarkdownText red;
    MarkdownText blue;
    red.setContent(QStringLiteral("**same**"));
    blue.setContent(QStringLiteral("**same**"));
    red.setForegroundColor(Qt::red);
    blue.setForegroundColor(Qt::blue);
    blue.setFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    // Colour and font do not take part in equality; only the content does.
    EXPECT_TRUE(red == blue);
    blue.setContent(QStringLiteral("**other**"));
    EXPECT_FALSE(red == blue);
}

TEST_F(MarkdownTextTests, ATappedChatFileLinkOpensThroughTheChatAndOutsideAChatDoesNothing)
{
    MarkdownText* text = textInChat(QStringLiteral("Open [the file](tarnwick://file?path=src/main.rs) now"));
    QSignalSpy taps(text, &MarkdownText::linkTapped);
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(*text, QStringLiteral("the file")));
    const QUrl link(QStringLiteral("tarnwick://file?path=src/main.rs"));
    EXPECT_EQ(openedAsChatFile, QList<QUrl>{link});
    ASSERT_EQ(taps.size(), 1);
    // The signal's second argument is the outcome; the recorded arguments are read by index.
    EXPECT_EQ(taps[0][1].value<MarkdownLinkHandlerOutcome>(), MarkdownLinkHandlerOutcome::openedChatFile);

    // The same content without a parent finds no file opener. The link is then discarded, not
    // passed on to the system.
    MarkdownText outside(opener(), countedHost);
    outside.setContent(text->content());
    show(outside);
    QSignalSpy outsideTaps(&outside, &MarkdownText::linkTapped);
    QTest::mouseClick(&outside, Qt::LeftButton, {}, pointOf(outside, QStringLiteral("the file")));
    ASSERT_EQ(outsideTaps.size(), 1);
    EXPECT_EQ(outsideTaps[0][1].value<MarkdownLinkHandlerOutcome>(), MarkdownLinkHandlerOutcome::discarded);
    EXPECT_EQ(openedAsChatFile.size(), 1);
    EXPECT_TRUE(openedBySystem.isEmpty());
}

TEST_F(MarkdownTextTests, TappedWebLinksGoToTheSystemAndAccountPagesAreCounted)
{
    MarkdownText* text = textInChat(
        QStringLiteral("See [billing](https://account.example.app/billing/plan%20a) or example.com today"));
    // One link is written out and the other is a bare address, which gets https in front. Both
    // reach the system in the order they were clicked.
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(*text, QStringLiteral("billing")));
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(*text, QStringLiteral("example.com")));
    EXPECT_EQ(openedBySystem, (QList<QUrl>{QUrl(QStringLiteral("https://account.example.app/billing/plan%20a")),
                                           QUrl(QStringLiteral("https://example.com"))}));
    const auto events = analytics.client().events(QStringLiteral("account_web_opened"));
    // Only the link on the counted host makes an event. Its path keeps the %20 as written and does
    // not become a space.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("path")).toString(), QStringLiteral("/billing/plan%20a"));
    EXPECT_EQ(events[0].properties.value(QStringLiteral("source")).toString(), QStringLiteral("chat_response"));
    EXPECT_TRUE(openedAsChatFile.isEmpty());
}

TEST_F(MarkdownTextTests, TheBuildsAccountHostIsTheOneCounted)
{
    const QString host = vosk::MarkdownConfiguration::accountWebHost();
    if (host.isEmpty())
        GTEST_SKIP() << "this build counts no account pages";
    // No host is given here, so the widget falls back on its default; a counted click shows that
    // this is the configured host.
    MarkdownText text(opener());
    text.setContent(QStringLiteral("[plan](https://%1/plan)").arg(host));
    show(text);
    QTest::mouseClick(&text, Qt::LeftButton, {}, pointOf(text, QStringLiteral("plan")));
    EXPECT_EQ(analytics.client().events(QStringLiteral("account_web_opened")).size(), 1);
    EXPECT_EQ(openedBySystem.size(), 1);
}

TEST_F(MarkdownTextTests, OtherSchemesAreNotOpenedAndShowTheirAddressAsPlainText)
{
    MarkdownText text(opener(), countedHost);
    // The second address has the scheme of a chat file link but not its "file" host, so the scheme
    // alone is not enough to have it opened.
    text.setContent(QStringLiteral("[docs](file:///home/me/R&amp;D<b>.txt) and [app](tarnwick://settings)"));
    show(text);
    QSignalSpy taps(&text, &MarkdownText::linkTapped);
    QTest::mouseClick(&text, Qt::LeftButton, {}, pointOf(text, QStringLiteral("docs")));
    QTest::mouseClick(&text, Qt::LeftButton, {}, pointOf(text, QStringLiteral("app")));
    ASSERT_EQ(taps.size(), 2);
    // Refused is about the kind of address, unlike discarded, which a chat file link gets when no
    // chat is there to open it.
    EXPECT_EQ(taps[0][1].value<MarkdownLinkHandlerOutcome>(), MarkdownLinkHandlerOutcome::refused);
    EXPECT_EQ(taps[1][1].value<MarkdownLinkHandlerOutcome>(), MarkdownLinkHandlerOutcome::refused);
    EXPECT_TRUE(openedBySystem.isEmpty());

    const QPoint point = pointOf(text, QStringLiteral("docs"));
    // The event is sent directly, so the test need not hover and wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, point, text.mapToGlobal(point));
    QApplication::sendEvent(&text, &help);
    // The tooltip's text is escaped once more than the address, so that a tooltip read as rich
    // text shows the address itself and does not interpret it.
    ASSERT_TRUE(QToolTip::isVisible());
    // Shown as written: the entity stays an entity, the tag stays encoded.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("file:///home/me/R&amp;amp;D%3Cb%3E.txt")))
        << QToolTip::text().toStdString();
    // The tooltip belongs to the whole application and would otherwise stay up into the next test.
    QToolTip::hideText();
}

TEST_F(MarkdownTextTests, APressOnALinkReleasedElsewhereOpensNothing)
{
    MarkdownText text(opener(), countedHost);
    text.setContent(QStringLiteral("example.com and more words after it"));
    show(text);
    // A click needs both press and release on the link, so a user can still back out by moving
    // away before letting go.
    QTest::mousePress(&text, Qt::LeftButton, {}, pointOf(text, QStringLiteral("example.com")));
    QTest::mouseRelease(&text, Qt::LeftButton, {}, pointOf(text, QStringLiteral("words")));
    EXPECT_TRUE(openedBySystem.isEmpty());
}

TEST_F(MarkdownTextTests, TagsInTheTextAreShownAsText)
{
    MarkdownText text;
    text.setContent(QStringLiteral("<b>x</b> <img src=\"file:///etc/passwd\"> &lt;"));
    EXPECT_EQ(text.document()->toPlainText(), QStringLiteral("<b>x</b> <img src=\"file:///etc/passwd\"> &lt;"));
    // The content is one line and thus one block, so walking the first block's fragments covers
    // all of it.
    for (QTextBlock::iterator fragment = text.document()->begin().begin(); !fragment.atEnd(); ++fragment) {
        EXPECT_NE(fragment.fragment().charFormat().fontWeight(), QFont::Bold);
        EXPECT_FALSE(fragment.fragment().charFormat().isImageFormat());
    }
}

TEST_F(MarkdownTextTests, TheHeightFollowsTheWidthAndTheLayoutGivesIt)
{
    const QString words = QStringLiteral("A longer answer with **several** words that wrap over lines when the text is narrow. ").repeated(4);
    MarkdownText* text = textInChat(words);
    const int narrow = text->heightForWidth(150);
    const int wide = text->heightForWidth(1000);
    // The factor of two shows real wrapping; a small difference could come from rounding.
    EXPECT_GT(narrow, 2 * wide);
    EXPECT_EQ(text->height(), text->heightForWidth(400));
    const int before = text->height();
    text->setContent(words + QStringLiteral("\n\nmore\nlines"));
    // Qt posts layout requests, so they are delivered and the layout is activated before the new
    // height is read.
    QApplication::sendPostedEvents();
    transcript.layout()->activate();
    EXPECT_GT(text->height(), before) << "growing text asks for more room";
}

// The link's underline: a horizontal line in the text's colour as wide as
// the link, which the same letters without a link do not draw.
TEST_F(MarkdownTextTests, LinksAreDrawnInTheTextColourWithAnUnderline)
{
    // Returns the longest unbroken stretch of red pixels in any one row of the drawn widget.
    const auto longestColouredRun = [this](const QString& content) {
        MarkdownText text(opener(), countedHost);
        text.setForegroundColor(QColor(200, 0, 0));
        text.setContent(content);
        show(text);
        const QImage image = text.grab().toImage();
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Any pixel that is not clearly red sets the run back to 0: red, red, white, red
                // counts 1, 2, 0, 1 and leaves 2 as the longest. The limits accept the text colour
                // of 200, 0, 0 and reject faint edge pixels.
                run = pixel.red() > 150 && pixel.green() < 80 && pixel.blue() < 80 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    const int underlined = longestColouredRun(QStringLiteral("example.com"));
    // Without the dot the word is no address, so only the strokes of its letters are red and their
    // runs stay short.
    const int plain = longestColouredRun(QStringLiteral("examplecom"));
    EXPECT_GT(underlined, 50);
    EXPECT_LT(plain, 20);
}

TEST_F(MarkdownTextTests, AStreamedAnswerShowsWhatTheWholeAnswerWould)
{
    const QString answer = QStringLiteral("Step **one** uses `code\nover lines` and example.com.\n- a list item\n");
    MarkdownText streamed;
    // One character at a time passes through every half-finished state, such as a single asterisk
    // or an open backtick.
    for (qsizetype size = 1; size <= answer.size(); ++size)
        streamed.setContent(answer.left(size));
    MarkdownText whole;
    whole.setContent(answer);
    EXPECT_EQ(streamed.document()->toPlainText(), whole.document()->toPlainText());
    // The expected text is spelled out as well, so that two equally wrong results do not pass. The
    // code span keeps its line break and the list item keeps its dash.
    EXPECT_EQ(streamed.document()->toPlainText(), QStringLiteral("Step one uses code\nover lines and example.com.\n- a list item\n"));
}

} // namespace
