/*
 * Checks how a provider's failures are read and put into words, by calling the mapping functions
 * directly, with no server. It starts with error bodies and request id headers, goes on to the
 * judgements made from a body (context overflow, refused reasoning summary, used-up plan), and
 * ends with transport failures, whose URL error codes decide whether a request may be retried.
 * Most tests walk a table of cases and print the input with a failed expectation, so that the
 * failure names its row.
 */
#include "ProviderTransport/ProviderErrorMapping.h"
#include "Foundation/HttpError.h"

#include <QLocale>
#include <QSslError>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace duzudevi::ProviderErrorMapping;

namespace {

// Wraps a literal in the optional that the parsing functions take. The length comes from the
// terminating zero, so a body with a zero byte inside cannot be built this way.
std::optional<QByteArray> body(const char* text)
{
    return QByteArray(text);
}

} // namespace

TEST(ProviderErrorPayload, ReadsEveryShapeOfErrorBody)
{
    // The body stays a plain C string because it is used three times: as input, as the failure
    // text and as the expected raw body.
    struct Case {
        const char* body;
        std::optional<QString> type;
        std::optional<QString> message;
        std::optional<QString> requestID;
    };
    // The fallback works member by member, not object by object. In the "inner"/"outer" row the
    // error object has a message but no type, so the message is "inner" while the type still comes
    // from the flat "code".
    const std::vector<Case> cases = {
        {R"({"error":{"type":"overloaded_error","message":"Overloaded"},"request_id":"req_9"})", "overloaded_error",
         "Overloaded", "req_9"},
        // An "error" that is text gives nothing; the flat members do.
        {R"({"error":"bad","code":"rate_limited","message":"slow down"})", "rate_limited", "slow down", std::nullopt},
        {R"({"error_code":"E42","msg":"no"})", "E42", "no", std::nullopt},
        {R"({"detail":"Not authenticated"})", std::nullopt, "Not authenticated", std::nullopt},
        {R"({"detail":{"message":"Token expired"}})", std::nullopt, "Token expired", std::nullopt},
        // The error object's members come before the flat ones.
        {R"({"error":{"message":"inner"},"message":"outer","code":"flat"})", "flat", "inner", std::nullopt},
        // Members of the wrong kind do not count.
        {R"({"error":{"type":7,"message":null},"request_id":5})", std::nullopt, std::nullopt, std::nullopt},
        {R"(["not", "an", "object"])", std::nullopt, std::nullopt, std::nullopt},
        {"<html>Bad gateway</html>", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        const ProviderErrorPayload payload = parseProviderErrorPayload(body(test.body));
        EXPECT_EQ(payload.type, test.type) << test.body;
        EXPECT_EQ(payload.message, test.message) << test.body;
        EXPECT_EQ(payload.requestID, test.requestID) << test.body;
        // The raw body is kept even where nothing could be read from it: the HTML row gives no
        // type, message or id, yet its whole text is there.
        EXPECT_EQ(payload.rawBody, QString::fromUtf8(test.body));
    }
}

TEST(ProviderErrorPayload, RawBodyIsEmptyWithoutBodyOrValidUtf8)
{
    // No body at all gives the same payload as a default-constructed one.
    EXPECT_EQ(parseProviderErrorPayload(std::nullopt), ProviderErrorPayload{});
    // The byte 0xff cannot occur in UTF-8. The raw body is then left empty as a whole, without
    // keeping the readable "{}" behind it.
    EXPECT_TRUE(parseProviderErrorPayload(QByteArray("\xff\xfe{}", 4)).rawBody.isEmpty());
    EXPECT_EQ(parseProviderErrorPayload(QByteArray("caf\xc3\xa9")).rawBody, QStringLiteral("café"));
}

TEST(ProviderRequestID, TakesTheFirstKnownHeaderInItsOrder)
{
    // "x-request-id" stands second in the response and still wins, so the function's own order of
    // names decides and not the order of arrival.
    ProviderHttpResponse response{200, {{"anthropic-request-id", "ant_1"}, {"x-request-id", "req_1"}}, {}};
    EXPECT_EQ(providerRequestID(response), QStringLiteral("req_1"));
    // Added last and in capitals, this header beats both others: names are compared without regard
    // to case, and this one ranks above "x-request-id".
    response.headers.append(std::pair<QByteArray, QByteArray>("X-GENERATION-ID", "gen_1"));
    EXPECT_EQ(providerRequestID(response), QStringLiteral("gen_1"));
    EXPECT_EQ(providerRequestID(ProviderHttpResponse{200, {{"request-id", "r"}}, {}}), QStringLiteral("r"));
    EXPECT_EQ(providerRequestID(ProviderHttpResponse{200, {{"x-trace", "t"}}, {}}), std::nullopt);
}

TEST(ContextOverflow, NeedsStatus400AndAnOverflowCodeOrMessage)
{
    // The type is a general one that says nothing about length, so the message has to give the
    // overflow away. The same body is used with 400 and 413 to show that the status alone can turn
    // the answer.
    const char* anthropic = R"({"type":"error","error":{"type":"invalid_request_error","message":"Prompt is too long: 210000 tokens > 200000 maximum"}})";
    struct Case {
        int status;
        std::optional<QByteArray> body;
        bool overflow;
    };
    // A code is accepted both flat and inside the error object, and the phrases match in capitals
    // too. The plain text "prompt is too long" is refused although the words fit, because it is
    // not a JSON object.
    const std::vector<Case> cases = {
        {400, body(anthropic), true},
        {413, body(anthropic), false},
        {400, body(R"({"code":"context_length_exceeded"})"), true},
        {400, body(R"({"error":{"code":"context_length_exceeded","message":"x"}})"), true},
        {400, body(R"({"error":{"message":"This model's maximum context length is 128000 tokens"}})"), true},
        {400, body(R"({"message":"Input exceeds the CONTEXT WINDOW"})"), true},
        // The error object is inspected alone when there is one.
        {400, body(R"({"error":{"message":"bad tool schema"},"message":"context window"})"), false},
        {400, body("prompt is too long"), false},
        {400, std::nullopt, false},
    };
    // The temporary byte array made by value_or lives until the end of the whole statement, so its
    // constData stays valid while it is printed.
    for (const Case& test : cases)
        EXPECT_EQ(isContextOverflow(test.status, test.body), test.overflow) << test.body.value_or("<none>").constData();
}

TEST(ReasoningSummaryRefusal, NeedsAnErrorObjectNamingTheSummary)
{
    // Here the message says nothing about summaries; the "param" member alone names what was
    // refused. The next case is the reverse, with a message and no "param".
    EXPECT_TRUE(isReasoningSummaryRefusal(
        body(R"({"error":{"message":"Unsupported value","param":"reasoning.summary","code":"unsupported_value"}})")));
    EXPECT_TRUE(isReasoningSummaryRefusal(body(R"({"error":{"message":"Reasoning summaries are not available"}})")));
    // The words fit, but they stand outside an error object and so do not count.
    EXPECT_FALSE(isReasoningSummaryRefusal(body(R"({"message":"reasoning summary refused"})")));
    // Another reasoning parameter must not match, or a bad effort value would be taken for a
    // refused summary.
    EXPECT_FALSE(isReasoningSummaryRefusal(body(R"({"error":{"param":"reasoning.effort","message":"bad effort"}})")));
    EXPECT_FALSE(isReasoningSummaryRefusal(std::nullopt));
}

TEST(UsageLimitMessage, TellsPlanAndAccountLimitsFromOrdinaryRateLimits)
{
    // The reset time is written in the default locale, so it is fixed here; otherwise the expected
    // "Jan 3, 2026" would depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The current moment is passed in, which keeps "today" and "tomorrow" independent of the real
    // clock. The reset moments below are local times turned into epoch seconds, so the expected
    // texts hold in whatever time zone the test runs.
    const QDateTime now(QDate(2026, 1, 2), QTime(9, 0));
    const QString limitText = QStringLiteral("You've reached your ChatGPT plan's usage limit.");

    // Without a reset time the sentence stands alone, and the provider's own message "x" is not
    // shown.
    EXPECT_EQ(usageLimitMessage(body(R"({"error":{"type":"usage_limit_reached","message":"x"}})"), now), limitText);

    const QDateTime laterToday(QDate(2026, 1, 2), QTime(15, 45));
    const QByteArray todayBody = R"({"error":{"type":"usage_limit_reached","resets_at":)"
        + QByteArray::number(laterToday.toSecsSinceEpoch()) + "}}";
    // A reset on the same day is told by its time alone; the next case, a day later, has the date
    // as well.
    EXPECT_EQ(usageLimitMessage(todayBody, now),
              limitText + " It resets at " + QLocale().toString(laterToday.time(), QLocale::ShortFormat) + ".");

    const QDateTime tomorrow(QDate(2026, 1, 3), QTime(15, 45));
    // The appended ".5" makes the reset time a fraction, which must be accepted like a whole
    // number of seconds.
    const QByteArray tomorrowBody = R"({"error":{"type":"usage_limit_reached","resets_at":)"
        + QByteArray::number(tomorrow.toSecsSinceEpoch()) + ".5}}";
    const std::optional<QString> tomorrowText = usageLimitMessage(tomorrowBody, now);
    ASSERT_TRUE(tomorrowText);
    // The comparison stops after the date, leaving the exact form of the time to the locale data.
    EXPECT_TRUE(tomorrowText->startsWith(limitText + " It resets at Jan 3, 2026 ")) << tomorrowText->toStdString();

    // The type is unknown here, so the match has to come from "code": both members are looked at.
    EXPECT_EQ(usageLimitMessage(body(R"({"error":{"type":"x","code":"insufficient_quota"}})"), now),
              QStringLiteral("Your OpenAI account is out of credits or over its spend limit."));
    EXPECT_EQ(usageLimitMessage(body(R"({"error":{"type":"usage_not_included"}})"), now),
              QStringLiteral("Your ChatGPT plan does not include Codex usage. Upgrade the plan, or use an OpenAI API key instead."));
    // An ordinary rate limit gives no text at all, which is how it is told apart from a used-up
    // plan.
    EXPECT_EQ(usageLimitMessage(body(R"({"error":{"type":"rate_limit_exceeded","message":"slow down"}})"), now),
              std::nullopt);
    // The right type outside an error object does not count.
    EXPECT_EQ(usageLimitMessage(body(R"({"type":"usage_limit_reached"})"), now), std::nullopt);
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::system());
}

TEST(ProviderErrorMessage, MapsKnownCodesAndTrimsTheRest)
{
    const QString credits = QStringLiteral("Your OpenAI account is out of credits or over its spend limit.");
    struct Case {
        std::optional<QString> code;
        std::optional<QString> message;
        QString text;
    };
    // A known code wins over the message, as "ignored" shows. An unknown code falls back to the
    // trimmed message, and a message of nothing but white space counts as none. Codes are matched
    // with their case: "INSUFFICIENT_QUOTA" gets the general sentence.
    const std::vector<Case> cases = {
        {"context_length_exceeded", "ignored",
         "This chat no longer fits in the model's context window. Start a new chat to keep going."},
        {"insufficient_quota", std::nullopt, credits},
        {"credit_balance_exhausted", std::nullopt, credits},
        {"organization_spend_limit_exceeded", std::nullopt, credits},
        {"project_spend_limit_exceeded", std::nullopt, credits},
        {"usage_not_included", std::nullopt,
         "Your ChatGPT plan does not include Codex usage. Upgrade the plan, or use an OpenAI API key instead."},
        {"server_error", "  oops \n", "oops"},
        {std::nullopt, " \n\t", "The provider failed while generating a response."},
        {"INSUFFICIENT_QUOTA", std::nullopt, "The provider failed while generating a response."},
    };
    for (const Case& test : cases)
        EXPECT_EQ(providerErrorMessage(test.code, test.message), test.text) << test.code.value_or("<none>").toStdString();
}

TEST(NetworkErrors, OnlyFailuresBeforeAConnectionAreRetryable)
{
    for (const URLErrorCode code : {URLErrorCode::notConnectedToInternet, URLErrorCode::cannotFindHost,
                                    URLErrorCode::cannotConnectToHost, URLErrorCode::dnsLookupFailed,
                                    URLErrorCode::internationalRoamingOff, URLErrorCode::dataNotAllowed,
                                    URLErrorCode::secureConnectionFailed})
        EXPECT_TRUE(isRetryableNetworkCode(code)) << int(code);
    // A time-out or a lost connection can come after the provider has received the request, so
    // sending it again could repeat work. An untrusted certificate is refused here too, although
    // it also fails before a request is sent.
    for (const URLErrorCode code : {URLErrorCode::serverCertificateUntrusted, URLErrorCode::timedOut,
                                    URLErrorCode::networkConnectionLost, URLErrorCode::cancelled,
                                    URLErrorCode::unknown, URLErrorCode::dataLengthExceedsMaximum})
        EXPECT_FALSE(isRetryableNetworkCode(code)) << int(code);
    // A failure that is not a URL error has no retryable code to offer.
    EXPECT_FALSE(isRetryableNetworkError(ProviderNetworkError::otherError("unreadable event")));
}

TEST(NetworkErrors, QtFailuresMapOntoTheRetryRulesCodes)
{
    using Kind = HttpError::Kind;
    // The text is the same for each transport failure, so the reason of an unmapped one can show
    // that Qt's words are passed on.
    const auto transport = [](QNetworkReply::NetworkError error, std::optional<int> certificateError = {}) {
        return HttpError::transport(error, QStringLiteral("the text Qt gave")).withCertificateError(certificateError);
    };
    struct Case {
        HttpError error;
        URLErrorCode code;
        QString reason;
    };
    // The failed handshake appears twice. Without a certificate error it becomes
    // secureConnectionFailed, which may be retried; with one it becomes
    // serverCertificateUntrusted, which may not.
    const std::vector<Case> cases = {
        {transport(QNetworkReply::HostNotFoundError), URLErrorCode::cannotFindHost, "Cannot find host"},
        {transport(QNetworkReply::ConnectionRefusedError), URLErrorCode::cannotConnectToHost, "Cannot connect to host"},
        {transport(QNetworkReply::RemoteHostClosedError), URLErrorCode::networkConnectionLost,
         "Network connection lost"},
        {transport(QNetworkReply::TemporaryNetworkFailureError), URLErrorCode::notConnectedToInternet,
         "Not connected to internet"},
        {transport(QNetworkReply::TimeoutError), URLErrorCode::timedOut, "Request timed out"},
        {transport(QNetworkReply::SslHandshakeFailedError), URLErrorCode::secureConnectionFailed,
         "Secure connection failed"},
        {transport(QNetworkReply::SslHandshakeFailedError, int(QSslError::SelfSignedCertificate)),
         URLErrorCode::serverCertificateUntrusted, "Server certificate untrusted"},
        {transport(QNetworkReply::ProxyConnectionRefusedError), URLErrorCode::unknown,
         "Network error: the text Qt gave"},
        // Our own aborts all look cancelled to Qt; the kind decides.
        {HttpError::ofKind(Kind::cancelled), URLErrorCode::cancelled, "Request was cancelled"},
        {HttpError::ofKind(Kind::idleTimeout), URLErrorCode::timedOut, "Request timed out"},
        {HttpError::ofKind(Kind::totalTimeout), URLErrorCode::timedOut, "Request timed out"},
        {HttpError::ofKind(Kind::bodyTooLarge), URLErrorCode::dataLengthExceedsMaximum,
         "Network error: The response was larger than the size limit."},
    };
    for (const Case& test : cases) {
        const ProviderNetworkError error = ProviderNetworkError::fromHttpError(test.error);
        EXPECT_EQ(error.code, test.code) << int(test.error.networkError());
        EXPECT_EQ(error.reason(), test.reason) << int(test.error.networkError());
        // The mapping loses detail, since several Qt errors can share a code, so the original
        // numbers must be carried along.
        EXPECT_EQ(error.qtNetworkError, int(test.error.networkError()));
        EXPECT_EQ(error.sslErrorCode, test.error.certificateError());
    }
    EXPECT_EQ(ProviderNetworkError::otherError("bad JSON").reason(), QStringLiteral("Unknown error: bad JSON"));
}

TEST(NetworkErrors, DetailsNameTheCodesBehindAFailure)
{
    const ProviderNetworkError untrusted = ProviderNetworkError::fromHttpError(
        HttpError::transport(QNetworkReply::SslHandshakeFailedError, "handshake failed")
            .withCertificateError(int(QSslError::SelfSignedCertificate)));
    const LogFields details = streamErrorDetails(untrusted);
    // The logged value is the enum's own integer, so changing the enum's numbers would change the
    // logs.
    EXPECT_EQ(details.value("url_error_code").toInt(), -1202);
    EXPECT_EQ(details.value("ssl_error_code").toString(), QString::number(int(QSslError::SelfSignedCertificate)));
    EXPECT_EQ(details.value("underlying_error").toString(),
              QStringLiteral("QNetworkReply::NetworkError %1").arg(int(QNetworkReply::SslHandshakeFailedError)));

    // This error was made without Qt or TLS codes. Comparing the whole map proves that missing
    // details leave their keys out and do not log them as empty.
    const LogFields bare = streamErrorDetails(ProviderNetworkError::urlError(URLErrorCode::timedOut, "timed out"));
    EXPECT_EQ(bare, (LogFields{{"url_error_code", -1001}}));
}
