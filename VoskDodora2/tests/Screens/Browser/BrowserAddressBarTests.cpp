// The address bar above a chat's browser page, offscreen.

#include "Screens/Browser/BrowserAddressBar.h"

#include "Screens/Browser/AddressBarButton.h"
#include "Screens/Browser/BrowserAddressField.h"
#include "Screens/Browser/LoadProgressFill.h"
#include "Support/VirtualTime.h"
#include "Support/RecordingAnalyticsClient.h"

#include "RunTask.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;
using Page = BrowserAddressBarRules::Page;

namespace {

Page pageAt(const char* url)
{
    Page page;
    page.url = QUrl(QString::fromUtf8(url));
    page.isBlank = false;
    return page;
}

Page heldByAgent(Page page)
{
    page.isHeldByAgent = true;
    return page;
}

class BrowserAddressBarTests : public ::testing::Test {
protected:
    std::unique_ptr<BrowserAddressBar> showBar(const Page& page, bool compact = false)
    {
        auto bar = std::make_unique<BrowserAddressBar>(compact);
        bar->setPage(page);
        bar->resize(600, bar->sizeHint().height());
        bar->show();
        // Focus moves only in the active window.
        bar->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        return bar;
    }

    void settle() { time.advance(2s); }

    vosk::testing::VirtualTime time;
};

TEST_F(BrowserAddressBarTests, TheBarShowsThePagesShortAddressUntilEditing)
{
    auto bar = showBar(pageAt("https://www.news.example.com:8443/a?b=c"));
    EXPECT_EQ(bar->text(), QStringLiteral("news.example.com"));
    EXPECT_FALSE(bar->field()->isVisible());
    EXPECT_EQ(bar->fieldArea()->accessibleDescription(), QStringLiteral("news.example.com"));

    QTest::mouseClick(bar->fieldArea(), Qt::LeftButton);
    EXPECT_TRUE(bar->isEditing());
    EXPECT_TRUE(bar->field()->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("https://www.news.example.com:8443/a?b=c"));
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Address or search"));
}

TEST_F(BrowserAddressBarTests, EditingColoursTheDomainUntilTheTextChanges)
{
    auto bar = showBar(pageAt("https://news.example.com/path"));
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
    auto bar = showBar(pageAt("https://example.com/"));
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "typed");
    bar->setPage(pageAt("https://other.example.org/"));
    EXPECT_EQ(bar->text(), QStringLiteral("typed"));
    EXPECT_TRUE(bar->clearButton()->isVisible());

    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    EXPECT_EQ(bar->text(), QString());
    EXPECT_TRUE(bar->isEditing());
    EXPECT_FALSE(bar->clearButton()->isVisible());

    bar->field()->clearFocus();
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(bar->text(), QStringLiteral("other.example.org"));
}

TEST_F(BrowserAddressBarTests, BackAndForwardShowAsThePageAllows)
{
    struct Case {
        Page page;
        bool back;
        bool forward;
    };
    Page blankWithHistory;
    blankWithHistory.canGoBack = true;
    Page forwardable = pageAt("https://example.com/");
    forwardable.canGoForward = true;
    const std::vector<Case> cases{
        {Page{}, false, false},
        {blankWithHistory, true, false},
        {pageAt("https://example.com/"), true, false},
        {forwardable, true, true},
    };
    for (const Case& example : cases) {
        auto bar = showBar(example.page);
        EXPECT_EQ(bar->backButton()->isVisible(), example.back);
        EXPECT_EQ(bar->forwardButton()->isVisible(), example.forward);
    }
    auto bar = showBar(forwardable);
    QSignalSpy back(bar.get(), &BrowserAddressBar::backRequested);
    QSignalSpy forward(bar.get(), &BrowserAddressBar::forwardRequested);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    QTest::mouseClick(bar->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(forward.size(), 1);
    EXPECT_EQ(bar->backButton()->accessibleName(), QStringLiteral("Back"));
    EXPECT_EQ(bar->forwardButton()->accessibleName(), QStringLiteral("Forward"));
}

TEST_F(BrowserAddressBarTests, TheAgentTakingThePageEndsEditingAndLocksTheBar)
{
    Page page = pageAt("https://example.com/");
    page.canGoForward = true;
    auto bar = showBar(page);
    bar->beginEditing();
    QSignalSpy loads(bar.get(), &BrowserAddressBar::loadRequested);
    bar->setPage(heldByAgent(page));
    EXPECT_FALSE(bar->isEditing());
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    QTest::mouseClick(bar->fieldArea(), Qt::LeftButton);
    EXPECT_FALSE(bar->isEditing());
    bar->submit();
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(BrowserAddressBarTests, ReturnOpensTheAddressOrSearchesAndReportsWhich)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    auto bar = showBar(pageAt("https://example.com/a"));
    QSignalSpy loads(bar.get(), &BrowserAddressBar::loadRequested);

    bar->beginEditing();
    QTest::keyClick(bar->field(), Qt::Key_Return);
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "localhost:3000");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    bar->beginEditing();
    bar->field()->selectAll();
    QTest::keyClicks(bar->field(), "c++ a&b");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_FALSE(bar->isEditing());

    ASSERT_EQ(loads.size(), 3);
    EXPECT_EQ(loads[0][0].toUrl(), QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(loads[1][0].toUrl(), QUrl(QStringLiteral("http://localhost:3000")));
    EXPECT_TRUE(loads[2][0].toUrl().toString(QUrl::FullyEncoded).endsWith(QStringLiteral("c%2B%2B%20a%26b")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return analytics.client().events().size() == 3; }));
    const auto events = analytics.client().events(QStringLiteral("browser_address_entered"));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("kind")), QStringLiteral("address"));
    EXPECT_EQ(events[1].properties.value(QStringLiteral("host")), QStringLiteral("localhost"));
    EXPECT_EQ(events[2].properties.value(QStringLiteral("kind")), QStringLiteral("search"));
    EXPECT_FALSE(events[2].properties.contains(QStringLiteral("host")));
}

TEST_F(BrowserAddressBarTests, AnEmptyReturnKeepsEditing)
{
    auto bar = showBar(Page{});
    QSignalSpy loads(bar.get(), &BrowserAddressBar::loadRequested);
    bar->beginEditing();
    QTest::keyClicks(bar->field(), "   ");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(bar->isEditing());
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(BrowserAddressBarTests, TheCompactBarIsSmallerAndBare)
{
    auto regular = showBar(pageAt("https://example.com/"), false);
    auto compact = showBar(pageAt("https://example.com/"), true);
    EXPECT_EQ(regular->backButton()->width(), 44);
    EXPECT_TRUE(regular->backButton()->hasGlass());
    EXPECT_EQ(regular->sizeHint().height(), 60);
    EXPECT_EQ(regular->maximumWidth(), 680);
    EXPECT_EQ(compact->backButton()->width(), 36);
    EXPECT_FALSE(compact->backButton()->hasGlass());
    EXPECT_EQ(compact->sizeHint().height(), 36);
    EXPECT_EQ(compact->fieldArea()->height(), 36);
    EXPECT_EQ(compact->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(BrowserAddressBarTests, TheProgressFillEndsAtTheLoadsShareAndFadesAtTheEnd)
{
    Page loading = pageAt("https://example.com/");
    loading.isLoadingPage = true;
    loading.loadProgress = 0;
    auto bar = showBar(pageAt("https://example.com/"));
    settle();
    const QImage idle = bar->grab().toImage();
    bar->setPage(loading);
    settle();
    EXPECT_NEAR(bar->progressFill().fraction(), 0.08, 1e-3);
    const QImage started = bar->grab().toImage();
    // Tinted within the first 8 % (past the rounded end), plain beyond it.
    const int middle = idle.height() / 2;
    const int inside = int(idle.width() * 0.06);
    const int beyond = int(idle.width() * 0.5);
    EXPECT_NE(started.pixelColor(inside, 2), idle.pixelColor(inside, 2));
    EXPECT_EQ(started.pixelColor(beyond, middle), idle.pixelColor(beyond, middle));

    loading.isLoadingPage = false;
    bar->setPage(loading);
    time.advance(100ms);
    EXPECT_GT(bar->progressFill().fraction(), 0.08);
    EXPECT_GT(bar->progressFill().opacity(), 0);
    settle();
    EXPECT_DOUBLE_EQ(bar->progressFill().fraction(), 1);
    EXPECT_DOUBLE_EQ(bar->progressFill().opacity(), 0);
    EXPECT_EQ(bar->grab().toImage(), idle);
}

} // namespace
