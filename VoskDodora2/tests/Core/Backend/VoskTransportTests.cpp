/*
 * Sends real requests through VoskTransport::data to servers on the loopback interface and checks
 * both what the caller gets and the one network_request event logged for it. Answers of any status
 * tested come back as responses, whereas transport failures, cancels and refused requests are
 * thrown. The fixture shares one client among the requests of a test, which is what lets a second
 * request reuse the first one's connection. Responses, redirects, timeouts and cancels are steered
 * by the route handlers each test installs.
 */
#include "Core/Backend/VoskTransport.h"

#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "SelfSignedTlsServer.h"
#include "ClosedLoopbackPort.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace vosk;
using namespace std::chrono_literals;
using testsupport::runTask;
using Responder = std::shared_ptr<testsupport::HttpResponder>;

namespace {

// The part after the scheme is what expectNoSecret searches for, so the two texts must be changed
// together.
constexpr const char* bearer = "Bearer backend-secret-token";

// Members are destroyed in reverse order, so the client goes first, while the server and the
// logger it may still touch are alive.
class VoskTransportOverLoopback : public ::testing::Test {
protected:
    HttpRequest request(const QUrl& url) const
    {
        HttpRequest built;
        built.url = url;
        built.setHeader("Authorization", bearer);
        return built;
    }

    // Sends and returns the one event the request logged.
    testsupport::CapturedEvent eventOf(HttpRequest built, CancellationToken cancellation = {})
    {
        // Drops earlier events, so the count below covers this request alone.
        logger->clear();
        try {
            runTask(VoskTransport::data(std::move(built), &client, std::move(cancellation)));
        } catch (const UserFacingError&) {
        }
        const auto events = logger->eventsWithAction(QStringLiteral("network_request"));
        // An ASSERT cannot be used in a function that returns a value, so value(0) gives a default
        // event when the list is empty instead of reading past its end.
        EXPECT_EQ(events.size(), 1);
        return events.value(0);
    }

    // Looks through the values of all fields, so a leak under an unexpected name is found as well.
    // The fingerprint passes because it holds just a length and part of a digest.
    static void expectNoSecret(const testsupport::CapturedEvent& event)
    {
        for (const QVariant& value : event.fields)
            EXPECT_FALSE(value.toString().contains("backend-secret-token")) << value.toString().toStdString();
    }

    testsupport::ScopedCapturingLogger logger;
    testsupport::LoopbackHttpServer server;
    HttpClient client;
};

} // namespace

TEST_F(VoskTransportOverLoopback, AnAnswerIsReturnedAsSentAndLoggedOnceWithTimings)
{
    server.route("POST", "/auth/refresh", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, "{\"ok\":true}");
    });
    // The query is there to show that its names stay out of the log for this host.
    HttpRequest post = request(server.url("/auth/refresh?b=2&a=1"));
    post.method = "POST";
    post.body = "{}";
    post.setHeader("X-Client-Type", "quiver_box");

    const HttpResponse answer = runTask(VoskTransport::data(post, &client));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"ok\":true}");
    ASSERT_EQ(server.requests().size(), 1);
    // What is hidden from the log must still reach the server unchanged.
    EXPECT_EQ(server.requests()[0].header("Authorization"), bearer);
    EXPECT_EQ(server.requests()[0].header("X-Client-Type"), "quiver_box");
    const auto events = logger->eventsWithAction(QStringLiteral("network_request"));
    ASSERT_EQ(events.size(), 1);
    const testsupport::CapturedEvent& event = events[0];
    EXPECT_EQ(event.level, VidivLogLevel::info);
    EXPECT_EQ(event.message, "Network request");
    const LogFields& fields = event.fields;
    EXPECT_EQ(fields.value("method"), "POST");
    EXPECT_EQ(fields.value("host"), "127.0.0.1");
    EXPECT_EQ(fields.value("scheme"), "http");
    // The request sets no timeout, so this is the default.
    EXPECT_EQ(fields.value("timeout_s"), qint64(60));
    EXPECT_EQ(fields.value("request_bytes"), qint64(2));
    EXPECT_EQ(fields.value("status"), qint64(200));
    // The body {"ok":true} is 11 bytes long, and the {} sent is 2.
    EXPECT_EQ(fields.value("response_bytes"), qint64(11));
    EXPECT_EQ(fields.value("credential_authorization"), VoskTransport::credentialFingerprint(bearer));
    EXPECT_EQ(fields.value("attempts"), qint64(1));
    EXPECT_EQ(fields.value("redirects"), qint64(0));
    EXPECT_EQ(fields.value("stage"), "response_done");
    EXPECT_EQ(fields.value("protocol"), "http/1.1");
    EXPECT_EQ(fields.value("reused_connection"), false);
    EXPECT_EQ(fields.value("connect_started"), true);
    EXPECT_EQ(fields.value("dns_started"), false);
    // Real durations differ from run to run, so only their presence as 64-bit integers is checked.
    for (const char* duration : {"duration_ms", "task_ms", "response_ms"})
        EXPECT_EQ(fields.value(duration).typeId(), QMetaType::LongLong) << duration;
    // Loopback is no backend host: neither its path nor its query names show.
    // Qt reports no DNS or request-start times, so their durations stay out.
    for (const char* absent : {"path", "query_names", "dns_ms", "tls_ms", "first_byte_ms", "metrics", "remote_address", "body_start"})
        EXPECT_FALSE(fields.contains(absent)) << absent;
    expectNoSecret(event);

    // The first answer left its connection open in the shared client. The second request opens
    // none, so there is no TCP time to report.
    const testsupport::CapturedEvent again = eventOf(post);
    EXPECT_EQ(again.fields.value("reused_connection"), true);
    EXPECT_FALSE(again.fields.contains("tcp_ms"));
}

TEST_F(VoskTransportOverLoopback, AnErrorStatusIsAnAnswerLoggedWithItsHeadersAndBodyStart)
{
    server.route("GET", "/missing", [](const testsupport::HttpRequest&, Responder responder) {
        // Of these headers, the first two are logged under lower-case names. The third stands for
        // any header not chosen for logging and must stay out.
        responder->respond(404, "no such thing",
                           {{"Server", "fake"}, {"Retry-After", "3"}, {"X-Secret-Header", "hidden"}});
    });
    server.route("GET", "/unchanged", [](const testsupport::HttpRequest&, Responder responder) {
        // A 304 is not a success status but no error either, so it is logged at info and without a
        // body start.
        responder->respond(304, {});
    });

    const testsupport::CapturedEvent missing = eventOf(request(server.url("/missing")));
    const testsupport::CapturedEvent unchanged = eventOf(request(server.url("/unchanged")));

    EXPECT_EQ(missing.level, VidivLogLevel::warning);
    EXPECT_EQ(missing.message, "Network request answered an error");
    EXPECT_EQ(missing.fields.value("status"), qint64(404));
    EXPECT_EQ(missing.fields.value("header_server"), "fake");
    EXPECT_EQ(missing.fields.value("header_retry-after"), "3");
    EXPECT_EQ(missing.fields.value("body_start"), "no such thing");
    EXPECT_FALSE(missing.fields.contains("header_x-secret-header"));
    EXPECT_EQ(unchanged.level, VidivLogLevel::info);
    EXPECT_EQ(unchanged.message, "Network request");
    EXPECT_FALSE(unchanged.fields.contains("body_start"));
}

TEST_F(VoskTransportOverLoopback, ARedirectWithinTheOriginIsFollowedAndCounted)
{
    server.route("GET", "/old", [](const testsupport::HttpRequest&, Responder responder) {
        // The relative Location keeps the redirect on the same scheme, host and port, which is why
        // the Authorization header may go along to /new.
        responder->respond(302, {}, {{"Location", "/new"}});
    });
    server.route("GET", "/new", [](const testsupport::HttpRequest&, Responder responder) { responder->respond(200, "moved"); });

    const testsupport::CapturedEvent event = eventOf(request(server.url("/old")));

    // The status belongs to the final answer; the 302 shows up in the redirect count alone.
    EXPECT_EQ(event.fields.value("status"), qint64(200));
    EXPECT_EQ(event.fields.value("redirects"), qint64(1));
    EXPECT_EQ(server.requests("/new").value(0).header("Authorization"), bearer);
}

TEST_F(VoskTransportOverLoopback, FailuresAreLoggedOnceWithTheirClassAndThrownUnchanged)
{
    // Leaves the request unanswered, so the idle timeout of 200 ms set below is what ends it.
    server.route("GET", "/silent", [](const testsupport::HttpRequest&, Responder) {});
    const testsupport::SelfSignedTlsServer tlsServer;
    // The TLS server cannot be set up everywhere. The skip covers the whole test, including the
    // cases that need no TLS.
    if (!tlsServer.unavailableReason().isEmpty())
        GTEST_SKIP() << tlsServer.unavailableReason().toStdString();

    const testsupport::ClosedLoopbackPort closed;
    HttpRequest refused = request(closed.address(QStringLiteral("http"), QStringLiteral("/x")));
    HttpRequest timedOut = request(server.url("/silent"));
    timedOut.idleTimeout = 200ms;
    HttpRequest untrusted = request(tlsServer.url("/v1"));
    struct Case {
        const char* name;
        HttpRequest request;
        qint64 code;
        const char* failedAt;
        std::optional<qint64> underlyingCode;
    };
    // The timeout case shows why the class comes from the outer error: Qt reports the aborted
    // reply as a cancelled operation, while the outer code -1001 still says timeout.
    const std::vector<Case> cases = {
        {"refused", refused, -1004, "connect", qint64(QNetworkReply::ConnectionRefusedError)},
        {"timeout", timedOut, -1001, "timeout", qint64(QNetworkReply::OperationCanceledError)},
        {"untrusted", untrusted, -1202, "tls", qint64(QNetworkReply::SslHandshakeFailedError)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each request is sent twice, first to see the exception and then to read the log. eventOf
        // clears the logger in between, so one event is still the right count.
        EXPECT_THROW(runTask(VoskTransport::data(test.request, &client)), HttpError);
        const testsupport::CapturedEvent event = eventOf(test.request);

        EXPECT_EQ(event.level, VidivLogLevel::warning);
        EXPECT_EQ(event.message, "Network request did not complete");
        EXPECT_EQ(event.fields.value("error_domain"), "NSURLErrorDomain");
        EXPECT_EQ(event.fields.value("error_code"), test.code);
        EXPECT_EQ(event.fields.value("failed_at"), test.failedAt);
        EXPECT_EQ(event.fields.value("underlying_domain"), "QNetworkReply.NetworkError");
        EXPECT_EQ(event.fields.value("underlying_code"), *test.underlyingCode);
        // No HTTP answer arrived, so there is no status to log.
        EXPECT_FALSE(event.fields.contains("status"));
        expectNoSecret(event);
    }
    // The certificate error lies one level below Qt's handshake error, so it is logged as the
    // root.
    const testsupport::CapturedEvent tls = eventOf(untrusted);
    EXPECT_EQ(tls.fields.value("root_domain"), "QSslError.SslError");
    EXPECT_TRUE(tls.fields.contains("root_code"));
}

TEST_F(VoskTransportOverLoopback, ACancelIsLoggedAtInfoAndThrownAsACancel)
{
    CancellationToken cancellation;
    // Cancels from inside the handler, which proves that the request had reached the server and
    // was in flight. The captured copy works because copies of a token share their state.
    server.route("GET", "/silent", [cancellation](const testsupport::HttpRequest&, Responder) { cancellation.cancel(); });

    // A cancel has its own exception type, so callers can tell it from a failed request.
    EXPECT_THROW(runTask(VoskTransport::data(request(server.url("/silent")), &client, cancellation)),
                 CancelledError);

    const auto events = logger->eventsWithAction(QStringLiteral("network_request"));
    ASSERT_EQ(events.size(), 1);
    // A cancel is wanted by the caller, so it is logged at info although the message is the same
    // as for a failure.
    EXPECT_EQ(events[0].level, VidivLogLevel::info);
    EXPECT_EQ(events[0].message, "Network request did not complete");
    EXPECT_EQ(events[0].fields.value("error_code"), qint64(-999));
    EXPECT_EQ(events[0].fields.value("failed_at"), "cancelled");
}

TEST_F(VoskTransportOverLoopback, ACredentialNeverTravelsOverPlainHttpOffThisMachine)
{
    // The loopback tests send the same header over plain http without trouble, so it is the host
    // beyond this machine that makes the request fail.
    HttpRequest plain = request(QUrl(QStringLiteral("http://api.%1/auth/me").arg(VoskTransport::backendDomains().at(0))));

    EXPECT_THROW(runTask(VoskTransport::data(plain, &client)), HttpError);

    const auto events = logger->eventsWithAction(QStringLiteral("network_request"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::warning);
    // The refusal is logged like other failures, but there are no transfer measurements to go with
    // it.
    EXPECT_EQ(events[0].fields.value("metrics"), "none");
    // The host is below a backend domain, so the path may be logged here, unlike on loopback.
    EXPECT_EQ(events[0].fields.value("path"), "/auth/me");
    expectNoSecret(events[0]);
}
