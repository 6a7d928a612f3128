// The start page's icons: fetched from the sites' pages once per run and
// kept on disk for a week.

#include "Core/Browser/BrowserBookmarkIcons.h"

#include "Support/SolidPng.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

// A check that a request does not come: long enough for one to arrive on
// loopback, and no measure of speed.
constexpr std::chrono::milliseconds quietPeriod = 300ms;

// Gives an invalid colour when there is no image, so a comparison fails instead of reading an
// empty optional. One pixel is enough, as the icons are of a single colour.
QColor colorOf(const std::optional<QImage>& image)
{
    return image ? image->pixelColor(0, 0) : QColor();
}

// Runs the store against a site on loopback and a temporary folder. The handlers and the clock
// read page, icon and now when they are called, so a test can change these after construction, as
// long as it does so before the load. The tests hold the store as a local, so it goes before the
// server, clock and folder it uses.
class BrowserBookmarkIconsTests : public ::testing::Test {
protected:
    BrowserBookmarkIconsTests()
    {
        server.route("GET", "/", [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, page, {{"Content-Type", "text/html"}});
        });
        server.route("GET", "/touch.png", [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, icon, {{"Content-Type", "image/png"}});
        });
    }

    // Built anew on each call. The id comes from the url, so a fresh bookmark still finds the icon
    // loaded for an earlier one.
    BrowserBookmark bookmark() const { return {QStringLiteral("Local"), server.url()}; }
    // The file is named by the host without the port, so the server's port does not matter here.
    QString cacheFile() const { return cache.filePath(QStringLiteral("BookmarkIcons/127.0.0.1.png")); }

    std::unique_ptr<BrowserBookmarkIcons> makeIcons(BookmarkIconFetch::Limits limits = {})
    {
        return std::make_unique<BrowserBookmarkIcons>(
            cache.filePath(QStringLiteral("BookmarkIcons")), [this] { return now; }, limits);
    }

    // A cached icon written the given days before the store's clock.
    void cacheIcon(QColor color, int daysOld)
    {
        const QString path = cache.writeFile(QStringLiteral("BookmarkIcons/127.0.0.1.png"), vosk::testing::solidPng(color, 64));
        QFile file(path);
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The age is read from the modification time, which has to be set after the contents are
        // written, since writing renews it. It counts back from the clock that makeIcons hands to
        // the store.
        ASSERT_TRUE(file.setFileTime(now.addDays(-daysOld), QFileDevice::FileModificationTime));
    }

    // Returns as soon as the request arrives, so expecting none costs the whole quiet period.
    bool requestComes(const QString& path)
    {
        return testsupport::waitUntil([&] { return !server.requests(path).isEmpty(); }, quietPeriod);
    }
    // Time for anything still under way to finish.
    static void waitQuietly()
    {
        // The condition never holds, so the wait lasts the full period.
        testsupport::waitUntil([] { return false; }, quietPeriod);
    }

    testsupport::TemporaryFolder cache;
    testsupport::LoopbackHttpServer server;
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The plain icon link comes first and leads to no route, so a store that took the links in
    // order would ask for it. The touch icon's address is relative and has to be resolved against
    // the page to reach /touch.png.
    QByteArray page = "<html><head><link rel=\"icon\" href=\"/missing.ico\">"
                      "<link rel=\"apple-touch-icon\" sizes=\"180x180\" href=\"touch.png\"></head><body></body></html>";
    QByteArray icon = vosk::testing::solidPng(Qt::red, 180);
};

TEST_F(BrowserBookmarkIconsTests, AnIconIsFetchedFromThePagesLinksAndCached)
{
    auto icons = makeIcons();
    QSignalSpy changes(icons.get(), &BrowserBookmarkIcons::iconChanged);
    icons->load({bookmark()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return icons->icon(bookmark().id()).has_value(); }));
    EXPECT_EQ(colorOf(icons->icon(bookmark().id())), QColor(Qt::red));
    EXPECT_EQ(icons->icon(bookmark().id())->width(), 180);
    ASSERT_EQ(changes.size(), 1);
    // The second argument is true for an icon just fetched and false for one read from disk, as
    // the test with the week-old icon shows.
    EXPECT_EQ(changes[0][1].toBool(), true);
    // The icon shows before its file is written, so the file needs a wait of its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(cacheFile()); }));
    EXPECT_EQ(QImage(cacheFile()).pixelColor(0, 0), QColor(Qt::red));
    // The touch icon was the one asked for; the plain icon link was not tried.
    EXPECT_TRUE(server.requests(QStringLiteral("/missing.ico")).isEmpty());

    // Forgets the first load's requests, so that one seen below could only come from the second
    // load.
    server.clearRequests();
    icons->load({bookmark()});
    EXPECT_FALSE(requestComes(QStringLiteral("/")));
}

TEST_F(BrowserBookmarkIconsTests, AnIconUnderAWeekOldIsShownWithoutAsking)
{
    // Six days here and eight in the next test stand on either side of the week.
    cacheIcon(Qt::blue, 6);
    auto icons = makeIcons();
    icons->load({bookmark()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return icons->icon(bookmark().id()).has_value(); }));
    EXPECT_EQ(colorOf(icons->icon(bookmark().id())), QColor(Qt::blue));
    EXPECT_FALSE(requestComes(QStringLiteral("/")));
}

TEST_F(BrowserBookmarkIconsTests, AnIconOverAWeekOldIsShownAndReplaced)
{
    cacheIcon(Qt::blue, 8);
    auto icons = makeIcons();
    QSignalSpy changes(icons.get(), &BrowserBookmarkIcons::iconChanged);
    icons->load({bookmark()});
    // The old icon comes first, from disk, and the fetched one after it; waiting for an icon alone
    // would stop at the blue one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes[0][1].toBool(), false);
    EXPECT_EQ(changes[1][1].toBool(), true);
    EXPECT_EQ(colorOf(icons->icon(bookmark().id())), QColor(Qt::red));
    EXPECT_EQ(server.requests(QStringLiteral("/")).size(), 1);
    // The blue file was there from the start, so its existence says nothing; the pixel has to be
    // polled until the new icon replaces it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QImage(cacheFile()).pixelColor(0, 0) == QColor(Qt::red); }));
}

TEST_F(BrowserBookmarkIconsTests, APageWithoutIconLinksOffersItsUsualIcon)
{
    // With no links to follow, the store falls back on /favicon.ico at the site's root.
    page = "<html><head><title>Plain</title></head></html>";
    server.route("GET", "/favicon.ico", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, vosk::testing::solidPng(Qt::green, 32));
    });
    auto icons = makeIcons();
    icons->load({bookmark()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return icons->icon(bookmark().id()).has_value(); }));
    EXPECT_EQ(colorOf(icons->icon(bookmark().id())), QColor(Qt::green));
    // The icon is kept after it shows: the test's folder goes only once it is written.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(cacheFile()); }));
}

TEST_F(BrowserBookmarkIconsTests, ABrokenImageLeavesNoIconAndNoFile)
{
    // Still served with status 200 as image/png, so the failure lies in decoding and not in the
    // request.
    icon = "not an image at all";
    testsupport::ScopedCapturingLogger logger;
    auto icons = makeIcons();
    icons->load({bookmark()});
    // The touch icon, then the plain one and the usual one (404s).
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests(QStringLiteral("/favicon.ico")).isEmpty(); }));
    // The last request has arrived, but its answer may still be on the way. Without this wait the
    // checks for no icon and no file could pass too early.
    waitQuietly();
    EXPECT_FALSE(icons->icon(bookmark().id()).has_value());
    EXPECT_FALSE(QFileInfo::exists(cacheFile()));
    // Broken images and missing files stay out of the log; the next test shows that a page which
    // fails to load is logged.
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("bookmark_icon")).isEmpty());
}

TEST_F(BrowserBookmarkIconsTests, APageThatNeverAnswersIsLoggedOnceAndNotAskedAgain)
{
    // Takes the place of the fixture's page and never responds.
    server.route("GET", "/", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder>) {});
    testsupport::ScopedCapturingLogger logger;
    BookmarkIconFetch::Limits limits;
    // Short, so the fetch gives up well within the test.
    limits.timeout = 200ms;
    auto icons = makeIcons(limits);
    icons->load({bookmark()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !logger->eventsWithAction(QStringLiteral("bookmark_icon")).isEmpty(); }));
    const auto logged = logger->eventsWithAction(QStringLiteral("bookmark_icon"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("A bookmark's icon could not be fetched"));
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::info);
    EXPECT_EQ(logged[0].field(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
    // Only the presence of the error is checked, not its wording.
    EXPECT_FALSE(logged[0].field(QStringLiteral("error")).isEmpty());
    EXPECT_FALSE(icons->icon(bookmark().id()).has_value());

    icons->load({bookmark()});
    // Gives a second request time to arrive, so the count of one below means something: a failed
    // page is not asked again by the same store.
    waitQuietly();
    EXPECT_EQ(server.requests(QStringLiteral("/")).size(), 1);
}

} // namespace
