/*
 * Tests how the icons of hosted models are downloaded, cached on disk, scaled and tinted. The
 * fixture serves marks from a loopback server and points the cache folder at a temporary one, so a
 * test can compare the image it gets, the cache file left behind and the number of requests the
 * server saw. loadIcon() is exercised for single addresses, and a HostedModelMarks object for the
 * choice between a bundled asset and a download. The last tests need no server and check the
 * rendering and the bundled files.
 */
#include "Core/Application/AppResources.h"
#include "TestLocations.h"
#include "Core/Models/HostedModelMarks.h"
#include "Support/HostedModelsTesting.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::pngOf;
using testsupport::runTask;
using testsupport::waitUntil;
using Tier = HostedModelListing::Tier;

// A PNG followed by padding up to the size; decoders stop at its end.
QByteArray paddedPng(qsizetype size)
{
    // The size must be at least the length of the small encoded PNG. The tests pass the byte limit
    // or one more, both far above it.
    QByteArray bytes = pngOf(8, 8);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Sends a body of `chunks` pieces of 64 KiB, one every 20 ms (two minutes
// in all, past the hang limit), and notes whether the connection was gone
// before the last one.
struct EndlessMark {
    // The byte limit of 524,288 is exactly 8 chunks of 65,536, so the ninth chunk, about 160 ms
    // after the first, already goes past it. The remaining ones only matter when the client keeps
    // reading.
    int chunks = 6000;
    bool closedEarly = false;

    void answer(std::shared_ptr<testsupport::HttpResponder> responder)
    {
        responder->beginStream(200, {{"content-type", "image/png"}});
        sendNext(std::move(responder), 0);
    }
    void sendNext(std::shared_ptr<testsupport::HttpResponder> responder, int sent)
    {
        // Looked at before the count, so a client that leaves after the last chunk (sent ==
        // chunks) does not set closedEarly.
        if (!responder->isConnected()) {
            closedEarly = sent < chunks;
            return;
        }
        if (sent == chunks) {
            responder->endStream();
            return;
        }
        responder->sendChunk(QByteArray(64 * 1024, 'x'));
        // The timer returns control to the event loop between chunks. The captured pointer keeps
        // the responder alive meanwhile, but this object is captured raw and must outlive the
        // chain, which ends once a lost connection is noticed or the last chunk is out.
        QTimer::singleShot(20ms, [this, responder, sent] { sendNext(responder, sent + 1); });
    }
};

class HostedModelMarksTest : public ::testing::Test {
protected:
    HostedModelMarksTest()
    {
        // The handler reads markBytes when a request comes in, not when the route is set up.
        server.route("GET", "/a.png", [this](const testsupport::HttpRequest&, auto responder) {
            responder->respond(200, markBytes, {{"content-type", "image/png"}});
        });
        server.route("GET", "/missing.png",
                     [](const testsupport::HttpRequest&, auto responder) { responder->respond(404, "no"); });
        server.route("GET", "/exact.png", [](const testsupport::HttpRequest&, auto responder) {
            responder->respond(200, paddedPng(HostedModelMarks::maximumMarkBytes));
        });
        server.route("GET", "/over.png", [](const testsupport::HttpRequest&, auto responder) {
            responder->respond(200, paddedPng(HostedModelMarks::maximumMarkBytes + 1));
        });
        server.route("GET", "/endless.png",
                     [this](const testsupport::HttpRequest&, auto responder) { endless.answer(responder); });
    }

    QUrl address(const char* path) const { return server.url(QString::fromUtf8(path)); }
    QString cacheFile(const QUrl& url) const
    {
        return caches.filePath(QStringLiteral("Tarnwick/ModelIcons/") + HostedModelMarks::cacheFileName(url));
    }
    // Counts what reached the server, so a load answered from the cache adds nothing.
    int downloads(const char* path) const { return int(server.requests(QString::fromUtf8(path)).size()); }
    std::optional<QImage> load(const QUrl& url) { return runTask(HostedModelMarks::loadIcon(url, 20)); }

    // Order matters: the next member reads the path of this folder while it is constructed, and
    // members are destroyed in reverse, so the folder outlasts the variable that points to it.
    testsupport::TemporaryFolder caches;
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", caches.path().toUtf8()};
    testsupport::ScopedCapturingLogger logger;
    testsupport::LoopbackHttpServer server;
    // Four times as wide as high, which shows whether scaling keeps the proportions: in a square
    // of 20 it becomes 20 by 5.
    QByteArray markBytes = pngOf(40, 10);
    EndlessMark endless;
};

TEST_F(HostedModelMarksTest, AMarkIsCachedUnderTheSha256OfItsAddressAndReadFromThereNextTime)
{
    const QUrl url = address("/a.png");
    // The hash is taken over the encoded address, as 64 hexadecimal digits. The server's port is
    // part of that address, so the name is computed here and not written out.
    const QString expectedName =
        QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex()) + ".png";
    EXPECT_EQ(HostedModelMarks::cacheFileName(url), expectedName);
    EXPECT_EQ(HostedModelMarks::iconCacheFolder(), caches.filePath("Tarnwick/ModelIcons"));

    const std::optional<QImage> first = load(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(20, 5));
    QFile cached(cacheFile(url));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    // The file keeps the 40 by 10 original and not the 20 by 5 result, so scaling happens again on
    // a read from the cache.
    EXPECT_EQ(cached.readAll(), markBytes) << "the bytes as received";

    ASSERT_TRUE(load(url));
    EXPECT_EQ(downloads("/a.png"), 1);
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(HostedModelMarksTest, ACorruptCacheFileIsFetchedAgainAndOverwritten)
{
    const QUrl url = address("/a.png");
    // Must be in place before the load, so that the loader meets a file with the right name whose
    // content does not decode.
    caches.writeFile(QStringLiteral("Tarnwick/ModelIcons/") + HostedModelMarks::cacheFileName(url), "not an image");
    ASSERT_TRUE(load(url));
    EXPECT_EQ(downloads("/a.png"), 1);
    QFile cached(cacheFile(url));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), markBytes);
}

TEST_F(HostedModelMarksTest, RefusedAnswersGiveNoMarkAndNoCacheFile)
{
    EXPECT_FALSE(load(address("/missing.png")));
    EXPECT_FALSE(load(address("/over.png")));
    EXPECT_FALSE(QFile::exists(cacheFile(address("/missing.png"))));
    EXPECT_FALSE(QFile::exists(cacheFile(address("/over.png"))));
    EXPECT_TRUE(logger->eventsWithAction("hosted_model_icon").isEmpty()) << "refusals are not logged as failed fetches";

    // The limit is inclusive: 524,288 bytes pass and the 524,289 of /over.png do not. The 8 by 8
    // image in front of the padding is enlarged to 20 by 20.
    const std::optional<QImage> exact = load(address("/exact.png"));
    ASSERT_TRUE(exact) << "exactly 524,288 bytes are accepted";
    EXPECT_EQ(exact->size(), QSize(20, 20));
    EXPECT_TRUE(QFile::exists(cacheFile(address("/exact.png"))));
}

TEST_F(HostedModelMarksTest, AnEndlessAnswerIsCutOffOnceItPassesTheLimit)
{
    EXPECT_FALSE(load(address("/endless.png")));
    // The server notices the lost connection only at its next 20 ms tick, which can come after
    // load() has returned, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return endless.closedEarly; })) << "the connection is closed early";
    EXPECT_FALSE(QFile::exists(cacheFile(address("/endless.png"))));
}

TEST_F(HostedModelMarksTest, ADownloadThatTakesTooLongEndsAndIsLogged)
{
    server.route("GET", "/silent.png", [](const testsupport::HttpRequest&, auto responder) {
        responder->beginStream(200, {{"content-type", "image/png"}}); // and never a byte of the body
    });
    HostedModelMarks::setDownloadTimeoutForTesting(200ms);
    const std::optional<QImage> image = load(address("/silent.png"));
    // The override is static and would reach later tests, so it is taken back before the checks.
    // Passing nullopt restores the 30 s checked below.
    HostedModelMarks::setDownloadTimeoutForTesting(std::nullopt);
    EXPECT_FALSE(image);
    EXPECT_EQ(logger->eventsWithAction("hosted_model_icon").size(), 1);
    EXPECT_EQ(HostedModelMarks::downloadTimeout(), 30s);
}

TEST_F(HostedModelMarksTest, AFailedTransferIsLoggedWithTheHost)
{
    QUrl unreachable = address("/a.png");
    unreachable.setPort(1); // nothing listens there
    EXPECT_FALSE(load(unreachable));
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction("hosted_model_icon");
    // Stops the test on an empty list, because front() below needs an entry.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.front().level, duzudevi::VidivLogLevel::info);
    EXPECT_EQ(logged.front().message, "Model mark could not be fetched");
    EXPECT_EQ(logged.front().fields.value("host").toString(), "127.0.0.1");
    EXPECT_FALSE(logged.front().fields.value("error").toString().isEmpty());
}

TEST_F(HostedModelMarksTest, EachAddressIsDownloadedOnceAndTheAssetComesBeforeTheAddress)
{
    testsupport::TemporaryFolder resources;
    resources.writeFile("ModelMarks/marktest_symbol.png", pngOf(4, 4));
    // Has to be set before the first icon() call, which looks for the asset in this folder. The
    // icon name "marktest" resolves to "marktest_symbol".
    testsupport::ScopedEnvironmentVariable resourcesFolder(AppResources::overrideVariable, resources.path().toUtf8());

    HostedModelListing withAsset = testing::listing("a", "m", Tier::free);
    withAsset.icon = QStringLiteral("marktest");
    withAsset.iconURL = address("/asset-not-needed.png");
    HostedModelListing downloaded = testing::listing("b", "m", Tier::free);
    // An empty icon name and, further down, a name without a file both fall back to the address.
    downloaded.icon = QStringLiteral("");
    downloaded.iconURL = address("/a.png");
    HostedModelListing sameAddress = testing::listing("c", "m", Tier::premium);
    sameAddress.icon = QStringLiteral("nomarktest");
    sameAddress.iconURL = address("/a.png");
    const std::vector<HostedModelListing> listings{withAsset, downloaded, sameAddress};

    HostedModelMarks marks;
    EXPECT_EQ(marks.icon(withAsset)->kind, ModelIcon::Kind::asset);
    EXPECT_EQ(marks.icon(withAsset)->assetName, "marktest_symbol");
    EXPECT_FALSE(marks.icon(downloaded)) << "nothing before the download arrives";

    // Connected before the first fetch, so no arrival can be missed.
    QSignalSpy arrivals(&marks, &HostedModelMarks::fetchedIconsChanged);
    marks.fetchIcons(listings);
    // Repeated while the download is still running. Three listings and two calls leave one address
    // in flight: the first listing has its asset and the other two share /a.png.
    marks.fetchIcons(listings);
    EXPECT_EQ(marks.iconsFetching().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return marks.iconsFetching().isEmpty(); }));
    marks.fetchIcons(listings);
    EXPECT_TRUE(marks.iconsFetching().isEmpty()) << "a fetched mark is not fetched again";

    EXPECT_EQ(downloads("/a.png"), 1);
    EXPECT_EQ(downloads("/asset-not-needed.png"), 0);
    EXPECT_EQ(arrivals.count(), 1);
    ASSERT_TRUE(marks.icon(downloaded));
    EXPECT_EQ(marks.icon(downloaded)->kind, ModelIcon::Kind::image);
    EXPECT_EQ(marks.icon(sameAddress)->downloaded.size(),
              HostedModelMarks::renderIcon(markBytes, HostedModelMarks::iconPointSize())->size());
}

TEST(HostedModelMarkImageTests, MarksFitTheSquareOfThePointSizeAndAreDrawnAsAMask)
{
    // The longer side sets the factor: 40 down to 20 halves the width of 10 to 5. A 4 by 4 mark is
    // scaled up five times.
    EXPECT_EQ(HostedModelMarks::renderIcon(pngOf(10, 40), 20)->size(), QSize(5, 20));
    EXPECT_EQ(HostedModelMarks::renderIcon(pngOf(100, 100), 20)->size(), QSize(20, 20));
    EXPECT_EQ(HostedModelMarks::renderIcon(pngOf(4, 4), 20)->size(), QSize(20, 20)) << "small marks are enlarged";
    EXPECT_FALSE(HostedModelMarks::renderIcon("no image", 20));
    EXPECT_FALSE(HostedModelMarks::renderIcon({}, 20));
    EXPECT_TRUE(HostedModelMarks::renderIcon(paddedPng(HostedModelMarks::maximumMarkBytes), 20));

    QImage mark(2, 1, QImage::Format_ARGB32);
    mark.setPixelColor(0, 0, QColor(0, 0, 0, 255));
    mark.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    // Only the alpha of the mark counts: the opaque black pixel takes the given colour, and the
    // clear one stays clear.
    const QImage masked = maskedInColour(mark, QColor(200, 10, 20));
    EXPECT_EQ(masked.pixelColor(0, 0), QColor(200, 10, 20));
    EXPECT_EQ(masked.pixelColor(1, 0).alpha(), 0);
}

TEST(HostedModelMarkImageTests, TheBuiltInListingsHaveTheirMarks)
{
    for (const HostedModelListing& listing : HostedModelsCatalogue::builtIn().listings) {
        // The icon is dereferenced unchecked, so a built-in listing has to name one, with a
        // matching "_symbol.png" file in the resources.
        const QString path = QStringLiteral(TARNWICK_RESOURCES_FOLDER "/tarnwick/ModelMarks/") + *listing.icon +
                             QStringLiteral("_symbol.png");
        QImageReader reader(path);
        // Reading decodes the picture, so a damaged file fails here as well as an absent one.
        EXPECT_FALSE(reader.read().isNull()) << path.toStdString();
    }
}

} // namespace
} // namespace vosk
