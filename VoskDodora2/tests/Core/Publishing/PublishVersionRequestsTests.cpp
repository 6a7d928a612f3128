/*
 * Runs the publishing requests against a fake backend and a fake file storage, and checks both
 * what is sent and how replies turn into results or errors. Version requests go to the backend,
 * signed in, with their replies queued beforehand by method and route. Uploads go straight to the
 * slot addresses of the storage and carry no credentials of the backend. Failures arrive as a
 * VoskAPIError whose kind tells an HTTP status from an unusable reply or a refused argument, and
 * the captured log shows which of them were recorded.
 */
#include "Core/Publishing/PublishVersionRequests.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Support/PublishingBackendFixture.h"

#include <QTcpServer>

namespace vosk::testing {
namespace {

using testsupport::FakeSiteStorage;
using testsupport::runTask;

// The smallest reply that decodes as a version. Its number 7 also shows that a result came from
// this reply, even where the request named another version.
const QByteArray versionReply = R"({"number": 7, "status": "building", "is_live": false})";

// The hash is fixed because these tests look only at the method, the address and the headers.
PublishUpload slotOf(const QString& method, const QString& url, std::map<QString, QString> headers = {})
{
    return PublishUpload{QStringLiteral("ab"), method, url, std::move(headers)};
}

class PublishVersionRequestsTests : public PublishingBackendFixture {
protected:
    // The project below is a member initialiser, so it is added to the fake before this body signs
    // in.
    PublishVersionRequestsTests() { signInToPublishing(); }

    // A project on the fake whose routes answer as scripted.
    const QString projectID = publishing.addProject(QStringLiteral("Kiosk"));
};

TEST_F(PublishVersionRequestsTests, TheLongPollAsksWithBothItemsInNameOrderAndAnEmptyStatus)
{
    publishing.enqueue("GET", "projects/p1/versions/7", 200, versionReply);
    const PublishVersion version = runTask(fetchPublishVersion(projectID, 7, QString()));
    EXPECT_EQ(version.number, 7);
    EXPECT_EQ(version.status, "building");

    const QList<testsupport::HttpRequest> sent = publishing.requests("GET", "projects/p1/versions/7");
    ASSERT_EQ(sent.size(), 1);
    // An empty status is still sent, as "status=", rather than left out of the query.
    EXPECT_EQ(sent[0].target, "/projects/p1/versions/7?status=&wait=25");
    EXPECT_TRUE(sent[0].body.isEmpty());
}

TEST_F(PublishVersionRequestsTests, TheCreateBodyAnnouncesEveryFileInOrderWithSortedKeys)
{
    // The list holds a Dockerfile for both calls, so the kind of version follows from the last
    // argument and not from the files. No reply is queued here; the fake answers a create by
    // itself.
    const std::vector<PublishFile> files{{"index.html", QUrl(), 12, "aa"}, {"Dockerfile", QUrl(), 3, "bb"}};
    runTask(createPublishVersion(projectID, files, false));
    runTask(createPublishVersion(projectID, files, true));

    const QList<testsupport::HttpRequest> sent = publishing.requests("POST", "projects/p1/versions");
    ASSERT_EQ(sent.size(), 2);
    // The bodies are compared byte for byte: keys are sorted within each object, while the files
    // keep the order they were given in. The local address of a file is not part of the body.
    EXPECT_EQ(sent[0].body, R"({"files":[{"path":"index.html","sha256":"aa","size":12},)"
                            R"({"path":"Dockerfile","sha256":"bb","size":3}],"go_live":false,"kind":"static"})");
    // A container adds the "dockerfile" member; go_live stays false for both kinds.
    EXPECT_EQ(sent[1].body, R"({"dockerfile":"Dockerfile","files":[{"path":"index.html","sha256":"aa","size":12},)"
                            R"({"path":"Dockerfile","sha256":"bb","size":3}],"go_live":false,"kind":"container"})");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(sent[0].header("x-client-type"), "quiver_box");
}

TEST_F(PublishVersionRequestsTests, EachOperationSendsItsMethodAndRoute)
{
    // Each queued reply answers one request on its own route, so both routes need one before the
    // calls are made.
    publishing.enqueue("POST", "projects/p1/versions/7/build", 200, versionReply);
    publishing.enqueue("POST", "projects/p1/versions/7/live", 200, versionReply);
    runTask(startPublishBuild(projectID, 7));
    runTask(makePublishVersionLive(projectID, 7));
    const QList<testsupport::HttpRequest> sent = publishing.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method + ' ' + sent[0].target, "POST /projects/p1/versions/7/build");
    EXPECT_EQ(sent[1].method + ' ' + sent[1].target, "POST /projects/p1/versions/7/live");
    EXPECT_TRUE(sent[0].body.isEmpty());
}

TEST_F(PublishVersionRequestsTests, FailureStatusesAndUnreadableRepliesFailWithTheirTexts)
{
    // Longer than the 300 characters the log keeps, so the full message and its logged start can
    // be told apart.
    const QString longDetail(1000, u'x');
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        VoskAPIError::Kind kind;
        QString message;
        QString loggedDetail;
    };
    // A coded detail is shown even for a 503, but a plain text detail of a 503 is replaced by the
    // general sentence and kept only in the log. For a 400 the plain text itself is the message. A
    // success that is empty or lacks is_live counts as an invalid response, although its status is
    // 200.
    const Case cases[] = {
        {"a coded detail", 503, R"({"detail": {"code": "busy", "message": "Try later"}})", VoskAPIError::Kind::http,
         "Try later", "Try later"},
        {"a text detail of a server failure", 503, R"({"detail": "Try later"})", VoskAPIError::Kind::http,
         "The Tarnwick backend failed (HTTP 503).", "Try later"},
        {"a body that is not JSON", 400, "<html>", VoskAPIError::Kind::http, "The Tarnwick backend failed (HTTP 400).", ""},
        {"a long detail", 400, "{\"detail\": \"" + longDetail.toUtf8() + "\"}", VoskAPIError::Kind::http, longDetail,
         longDetail.left(300)},
        {"an empty success", 200, "", VoskAPIError::Kind::invalidResponse,
         "The Tarnwick backend sent a response the app could not read.", {}},
        {"a success without is_live", 200, R"({"number": 7, "status": "ready"})", VoskAPIError::Kind::invalidResponse,
         "The Tarnwick backend sent a response the app could not read.", {}},
    };
    for (const Case& testCase : cases) {
        // The counts below are per case, so events of the case before must not remain.
        logger->clear();
        publishing.enqueue("POST", "projects/p1/versions/7/build", testCase.status, testCase.body);
        const VoskAPIError error = errorOf<VoskAPIError>(startPublishBuild(projectID, 7));
        EXPECT_EQ(error.kind(), testCase.kind) << testCase.name;
        EXPECT_EQ(error.message(), testCase.message) << testCase.name;
        const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction(QStringLiteral("vosk_api"));
        const QList<testsupport::CapturedEvent> decodes = logger->eventsWithAction(QStringLiteral("vosk_api_decode"));
        // A failure is logged under exactly one action: HTTP failures as vosk_api with their
        // status and detail, unreadable successes as vosk_api_decode.
        if (testCase.kind == VoskAPIError::Kind::http) {
            ASSERT_EQ(warnings.size(), 1) << testCase.name;
            EXPECT_EQ(warnings[0].field(QStringLiteral("detail")), testCase.loggedDetail) << testCase.name;
            EXPECT_EQ(warnings[0].field(QStringLiteral("path")), "projects/p1/versions/7/build") << testCase.name;
            EXPECT_EQ(warnings[0].fields.value(QStringLiteral("status")).toInt(), testCase.status) << testCase.name;
            EXPECT_TRUE(decodes.isEmpty()) << testCase.name;
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << testCase.name;
            ASSERT_EQ(decodes.size(), 1) << testCase.name;
            EXPECT_EQ(decodes[0].field(QStringLiteral("path")), "projects/p1/versions/7/build") << testCase.name;
        }
    }
}

TEST_F(PublishVersionRequestsTests, ACreateReplyWithoutItsSlotsIsUnreadableAndLogsTheProjectPath)
{
    // Site and version are complete here and only the "uploads" member is absent, so that alone
    // makes the reply unreadable.
    publishing.enqueue("POST", "projects/p1/versions", 200,
                       R"({"site": {"slug": "s", "url": "u", "status": "draft"},)"
                       R"("version": {"number": 1, "status": "awaiting_upload", "is_live": false}})");
    EXPECT_EQ(errorOf<VoskAPIError>(createPublishVersion(projectID, {}, false)).kind(),
              VoskAPIError::Kind::invalidResponse);
    const QList<testsupport::CapturedEvent> decodes = logger->eventsWithAction(QStringLiteral("vosk_api_decode"));
    ASSERT_EQ(decodes.size(), 1);
    EXPECT_EQ(decodes[0].field(QStringLiteral("path")), "projects/p1/versions");
    EXPECT_EQ(decodes[0].level, duzudevi::VidivLogLevel::error);
}

TEST_F(PublishVersionRequestsTests, A401IsRetriedOnceAfterARefreshAndLogsNothing)
{
    // The queue is used in order: the first GET takes the 401, and the repeated one after the
    // refresh takes the good reply. That makes two GETs and one refresh, and the 401 that was
    // recovered from is not logged.
    publishing.enqueue("GET", "projects/p1/versions/7", 401, R"({"detail":"expired"})");
    publishing.enqueue("GET", "projects/p1/versions/7", 200, versionReply);
    EXPECT_EQ(runTask(fetchPublishVersion(projectID, 7, QStringLiteral("queued"))).number, 7);
    EXPECT_EQ(publishing.count("GET", "projects/p1/versions/7"), 2);
    EXPECT_EQ(publishing.count("POST", "auth/refresh"), 1);
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("vosk_api")).isEmpty());
}

TEST_F(PublishVersionRequestsTests, AnAccountSwitchBetweenRequestsDoesNotFailThem)
{
    runTask(createPublishVersion(projectID, {}, true));
    // Changes the stored account after the first request was made, as a switch by the user would.
    // The second request still has to succeed.
    defaults->setValue(VoskAuth::SessionStore::accountKey, QStringLiteral(R"({"id":"8"})"));
    publishing.enqueue("POST", "projects/p1/versions/1/build", 200, versionReply);
    // The call names version 1, but the result is 7 because that is the number in the reply.
    EXPECT_EQ(runTask(startPublishBuild(projectID, 1)).number, 7);
}

TEST_F(PublishVersionRequestsTests, IdsThatWouldLeaveTheirSegmentAreRefusedBeforeSending)
{
    // Empty and dot segments, a line break and a slash would each change or break the route, so
    // the id is refused instead of escaped.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("p\n1"),
                              QStringLiteral("a/b"), QStringLiteral("../auth")})
        EXPECT_EQ(errorOf<VoskAPIError>(startPublishBuild(id, 1)).kind(), VoskAPIError::Kind::invalidResponse)
            << id.toStdString();
    // Must be checked before the next call, which does reach the backend.
    EXPECT_TRUE(publishing.requests().isEmpty());

    // Other special characters are escaped, so the id stays one segment: "%" becomes "%25", which
    // turns "a%2F" into "a%252F", "?" becomes "%3F" and "#" becomes "%23". The two dots may stay
    // because they are not the whole segment. The 404 shows that the request was really sent.
    EXPECT_EQ(errorOf<VoskAPIError>(startPublishBuild(QStringLiteral("a%2F..?b#c"), 1)).status(), 404);
    ASSERT_EQ(publishing.requests().size(), 1);
    EXPECT_EQ(publishing.requests()[0].target, "/projects/a%252F..%3Fb%23c/versions/1/build");
}

class PublishUploadTests : public PublishingBackendFixture {
protected:
    PublishUploadTests() { signInToPublishing(); }
};

TEST_F(PublishUploadTests, ASlotGetsItsMethodItsHeadersAndTheBytesButNoToken)
{
    const std::map<QString, QString> headers{{"Content-Type", "text/css"}, {"x-amz-meta-site", "kiosk"}};
    runTask(uploadPublishFile("body { }", slotOf("PUT", storage.slotURL("ab"), headers)));
    // A slot without headers and with POST shows that the method comes from the slot and is not
    // fixed to PUT.
    runTask(uploadPublishFile("second", slotOf("POST", storage.slotURL("cd"))));

    const QList<FakeSiteStorage::Upload> uploads = storage.uploads();
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads[0].method, "PUT");
    EXPECT_EQ(uploads[0].path, "/slots/ab");
    EXPECT_EQ(uploads[0].header("content-type"), "text/css");
    EXPECT_EQ(uploads[0].header("x-amz-meta-site"), "kiosk");
    EXPECT_EQ(uploads[0].body, "body { }");
    EXPECT_EQ(uploads[1].method, "POST");
    EXPECT_EQ(uploads[1].body, "second");
    // The storage is not the backend, so neither the session's token nor the client header may
    // travel with the file, although the fixture is signed in.
    for (const FakeSiteStorage::Upload& upload : uploads) {
        EXPECT_FALSE(upload.hasHeader("authorization"));
        EXPECT_FALSE(upload.hasHeader("x-client-type"));
        EXPECT_FALSE(upload.hasHeader("cookie"));
    }
    EXPECT_TRUE(publishing.requests().isEmpty()) << "the backend hears nothing of an upload";
}

TEST_F(PublishUploadTests, TheStoragesStatusDecidesTheOutcome)
{
    struct Case {
        int status;
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {200, std::nullopt},
        {204, std::nullopt},
        {403, QStringLiteral("A file could not be uploaded (HTTP 403).")},
        {500, QStringLiteral("A file could not be uploaded (HTTP 500).")},
    };
    for (const Case& testCase : cases) {
        // Sets the status of the next upload only, so it is repeated for every case.
        storage.answerNextWith(testCase.status);
        if (!testCase.failure) {
            EXPECT_NO_THROW(runTask(uploadPublishFile("x", slotOf("PUT", storage.slotURL("ab"))))) << testCase.status;
            continue;
        }
        const VoskAPIError error = errorOf<VoskAPIError>(uploadPublishFile("x", slotOf("PUT", storage.slotURL("ab"))));
        EXPECT_EQ(error.kind(), VoskAPIError::Kind::http);
        EXPECT_EQ(error.status(), testCase.status);
        EXPECT_EQ(error.message(), *testCase.failure);
    }
    // The failures reach the caller as errors but are not logged as backend requests.
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("vosk_api")).isEmpty());
}

TEST_F(PublishUploadTests, SlotsOfOtherSchemesOrMethodsAreRefusedBeforeAnythingIsSent)
{
    testsupport::TemporaryFolder folder;
    // This path is never created by the test, so a file found there at the end would mean that a
    // slot with a file address had been written to.
    const QString local = folder.filePath(QStringLiteral("overwritten"));
    struct Case {
        QString method;
        QString url;
    };
    // Covers an empty and a relative address, a local file, plain http to a named host, ftp and
    // data. The last three have a usable address but a wrong method; "put" shows that the
    // comparison is case-sensitive.
    const Case cases[] = {
        {"PUT", QString()},
        {"PUT", QStringLiteral("/slots/ab")},
        {"PUT", QUrl::fromLocalFile(local).toString()},
        {"PUT", QStringLiteral("http://storage.example/slots/ab")},
        {"PUT", QStringLiteral("ftp://127.0.0.1/slots/ab")},
        {"PUT", QStringLiteral("data:text/plain,x")},
        {"GET", storage.slotURL("ab")},
        {"DELETE", storage.slotURL("ab")},
        {"put", storage.slotURL("ab")},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(errorOf<VoskAPIError>(uploadPublishFile("x", slotOf(testCase.method, testCase.url))).kind(),
                  VoskAPIError::Kind::invalidResponse)
            << testCase.method.toStdString() << ' ' << testCase.url.toStdString();
    }
    EXPECT_TRUE(storage.uploads().isEmpty());
    EXPECT_FALSE(QFile::exists(local));
}

} // namespace
} // namespace vosk::testing
