/*
 * Checks that BrowserPageObserver reports the page's address on creation and after each change,
 * then nullopt when the observer or the page goes away. A fake engine supplies addresses, and
 * syncPageState carries them into the session.
 */
#include "Core/WorkspaceRuntime/BrowserPageObserver.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vosk::browser_page_observer_tests {
namespace {

TEST(BrowserPageObserver, ReportsTheAddressAtOnceOnEachChangeAndNoneWhenItGoesOrThePageEnds)
{
    auto fake = std::make_unique<testing::FakeWebPageEngine>();
    // Kept before the move below hands ownership to the session; use it only while the page lives.
    testing::FakeWebPageEngine* engine = fake.get();
    auto page = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
    const QUrl first(QStringLiteral("http://127.0.0.1:8123/"));
    const QUrl second(QStringLiteral("http://127.0.0.1:8123/next"));
    engine->load(first);
    // Syncing before the observer exists makes the first address its opening report.
    page->syncPageState();

    std::vector<std::optional<QUrl>> reports;
    auto observer = std::make_unique<BrowserPageObserver>(
        *page, [&](const std::optional<QUrl>& url) { reports.push_back(url); });
    page->setBusy(true);
    engine->load(second);
    page->syncPageState();
    observer.reset();
    const std::vector<std::optional<QUrl>> shown{first, second, std::nullopt};
    EXPECT_EQ(reports, shown) << "a change of another value is not reported";

    reports.clear();
    BrowserPageObserver watching(*page, [&](const std::optional<QUrl>& url) { reports.push_back(url); });
    // The page goes first this time, and the check runs before the observer's own destructor.
    page.reset();
    const std::vector<std::optional<QUrl>> ended{second, std::nullopt};
    EXPECT_EQ(reports, ended);
}

} // namespace
} // namespace vosk::browser_page_observer_tests
