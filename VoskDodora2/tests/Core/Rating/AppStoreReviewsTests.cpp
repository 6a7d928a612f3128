/*
 * Checks how the review store starts, refreshes and saves its list, with a fake backend, a
 * temporary support folder and a captured log. A test queues an answer, builds a store on the
 * folder and runs refresh to its end. It then compares what the store leaves behind in three
 * places: the list in memory, the bytes of the cache file and the lines logged. An answer has to
 * be queued before refresh runs.
 */
#include "Core/Rating/AppStoreReviews.h"

#include "Support/VoskBackendFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vosk {
namespace {

using testsupport::CapturedEvent;
using testsupport::runTask;

// The same review as neatReview(), in the exact bytes the store writes: no spaces, and keys in the
// order id, title, body, author, rating. It serves both as cache input and as expected cache
// output, so changing a byte here breaks the comparisons.
const QByteArray oneReviewJson
    = R"([{"id":"abcdef","title":"Neat","body":"It builds my app.","author":"Ada","rating":4}])";

AppStoreReview neatReview()
{
    return {QStringLiteral("abcdef"), QStringLiteral("Neat"), QStringLiteral("It builds my app."),
        QStringLiteral("Ada"), 4};
}

// Gives each test its own support folder and reads the cache straight from disk, so cache() shows
// what a later launch would load and not what the store holds in memory.
class AppStoreReviewsTest : public testing::VoskBackendFixture {
protected:
    QString cachePath() const { return QDir(supportFolder.path()).filePath(AppStoreReviews::cacheFileName); }

    void writeCache(const QByteArray& text)
    {
        QFile file(cachePath());
        // The assertion leaves only this helper, which is why it returns void. The file closes at
        // the end of the scope, so the bytes are written before a store is built.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray cache() const
    {
        QFile file(cachePath());
        // A missing file and an empty one both give empty bytes; a saved empty list gives [] and
        // so can be told apart.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The backend and review lines logged, in order (the HTTP client adds lines of its own).
    QList<CapturedEvent> reviewLines() const
    {
        static const QStringList messages = {QStringLiteral("Tarnwick backend request failed"),
            QStringLiteral("Tarnwick backend response could not be decoded"),
            QStringLiteral("App Store reviews could not be fetched")};
        QList<CapturedEvent> lines;
        for (const CapturedEvent& event : logger->events())
            if (messages.contains(event.message))
                lines.append(event);
        return lines;
    }

    QStringList loggedMessages() const
    {
        QStringList messages;
        for (const CapturedEvent& event : reviewLines())
            messages.append(event.message);
        return messages;
    }

    void refresh(AppStoreReviews& store) { runTask(store.refresh(&requester)); }

    QTemporaryDir supportFolder;
    // Stands for whoever asked for the refresh. It lives as long as the fixture, so answers to
    // refresh() are not dropped.
    QObject requester;
};

TEST_F(AppStoreReviewsTest, StartsFromTheCacheOrFromTheBuiltInList)
{
    struct CacheCase {
        const char* name;
        std::optional<QByteArray> cache;
        AppStoreReviewList expected;
    };
    // One unusable entry turns down the whole cache: a missing author, or the rating 5 written as
    // text, leads to the built-in list.
    const CacheCase cases[] = {
        {"no cache file", std::nullopt, AppStoreReviews::builtIn()},
        {"an empty list is kept", QByteArray("[]"), {}},
        {"a whole review", oneReviewJson, {neatReview()}},
        {"a review without author", R"([{"id":"a","title":"","body":"b","rating":5}])", AppStoreReviews::builtIn()},
        {"a rating as text", R"([{"id":"a","title":"","body":"b","author":"c","rating":"5"}])",
            AppStoreReviews::builtIn()},
        {"not JSON", QByteArray("[{"), AppStoreReviews::builtIn()},
    };
    for (const CacheCase& test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(cachePath());
        if (test.cache)
            writeCache(*test.cache);
        EXPECT_EQ(AppStoreReviews(supportFolder.path()).reviews(), test.expected);
    }
    EXPECT_TRUE(AppStoreReviews::builtIn().empty()) << "this build invents no reviews";
    EXPECT_TRUE(AppStoreReviews(std::nullopt).reviews().empty()) << "no support folder";
}

TEST_F(AppStoreReviewsTest, ARefreshKeepsRatedReviewsWithABodyAndSavesThem)
{
    signIn();
    // Review a is dropped for its rating of 0, b for its 6 and c for its empty body despite a
    // rating of 5. The fourth stays, and its unknown member extra is neither an error nor saved.
    backend.enqueue("GET", AppStoreReviews::reviewsPath, 200,
        R"({"reviews":[{"id":"a","title":"","body":"zero","author":"A","rating":0},)"
        R"({"id":"b","title":"","body":"six","author":"B","rating":6},)"
        R"({"id":"c","title":"","body":"","author":"C","rating":5},)"
        R"({"id":"abcdef","title":"Neat","body":"It builds my app.","author":"Ada","rating":4,"extra":1}]})");
    AppStoreReviews store(supportFolder.path());
    QSignalSpy changed(&store, &AppStoreReviews::reviewsChanged);
    refresh(store);
    EXPECT_EQ(store.reviews(), AppStoreReviewList({neatReview()}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cache(), oneReviewJson) << "compact, keys in their order";
    ASSERT_EQ(backend.count("GET", AppStoreReviews::reviewsPath), 1);

    // The same answer again: no news for the collage, but written all the same.
    QFile::remove(cachePath());
    backend.enqueue("GET", AppStoreReviews::reviewsPath, 200, "{\"reviews\":" + oneReviewJson + "}");
    refresh(store);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cache(), oneReviewJson);

    backend.enqueue("GET", AppStoreReviews::reviewsPath, 200, R"({"reviews":[]})");
    refresh(store);
    EXPECT_TRUE(store.reviews().empty());
    EXPECT_EQ(cache(), "[]");
    EXPECT_TRUE(AppStoreReviews(supportFolder.path()).reviews().empty()) << "the next launch keeps the empty list";
}

TEST_F(AppStoreReviewsTest, AFailedRefreshLeavesListAndCacheAndLogsWhy)
{
    // Longer than the 300 characters the log is expected to keep of the server's detail, so the
    // cut shows: 400 go in, 300 come out.
    const QString longDetail(400, QLatin1Char('d'));
    struct FailureCase {
        const char* name;
        bool signedIn;
        int status;
        QByteArray body;
        QStringList messages;
    };
    const QString fetched = QStringLiteral("App Store reviews could not be fetched");
    const QString decoding = QStringLiteral("Tarnwick backend response could not be decoded");
    const QString requestFailed = QStringLiteral("Tarnwick backend request failed");
    // The signed-out case must stay first, as nothing in the loop signs out again. Where a request
    // was made, the backend call logs its own line before the review line, hence two messages.
    const FailureCase cases[] = {
        {"signed out", false, 200, "{}", {fetched}},
        {"no reviews member", true, 200, R"({"items":[]})", {decoding, fetched}},
        {"an empty body", true, 200, "", {decoding, fetched}},
        {"a server failure", true, 500, "{\"detail\":\"" + longDetail.toUtf8() + "\"}", {requestFailed, fetched}},
    };
    writeCache(oneReviewJson);
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        logger->clear();
        // The backend counts across all cases, so the difference is taken: 0 for the signed-out
        // case, which must send nothing, and 1 for the others.
        const int requestsBefore = backend.count("GET", AppStoreReviews::reviewsPath);
        if (test.signedIn) {
            signIn();
            backend.enqueue("GET", AppStoreReviews::reviewsPath, test.status, test.body);
        }
        AppStoreReviews store(supportFolder.path());
        refresh(store);
        EXPECT_EQ(store.reviews(), AppStoreReviewList({neatReview()}));
        EXPECT_EQ(cache(), oneReviewJson);
        EXPECT_EQ(loggedMessages(), test.messages);
        EXPECT_EQ(backend.count("GET", AppStoreReviews::reviewsPath) - requestsBefore, test.signedIn ? 1 : 0);
        const QList<CapturedEvent> events = reviewLines();
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.last().level, duzudevi::VidivLogLevel::info);
        EXPECT_EQ(events.last().field(QStringLiteral("action")), QStringLiteral("app_store_reviews"));
        if (test.status == 500) {
            EXPECT_EQ(events.first().fields.value(QStringLiteral("status")).toInt(), 500);
            EXPECT_EQ(events.first().field(QStringLiteral("detail")), longDetail.left(300));
            EXPECT_EQ(events.first().field(QStringLiteral("path")), QStringLiteral("auth/app-reviews"));
        }
    }
}

TEST_F(AppStoreReviewsTest, AnAnswerAfterTheRequesterWentAwayIsDropped)
{
    signIn();
    // The delay of 50 ms keeps the answer away until the requester below is gone.
    backend.enqueue("GET", AppStoreReviews::reviewsPath,
        testsupport::FakeVoskBackend::Answer::delayed(
            200, "{\"reviews\":" + oneReviewJson + "}", std::chrono::milliseconds(50)));
    AppStoreReviews store(supportFolder.path());
    auto sheet = std::make_unique<QObject>();
    // A QCoro task starts running when it is called, so the request is under way before the
    // requester is destroyed, and runTask only waits for the rest. With the reset first, refresh
    // would be given a null pointer instead.
    QCoro::Task<> refreshing = store.refresh(sheet.get());
    sheet.reset();
    runTask(std::move(refreshing));
    EXPECT_TRUE(store.reviews().empty());
    EXPECT_TRUE(cache().isEmpty());
    EXPECT_EQ(loggedMessages(), QStringList({QStringLiteral("App Store reviews could not be fetched")}));
}

} // namespace
} // namespace vosk
