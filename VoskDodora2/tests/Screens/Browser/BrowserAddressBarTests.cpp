// The address bar above a chat's browser page, offscreen.

#include "Screens/Browser/BrowserAddressBar.h"

#include "Screens/Browser/AddressBarButton.h"
#include "Screens/Browser/BrowserAddressField.h"
#include "Screens/Browser/LoadProgressFill.h"
#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/VirtualTime.h"
#include "Views/Style/TextStyles.h"
#include "Support/RecordingAnalyticsClient.h"

#include "RunTask.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

// Puts the address bar on a real WebPageSession whose engine is a fake. Loads finish only when a
// test calls finishLoad(), and animations move only when it advances the virtual time, so states
// in between can be examined.
class BrowserAddressBarTests : public ::testing::Test {
protected:
    BrowserAddressBarTests()
    {
        auto fake = std::make_unique<vosk::testing::FakeWebPageEngine>();
        // The plain pointer is taken before the engine moves into the session. The session owns
        // the engine from then on, so the pointer is good only while the session lives.
        engine = fake.get();
        session = std::make_unique<WebPageSession>(std::move(fake), WebPageSession::Viewport::desktop, false);
    }

    // The page at the address, loaded.
    void open(const char* url)
    {
        // Each call adds one entry to the engine's list of loads, which the tests that count loads
        // must include.
        session->load(QUrl(QString::fromUtf8(url)));
        engine->finishLoad();
    }

    std::unique_ptr<BrowserAddressBar> showBar(bool compact = false)
    {
        // The bar works on the fixture's session by reference, so it must be destroyed first. Bars
        // held in a test's local variables are.
        auto bar = std::make_unique<BrowserAddressBar>(*session, compact);
        bar->resize(600, bar->sizeHint().height());
        bar->show();
        // Focus moves only in the active window.
        bar->activateWindow();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        return bar;
    }

    // Long enough for the bar's fades and fills to reach their end; the tests that look at a fade
    // halfway advance by 100 ms instead.
    void settle() { time.advance(2s); }

    // The darkest grey of the label's ink between two distances from the
    // start of the field area's text.
    static int darkestInk(QWidget* fieldArea, int from, int to)
    {
        const QImage picture = fieldArea->grab().toImage();
        // The left contents margin is where the text starts, so callers can pass distances taken
        // from font metrics.
        const int start = fieldArea->contentsMargins().left();
        // Starts at white, so 255 is returned when the range holds no pixels. Lower values are
        // darker.
        int darkest = 255;
        for (int x = start + from; x < start + to && x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        return darkest;
    }

    // Declared first, so the virtual time is in place before the session is made and outlasts it.
    vosk::testing::VirtualTime time;
    vosk::testing::FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
};

TEST_F(BrowserAddressBarTests, TheBarShowsThePagesShortAddressUntilEditing)
{
    open("https://www.news.example.com:8443/a?b=c");
    auto bar = showBar();
    EXPECT_EQ(bar->text(), QStringLiteral("news.example.com"));
    EXPECT_FALSE(bar->field()->isVisible());
    EXPECT_EQ(bar->fieldArea()->accessibleDescription(), QStringLiteral("news.example.com"));

    // A click on the field area starts editing, and text() switches from the short address to the
    // full one.
    QTest::mouseClick(bar->fieldArea(), Qt::LeftButton);
    EXPECT_TRUE(bar->isEditing());
    EXPECT_TRUE(bar->field()->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("https://www.news.example.com:8443/a?b=c"));
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Address or search"));
}

TEST_F(BrowserAddressBarTests, TheLabelDrawsTheDomainInTheTextColourUnlessLocked)
{
    open("https://news.bbc.co.uk/");
    auto bar = showBar();
    // The split between the dim and dark parts is measured in the Body font, so it fits only while
    // the label draws in that font.
    const QFontMetrics metrics(TextStyles::font(TextStyle::Body));
    // The public suffix here has two parts, so the domain covers the last three labels and only
    // "news." is drawn dim.
    const int leading = metrics.horizontalAdvance(QStringLiteral("news."));
    const int whole = metrics.horizontalAdvance(QStringLiteral("news.bbc.co.uk"));
    const int leadingInk = darkestInk(bar->fieldArea(), 0, leading);
    const int domainInk = darkestInk(bar->fieldArea(), leading, whole);
    // A smaller grey is darker: the domain must be more than 40 levels darker than what precedes
    // it.
    EXPECT_LT(domainInk + 40, leadingInk);

    session->setHeldByAgent(true);
    // Once the agent holds the page the domain is as pale as the rest. The tolerance of 20 allows
    // for different letters having slightly different darkest pixels.
    EXPECT_NEAR(darkestInk(bar->fieldArea(), leading, whole), leadingInk, 20);
}

TEST_F(BrowserAddressBarTests, ABlankPageShowsTheEmptyField)
{
    // No page is opened, so there is no address to show as a label and no history for the buttons.
    auto bar = showBar();
    EXPECT_EQ(bar->text(), QString());
    EXPECT_TRUE(bar->field()->isVisible());
    EXPECT_FALSE(bar->backButton()->isVisible());
    EXPECT_FALSE(bar->forwardButton()->isVisible());
}

TEST_F(BrowserAddressBarTests, EditingColoursTheDomainUntilTheTextChanges)
{
    open("https://news.example.com/path");
    auto bar = showBar();
    bar->beginEditing();
    BrowserAddressField* field = bar->field();
    ASSERT_TRUE(field->isStyled());
    ASSERT_EQ(field->colouring().size(), 2);
    // All of it secondary, then "example.com" in the text colour.
    EXPECT_EQ(field->colouring()[0].start, 0);
    EXPECT_EQ(field->colouring()[0].length, field->text().size());
    EXPECT_EQ(field->colouring()[1].start, 13);
    EXPECT_EQ(field->colouring()[1].length, 11);
    EXPECT_NE(field->colouring()[0].format.foreground().color(), field->colouring()[1].format.foreground().color());

    field->setCursorPosition(8);
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_FALSE(field->isStyled());
    EXPECT_TRUE(field->colouring().isEmpty());
    EXPECT_EQ(field->cursorPosition(), 9);
    EXPECT_EQ(field->text(), QStringLiteral("https://xnews.example.com/path"));
}

TEST_F(BrowserAddressBarTests, NavigationLeavesTypedTextAloneClearEmptiesItAndLeavingDropsIt)
{
    open("https://example.com/");
    auto bar = showBar();
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "typed");
    // Goes through the engine, not the bar, as when a page navigates by itself during editing.
    engine->load(QUrl(QStringLiteral("https://other.example.org/")));
    engine->finishLoad();
    // The session has really moved on, so the unchanged text below is not due to a load that never
    // happened.
    ASSERT_EQ(session->url(), QUrl(QStringLiteral("https://other.example.org/")));
    EXPECT_EQ(bar->text(), QStringLiteral("typed"));
    EXPECT_TRUE(bar->clearButton()->isVisible());

    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    EXPECT_EQ(bar->text(), QString());
    EXPECT_TRUE(bar->isEditing());
    // The clear button fades out, so it counts as gone only after time has passed.
    settle();
    EXPECT_FALSE(bar->clearButton()->isVisible());

    // Losing focus ends editing without opening anything, and the label shows the address the page
    // has reached meanwhile.
    bar->field()->clearFocus();
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(bar->text(), QStringLiteral("other.example.org"));
}

TEST_F(BrowserAddressBarTests, BackAndForwardShowAsThePageAllowsAndMoveThePage)
{
    open("https://one.example.com/");
    auto bar = showBar();
    // A page without history goes back to the start page.
    EXPECT_TRUE(bar->backButton()->isVisible());
    EXPECT_FALSE(bar->forwardButton()->isVisible());
    EXPECT_EQ(bar->backButton()->accessibleName(), QStringLiteral("Back"));

    // Gives the page a history of two, so that Back leads to the first address and Forward becomes
    // possible.
    open("https://two.example.com/");
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    engine->finishLoad();
    EXPECT_EQ(session->url(), QUrl(QStringLiteral("https://one.example.com/")));
    ASSERT_TRUE(bar->forwardButton()->isVisible());
    EXPECT_EQ(bar->forwardButton()->accessibleName(), QStringLiteral("Forward"));
    EXPECT_EQ(bar->text(), QStringLiteral("one.example.com"));

    QTest::mouseClick(bar->forwardButton(), Qt::LeftButton);
    engine->finishLoad();
    EXPECT_EQ(session->url(), QUrl(QStringLiteral("https://two.example.com/")));
    // Forward fades out before it leaves the bar.
    EXPECT_FALSE(bar->forwardButton()->isShown());
    // Partway through the fade isShown() already gives the target state, false, while the widget
    // itself is still visible.
    time.advance(100ms);
    EXPECT_TRUE(bar->forwardButton()->isVisible());
    settle();
    EXPECT_FALSE(bar->forwardButton()->isVisible());
}

TEST_F(BrowserAddressBarTests, TheAgentTakingThePageEndsEditingAndLocksTheBar)
{
    open("https://example.com/");
    auto bar = showBar();
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "other.example.org");
    // Taking the page ends editing at once and throws away the typed address.
    session->setHeldByAgent(true);
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(bar->text(), QStringLiteral("example.com"));
    EXPECT_FALSE(bar->backButton()->isEnabled());

    QTest::mouseClick(bar->fieldArea(), Qt::LeftButton);
    EXPECT_FALSE(bar->isEditing());
    // Called directly, past the disabled controls, to check that submitting is refused too. The
    // one load counted is the one from open().
    bar->submit();
    EXPECT_EQ(engine->loads.size(), 1u);

    // The agent still holds the page here; the user's unlock alone is enough to free the bar.
    session->setUnlockedByUser(true);
    EXPECT_TRUE(bar->backButton()->isEnabled());
    QTest::mouseClick(bar->fieldArea(), Qt::LeftButton);
    EXPECT_TRUE(bar->isEditing());
}

TEST_F(BrowserAddressBarTests, ReturnOpensTheAddressOrSearchesAndReportsWhich)
{
    // Set up before the bar is used, so that every entered address is recorded.
    vosk::testing::ScopedRecordingAnalytics analytics;
    open("https://example.com/a");
    auto bar = showBar();

    bar->beginEditing();
    // Return on the untouched text opens the full address again, which becomes loads[1] after the
    // initial load.
    QTest::keyClick(bar->field(), Qt::Key_Return);
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "localhost:3000");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    bar->beginEditing();
    bar->field()->selectAll();
    // Plus, space and ampersand have a meaning of their own in a query, so they must arrive
    // encoded as %2B, %20 and %26.
    QTest::keyClicks(bar->field(), "c++ a&b");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_FALSE(bar->isEditing());

    const std::vector<QUrl>& loads = engine->loads;
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[1], QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(loads[2], QUrl(QStringLiteral("http://localhost:3000")));
    EXPECT_TRUE(loads[3].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("c%2B%2B%20a%26b")));
    // Events can reach the client later than the key press, so the test waits for all three.
    ASSERT_TRUE(testsupport::waitUntil([&] { return analytics.client().events().size() == 3; }));
    const auto events = analytics.client().events(QStringLiteral("browser_address_entered"));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("kind")), QStringLiteral("address"));
    EXPECT_EQ(events[1].properties.value(QStringLiteral("host")), QStringLiteral("localhost"));
    EXPECT_EQ(events[2].properties.value(QStringLiteral("kind")), QStringLiteral("search"));
    // A search reports its kind but no host, as there is none to name.
    EXPECT_FALSE(events[2].properties.contains(QStringLiteral("host")));
}

TEST_F(BrowserAddressBarTests, AnEmptyReturnKeepsEditing)
{
    auto bar = showBar();
    bar->beginEditing();
    // Blanks alone count as empty: Return neither loads anything nor ends editing.
    QTest::keyClicks(bar->field(), "   ");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(bar->isEditing());
    EXPECT_TRUE(engine->loads.empty());
}

TEST_F(BrowserAddressBarTests, TheCompactBarIsSmallerAndBare)
{
    open("https://example.com/");
    auto regular = showBar(false);
    // Both bars show the same session, so their differences come from the compact flag alone.
    auto compact = showBar(true);
    EXPECT_EQ(regular->backButton()->width(), 44);
    EXPECT_TRUE(regular->backButton()->hasGlass());
    EXPECT_EQ(regular->sizeHint().height(), 60);
    EXPECT_EQ(regular->maximumWidth(), 680);
    EXPECT_EQ(compact->backButton()->width(), 36);
    EXPECT_FALSE(compact->backButton()->hasGlass());
    EXPECT_EQ(compact->sizeHint().height(), 36);
    EXPECT_EQ(compact->fieldArea()->height(), 36);
    // QWIDGETSIZE_MAX is Qt's value for a widget without a width limit.
    EXPECT_EQ(compact->maximumWidth(), QWIDGETSIZE_MAX);
}

// A compact bar at the least width it asks for, wherever the field shows
// its placeholder: a blank page, and a page whose address is cleared while
// editing. The toolbar gives the bar no more than that in a narrow column.
TEST_F(BrowserAddressBarTests, TheCompactBarAsksForRoomForTheWholePlaceholderWhereverTheFieldShowsIt)
{
    // The blank case has to come first. Both cases share the fixture's session, which has a page
    // once the second has opened one.
    const struct {
        const char* name;
        std::optional<const char*> page;
    } cases[] = {
        {"a blank page", std::nullopt},
        {"a cleared address", "https://example.com/"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.page)
            open(*test.page);
        auto bar = showBar(true);
        if (test.page) {
            bar->beginEditing();
            // Clearing keeps the bar in editing, so the empty field with its placeholder stays in
            // view.
            QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
        } else {
            // Shown in the toolbar, the field need not have the keyboard.
            bar->field()->clearFocus();
            ASSERT_FALSE(bar->isEditing());
        }
        // The buttons that go leave the row once gone.
        settle();
        ASSERT_TRUE(bar->field()->isVisible());
        ASSERT_TRUE(bar->text().isEmpty());
        // The narrowest width the bar asks for, measured after settling so that buttons on their
        // way out no longer count.
        bar->resize(bar->minimumSizeHint().width(), bar->sizeHint().height());
        // Laid out as the event loop lays it out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BrowserAddressField* field = bar->field();
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->rect();
        // Asks the style for the area it leaves for text, so frame and padding are subtracted as
        // the style has them.
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        // A line edit keeps two pixels on either side of its text.
        const int room = contents.width() - 4;
        // elidedText() returns the text unchanged when it fits, so equality means the whole
        // placeholder has room.
        EXPECT_EQ(field->fontMetrics().elidedText(field->placeholderText(), Qt::ElideRight, room),
                  field->placeholderText())
            << "the placeholder is cut in a field " << field->width() << " wide";
    }
}

TEST_F(BrowserAddressBarTests, TheProgressFillEndsAtTheLoadsShareAndFadesAtTheEnd)
{
    open("https://example.com/");
    auto bar = showBar();
    // The idle picture is compared pixel by pixel at the end, so every animation must be over
    // before it is taken.
    settle();
    const QImage idle = bar->grab().toImage();
    engine->reload();
    engine->setProgress(0);
    ASSERT_TRUE(session->isLoadingPage());
    settle();
    // Progress 0 still shows a fill of 8 %, so a load that has only begun is visible.
    EXPECT_NEAR(bar->progressFill().fraction(), 0.08, 1e-3);
    const QImage started = bar->grab().toImage();
    // Tinted within the first 8 % (past the rounded end), plain beyond it.
    const int middle = idle.height() / 2;
    // At a width of 600 the fill ends at 48; the samples lie at 36, inside it, and at 300, well
    // beyond it.
    const int inside = int(idle.width() * 0.06);
    const int beyond = int(idle.width() * 0.5);
    EXPECT_NE(started.pixelColor(inside, 2), idle.pixelColor(inside, 2));
    EXPECT_EQ(started.pixelColor(beyond, middle), idle.pixelColor(beyond, middle));

    engine->finishLoad();
    // Shortly after the end the fill is still growing and not yet fully faded.
    time.advance(100ms);
    EXPECT_GT(bar->progressFill().fraction(), 0.08);
    EXPECT_GT(bar->progressFill().opacity(), 0);
    settle();
    // The fill stays at its full length and only its opacity goes to zero, so the bar must look
    // exactly as before the load.
    EXPECT_DOUBLE_EQ(bar->progressFill().fraction(), 1);
    EXPECT_DOUBLE_EQ(bar->progressFill().opacity(), 0);
    EXPECT_EQ(bar->grab().toImage(), idle);
}

} // namespace
