/*
 * Checks how VoskTransport reduces a NetError and the errors beneath it to one failure class and a
 * flat map of log fields. The helpers build URL errors, chain them through the underlying pointer
 * and put stream values into userInfo. The table runs failureKind and the failed_at field against
 * the same expectation, and the later tests compare whole maps, so an extra field fails them just
 * as a missing one does.
 */
#include "Core/Backend/VoskTransport.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

NetError urlError(qint64 code, QVariantMap userInfo = {})
{
    return NetError{NetError::urlDomain, code, QStringLiteral("described"), std::move(userInfo), nullptr};
}

// Replaces whatever top had beneath it. The lower error moves in with its own chain, so calls and
// hand-built chains can be combined.
NetError withUnderlying(NetError top, NetError underlying)
{
    top.underlying = std::make_shared<const NetError>(std::move(underlying));
    return top;
}

QVariantMap streamDomain(const QVariant& domain)
{
    return {{VoskTransport::streamErrorDomainKey, domain}};
}

} // namespace

TEST(VoskTransportFailure, TheClassComesFromTheStreamDomainFirstThenTheUrlCode)
{
    // The code of an error outside the URL domain is not read as a URL code, so this one alone
    // ends up as "other".
    const NetError posix{QStringLiteral("NSPOSIXErrorDomain"), 61, QStringLiteral("refused"), {}, nullptr};
    struct Case {
        const char* name;
        NetError error;
        const char* kind;
    };
    // The search for a stream domain goes from the outer error inwards and ends at the first
    // number. A 3 below -1005 therefore gives tls instead of connection_lost. A 1 on the outer
    // error ends the search without naming a class, so -1001 decides and the 12 beneath it is not
    // reached. The text "3" is skipped as if it were absent.
    const std::vector<Case> cases = {
        {"offline", urlError(-1009), "offline"},
        {"data not allowed", urlError(-1020), "offline"},
        {"roaming off", urlError(-1018), "offline"},
        {"unknown host", urlError(-1003), "dns"},
        {"dns lookup", urlError(-1006), "dns"},
        {"refused", urlError(-1004), "connect"},
        {"connection lost", urlError(-1005), "connection_lost"},
        {"timeout", urlError(-1001), "timeout"},
        {"cancelled", urlError(-999), "cancelled"},
        {"untrusted", urlError(-1202), "tls"},
        {"unknown root", urlError(-1203), "tls"},
        {"client certificate required", urlError(-1206), "tls"},
        {"other code", urlError(-1011), "other"},
        {"other domain", posix, "other"},
        {"tls stream under a lost connection", withUnderlying(urlError(-1005), urlError(-1, streamDomain(3))), "tls"},
        {"dns stream on another domain", withUnderlying(posix, urlError(-1, streamDomain(12))), "dns"},
        {"first numeric stream domain ends the search",
         withUnderlying(urlError(-1001, streamDomain(1)), urlError(-1, streamDomain(12))), "timeout"},
        {"text stream domain plays no part", urlError(-1001, streamDomain(QStringLiteral("3"))), "timeout"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(VoskTransport::failureKind(test.error), test.kind);
        EXPECT_EQ(VoskTransport::failureFields(test.error).value("failed_at").toString(), test.kind);
    }
}

TEST(VoskTransportFailure, AnErrorAloneGivesOnlyItsOwnFields)
{
    const duzudevi::LogFields fields = VoskTransport::failureFields(urlError(-1003));

    EXPECT_EQ(fields, (duzudevi::LogFields{{"error_domain", "NSURLErrorDomain"},
                                           {"error_code", qint64(-1003)},
                                           {"error", "described"},
                                           {"failed_at", "dns"}}));
}

TEST(VoskTransportFailure, UnderlyingRootAndStreamFieldsComeFromTheirOwnLevels)
{
    NetError root{QStringLiteral("QSslError.SslError"), 9, QStringLiteral("self signed"), {}, nullptr};
    // A fourth level that must show up in no field: the root fields describe the error two steps
    // below the top, not the deepest one.
    root.underlying = std::make_shared<const NetError>(NetError{QStringLiteral("deeper"), 1, QStringLiteral("x"), {}, nullptr});
    NetError underlying{QStringLiteral("QNetworkReply.NetworkError"), 6, QStringLiteral("handshake"), streamDomain(-9806), nullptr};
    // Copies root, so its own underlying error has to be attached before this line.
    underlying.underlying = std::make_shared<const NetError>(root);
    const NetError top = withUnderlying(
        urlError(-1001, {{VoskTransport::streamErrorCodeKey, -2102}, {VoskTransport::networkUnavailableReasonKey, 1}}),
        underlying);

    const duzudevi::LogFields fields = VoskTransport::failureFields(top);

    // Each stream value is looked up on its own: the domain comes from the second level because
    // the top has none, the code from the top. They are logged as text, while error codes stay
    // qint64. The domain -9806 names no class, so failed_at falls back to -1001, which is timeout.
    EXPECT_EQ(fields, (duzudevi::LogFields{{"error_domain", "NSURLErrorDomain"},
                                           {"error_code", qint64(-1001)},
                                           {"error", "described"},
                                           {"underlying_domain", "QNetworkReply.NetworkError"},
                                           {"underlying_code", qint64(6)},
                                           {"underlying", "handshake"},
                                           {"root_domain", "QSslError.SslError"},
                                           {"root_code", qint64(9)},
                                           {"stream_error_domain", "-9806"},
                                           {"stream_error_code", "-2102"},
                                           {"network_unavailable_reason", "1"},
                                           {"failed_at", "timeout"}}));
}
