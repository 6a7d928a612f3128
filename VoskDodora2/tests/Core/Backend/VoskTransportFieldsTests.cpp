/*
 * Checks the log fields VoskTransport derives from a request, a response and the timing of a
 * transfer, without any network. Requests, timelines and responses are built by hand and passed to
 * the field functions, whose maps are then read back. Much of it guards what must stay out of the
 * log: credentials, query values, and the paths of hosts that are not the backend's.
 */
#include "Core/Backend/VoskTransport.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace vosk;
using namespace std::chrono_literals;

namespace {

QString backendDomain()
{
    return VoskTransport::backendDomains().at(0);
}

// Builds moments as offsets from the clock's epoch, which is enough because only their differences
// count here.
VoskTransport::Moment at(std::chrono::microseconds offset)
{
    return std::chrono::steady_clock::time_point(offset);
}

} // namespace

TEST(VoskTransportFields, CredentialHeadersShowOnlyLengthAndDigestStart)
{
    // The digest part is the first six bytes of the SHA-256, written as 12 hex digits. The length
    // counts UTF-8 bytes, so "é" has length 2.
    EXPECT_EQ(VoskTransport::credentialFingerprint("abc"), "len=3 sha256=ba7816bf8f01");
    EXPECT_EQ(VoskTransport::credentialFingerprint(""), "len=0 sha256=e3b0c44298fc");
    EXPECT_EQ(VoskTransport::credentialFingerprint("é"), "len=2 sha256=" +
              QString::fromLatin1(QCryptographicHash::hash("é", QCryptographicHash::Sha256).left(6).toHex()));

    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://models.example.test/v1"));
    request.setHeader("Authorization", "Bearer abc");
    request.setHeader("X-Api-Key", "key-value");
    // A header that is not treated as a credential; the loop below makes sure that its value
    // appears in no field either.
    request.setHeader("X-Other", "shown-nowhere");
    const LogFields fields = VoskTransport::requestFields(request);

    EXPECT_EQ(fields.value("credential_authorization"), VoskTransport::credentialFingerprint("Bearer abc"));
    EXPECT_EQ(fields.value("credential_x-api-key"), VoskTransport::credentialFingerprint("key-value"));
    for (const QVariant& value : fields)
        for (const char* secret : {"abc", "key-value", "shown-nowhere"})
            EXPECT_FALSE(value.toString().contains(secret)) << value.toString().toStdString();
}

TEST(VoskTransportFields, OnlyBackendHostsLogTheirPathAndQueryNames)
{
    const QString domain = backendDomain();
    EXPECT_TRUE(VoskTransport::isBackendHost(domain.toUpper()));
    EXPECT_TRUE(VoskTransport::isBackendHost("api." + domain));
    // A suffix match alone would accept this name. The domain must match whole or follow a dot,
    // and case does not matter.
    EXPECT_FALSE(VoskTransport::isBackendHost("evil" + domain));
    EXPECT_FALSE(VoskTransport::isBackendHost(QString()));

    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://api.%1:8443/auth/refresh?b=2&a=1&a=3").arg(domain));
    const LogFields backend = VoskTransport::requestFields(request);
    // The same URL with another host, so any difference between the two maps comes from the host
    // alone.
    request.url.setHost(QStringLiteral("example.test"));
    const LogFields other = VoskTransport::requestFields(request);

    EXPECT_EQ(backend.value("host"), "api." + domain);
    EXPECT_EQ(backend.value("path"), "/auth/refresh");
    // Names are sorted and repeats kept, while the values are dropped: b=2&a=1&a=3 becomes a,a,b.
    EXPECT_EQ(backend.value("query_names"), "a,a,b");
    EXPECT_EQ(backend.value("method"), "GET");
    EXPECT_EQ(backend.value("request_bytes"), qint64(0));
    EXPECT_FALSE(other.contains("path"));
    EXPECT_FALSE(other.contains("query_names"));
    for (const QVariant& value : backend)
        EXPECT_FALSE(value.toString().contains("=2")) << value.toString().toStdString();
}

TEST(VoskTransportFields, TheStageIsTheLastPhaseReachedAndDurationsNeedBothEnds)
{
    VoskTransport::Timeline timeline;
    EXPECT_EQ(VoskTransport::stage(timeline), "not_started");
    timeline.domainLookupStart = at(0us);
    EXPECT_EQ(VoskTransport::stage(timeline), "dns");
    timeline.domainLookupEnd = at(1500us);
    EXPECT_EQ(VoskTransport::stage(timeline), "dns_done");
    timeline.connectStart = at(2000us);
    EXPECT_EQ(VoskTransport::stage(timeline), "connect");
    timeline.secureConnectionStart = at(4000us);
    EXPECT_EQ(VoskTransport::stage(timeline), "tls");
    timeline.secureConnectionEnd = at(9000us);
    timeline.connectEnd = at(9000us);
    EXPECT_EQ(VoskTransport::stage(timeline), "connected");
    timeline.requestEnd = at(9500us);
    // The end of the request does not advance the stage; the next step is the first byte of the
    // response.
    EXPECT_EQ(VoskTransport::stage(timeline), "connected");
    timeline.responseStart = at(12000us);
    EXPECT_EQ(VoskTransport::stage(timeline), "response");

    const LogFields fields = VoskTransport::timingFields(timeline);
    // 1500 microseconds are 1.5 ms and round up to 2.
    EXPECT_EQ(fields.value("dns_ms"), qint64(2));
    // With TLS, the TCP part ends where the handshake begins: 2000 to 4000 microseconds is 2 ms.
    // Measured to connectEnd it would be 7 and count the handshake twice.
    EXPECT_EQ(fields.value("tcp_ms"), qint64(2));
    EXPECT_EQ(fields.value("tls_ms"), qint64(5));
    EXPECT_EQ(fields.value("tls_started"), true);
    // Each of these spans lacks an end: the request has no start and the response no finish. A
    // duration that cannot be measured is left out instead of logged as zero.
    EXPECT_FALSE(fields.contains("request_ms"));
    EXPECT_FALSE(fields.contains("first_byte_ms"));
    EXPECT_FALSE(fields.contains("response_ms"));

    // Halves round away from zero in both directions: 2.5 becomes 3 and -2.5 becomes -3, while
    // 2.499 becomes 2.
    EXPECT_EQ(VoskTransport::durationMs(at(0us), at(2500us)), 3);
    EXPECT_EQ(VoskTransport::durationMs(at(2500us), at(0us)), -3);
    EXPECT_EQ(VoskTransport::durationMs(at(0us), at(2499us)), 2);
    EXPECT_EQ(VoskTransport::durationMs(std::nullopt, at(1ms)), std::nullopt);
}

TEST(VoskTransportFields, ATaskWithoutTransactionsHasNoTimingOrConnectionFields)
{
    // The first member is the empty list of transactions. The task's own span is still known, so
    // task_ms is 7 while the other durations are missing.
    const VoskTransport::Metrics metrics{{}, at(0us), at(7000us)};

    EXPECT_EQ(VoskTransport::metricsFields(metrics), (LogFields{{"attempts", qint64(0)},
                                                                {"redirects", qint64(0)},
                                                                {"task_ms", qint64(7)},
                                                                {"stage", "not_started"}}));
}

TEST(VoskTransportFields, TheBodyStartIsCutByBytesThenByCharacters)
{
    HttpResponse response;
    response.status = 500;
    // The name is upper case to show that headers are matched without regard to case; 250
    // characters are more than the 200 kept of a value.
    response.headers = {{"SERVER", QByteArray(250, 's')}};
    // One byte, then three bytes a character: byte 600 falls inside the 200th euro.
    response.body = "x" + QString(QChar(0x20AC)).repeated(233).toUtf8();
    const LogFields euros = VoskTransport::responseFields(response);
    response.body = QString(QChar(0x20AC)).repeated(233).toUtf8();
    const LogFields whole = VoskTransport::responseFields(response);
    response.body = QByteArray(700, 'a');
    const LogFields plain = VoskTransport::responseFields(response);
    response.body.clear();
    const LogFields empty = VoskTransport::responseFields(response);

    EXPECT_EQ(euros.value("header_server").toString().size(), 200);
    // The cut at 600 bytes keeps the x and 199 euros, 598 bytes in all. The two bytes left of the
    // next euro decode to a single replacement character.
    EXPECT_EQ(euros.value("body_start"), "x" + QString(QChar(0x20AC)).repeated(199) + QChar(0xFFFD));
    // 600 bytes hold exactly 200 euros, so nothing is split.
    EXPECT_EQ(whole.value("body_start"), QString(QChar(0x20AC)).repeated(200));
    // Here the second limit applies: 600 bytes of ASCII are 600 characters, which are then cut to
    // 500.
    EXPECT_EQ(plain.value("body_start"), QString(500, QLatin1Char('a')));
    EXPECT_EQ(empty.value("body_start"), "");
}
