/*
 * Builds the log fields for a request, its timings and its response, and holds the header and
 * domain lists that decide what may appear in them. Credential values are reduced to a
 * fingerprint, and path and query names are given for backend hosts only. Durations are written
 * only when both their moments are known, so an absent field means not measured, not zero. The
 * header list for credentials also steers which requests VoskTransport::data refuses.
 */
#include "Core/Backend/VoskTransport.h"

#include "Foundation/HttpHeaders.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <cmath>

namespace vosk {

using duzudevi::HttpRequest;
using duzudevi::HttpResponse;
using duzudevi::LogFields;

namespace {

constexpr qsizetype responseHeaderCharacters = 200;
// Two limits work together: 600 bytes are decoded, then at most 500 characters kept. A long ASCII
// body is cut to 500 characters, while one of three-byte characters yields about 200.
constexpr qsizetype bodyStartBytes = 600;
constexpr qsizetype bodyStartCharacters = 500;
constexpr qsizetype fingerprintDigestBytes = 6;

void addDuration(LogFields& fields, const QString& name, VoskTransport::Moment start, VoskTransport::Moment end)
{
    if (const std::optional<qint64> ms = VoskTransport::durationMs(start, end))
        fields.insert(name, *ms);
}

// Values are left out and repeated names are kept: "b=1&a=2&a=3" gives "a,a,b". Sorting makes the
// result independent of the order in the URL.
QString queryNames(const QUrl& url)
{
    QStringList names;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        names.append(item.first);
    std::sort(names.begin(), names.end());
    return names.join(QLatin1Char(','));
}

// How many bytes the UTF-8 sequence led by this byte takes; 0 for a byte
// that leads none.
int sequenceLength(char byte)
{
    // char may be signed, in which case bytes from 0x80 up would compare as negative. ASCII and
    // continuation bytes (0x80 to 0xBF) fall through to 0.
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0xF0 && value <= 0xF7)
        return 4;
    if (value >= 0xE0)
        return value <= 0xEF ? 3 : 0;
    if (value >= 0xC0)
        return 2;
    return 0;
}

// Decodes the leading bytes of a body: a sequence cut by the byte limit
// becomes one replacement character, as one broken character should.
QString decodeStart(const QByteArray& body, qsizetype byteCount)
{
    const QByteArray head = body.left(byteCount);
    if (body.size() > byteCount) {
        // Three steps back are enough, as a cut sequence of at most four bytes leaves at most
        // three in the head. With E2 82 AC starting at byte 598 of a longer body, the head ends in
        // E2 82: step one meets a continuation byte, step two finds a length of 3 over 2, so 598
        // bytes are decoded and one replacement character is added.
        for (qsizetype back = 1; back <= 3 && back <= head.size(); ++back) {
            const char byte = head.at(head.size() - back);
            if (static_cast<unsigned char>(byte) < 0x80)
                break;
            const int length = sequenceLength(byte);
            if (length > back)
                return QString::fromUtf8(head.left(head.size() - back)) + QChar(QChar::ReplacementCharacter);
            // The last sequence fits whole, so nothing was cut and the head is decoded as it is.
            if (length != 0)
                break;
        }
    }
    return QString::fromUtf8(head);
}

} // namespace

void mergeLogFields(LogFields& into, const LogFields& from)
{
    for (auto field = from.cbegin(); field != from.cend(); ++field)
        if (!into.contains(field.key()))
            into.insert(field.key(), field.value());
}

// Names must be lower case, because callers lower the header name before looking it up. A name
// added here is both fingerprinted in the log and barred from going out where credentials may not
// travel.
const QStringList& VoskTransport::credentialHeaders()
{
    static const QStringList names{QStringLiteral("authorization"), QStringLiteral("cookie"),
                                   QStringLiteral("proxy-authorization"), QStringLiteral("x-api-key"),
                                   QStringLiteral("api-key")};
    return names;
}

// Values of these headers are logged as text, cut to 200 characters, so no header that carries a
// secret belongs here.
const QStringList& VoskTransport::loggedResponseHeaders()
{
    static const QStringList names{
        QStringLiteral("server"),      QStringLiteral("content-type"),           QStringLiteral("retry-after"),
        QStringLiteral("cf-ray"),      QStringLiteral("cf-mitigated"),           QStringLiteral("cf-cache-status"),
        QStringLiteral("x-render-origin-server"), QStringLiteral("rndr-id"),     QStringLiteral("via"),
        QStringLiteral("www-authenticate"), QStringLiteral("location")};
    return names;
}

// The domains come from build definitions and must be lower case, since only the host is lowered
// for the comparison.
const QStringList& VoskTransport::backendDomains()
{
    static const QStringList domains{QStringLiteral(TARNWICK_MAKER_DOMAIN), QStringLiteral(TARNWICK_PRODUCT_DOMAIN)};
    return domains;
}

bool VoskTransport::isBackendHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    const QString lowered = host.toLower();
    // The added dot ties the match to a whole label: a sub-domain matches, but a longer name that
    // merely ends in the same letters does not.
    for (const QString& domain : backendDomains())
        if (lowered == domain || lowered.endsWith(QLatin1Char('.') + domain))
            return true;
    return false;
}

// Equal values give equal fingerprints, so log events can be compared. The whole header value is
// hashed, including a scheme word in front of a token; six digest bytes print as 12 hex digits.
QString VoskTransport::credentialFingerprint(const QByteArray& value)
{
    const QByteArray digest = QCryptographicHash::hash(value, QCryptographicHash::Sha256).left(fingerprintDigestBytes);
    return QStringLiteral("len=%1 sha256=%2").arg(value.size()).arg(QString::fromLatin1(digest.toHex()));
}

LogFields VoskTransport::requestFields(const HttpRequest& request)
{
    const QString host = request.url.host();
    // An empty method is logged as GET, and the timeout is cut to whole seconds: 1500 ms becomes
    // 1.
    LogFields fields{
        {QStringLiteral("method"), request.method.isEmpty() ? QStringLiteral("GET") : QString::fromLatin1(request.method)},
        {QStringLiteral("host"), host},
        {QStringLiteral("scheme"), request.url.scheme()},
        {QStringLiteral("timeout_s"), qint64(std::chrono::duration_cast<std::chrono::seconds>(request.idleTimeout).count())},
        {QStringLiteral("request_bytes"), qint64(request.body ? request.body->size() : 0)}};
    if (isBackendHost(host)) {
        fields.insert(QStringLiteral("path"), request.url.path());
        // A URL ending in a bare "?" has a query but no items, and gets no query_names field.
        if (request.url.hasQuery() && !QUrlQuery(request.url).isEmpty())
            fields.insert(QStringLiteral("query_names"), queryNames(request.url));
    }
    for (const auto& [name, value] : request.headers) {
        const QString lowered = QString::fromLatin1(name).toLower();
        if (credentialHeaders().contains(lowered))
            fields.insert(QStringLiteral("credential_") + lowered, credentialFingerprint(value));
    }
    return fields;
}

// None if either moment is missing. Otherwise rounds to the nearest millisecond: 1.5 ms gives 2
// and 0.4 ms gives 0.
std::optional<qint64> VoskTransport::durationMs(Moment start, Moment end)
{
    if (!start || !end)
        return std::nullopt;
    const std::chrono::duration<double, std::milli> elapsed = *end - *start;
    return qint64(std::round(elapsed.count()));
}

// Asks from the latest phase back to the earliest, so the first match is the furthest point
// reached. Phases begun but not ended come before the completed ones, so a TLS start without an
// end gives "tls" even when the lookup is done.
QString VoskTransport::stage(const Timeline& timeline)
{
    if (timeline.responseEnd)
        return QStringLiteral("response_done");
    if (timeline.responseStart)
        return QStringLiteral("response");
    if (timeline.requestStart)
        return QStringLiteral("request");
    if (timeline.secureConnectionStart && !timeline.secureConnectionEnd)
        return QStringLiteral("tls");
    if (timeline.connectStart && !timeline.connectEnd)
        return QStringLiteral("connect");
    if (timeline.domainLookupStart && !timeline.domainLookupEnd)
        return QStringLiteral("dns");
    if (timeline.connectEnd)
        return QStringLiteral("connected");
    if (timeline.domainLookupEnd)
        return QStringLiteral("dns_done");
    return QStringLiteral("not_started");
}

LogFields VoskTransport::timingFields(const Timeline& timeline)
{
    LogFields fields{{QStringLiteral("stage"), stage(timeline)}};
    addDuration(fields, QStringLiteral("dns_ms"), timeline.domainLookupStart, timeline.domainLookupEnd);
    // With TLS the TCP part ends where TLS starts, so the handshake is not counted in it: connect
    // at 0 ms, TLS at 30 and connected at 80 give a tcp_ms of 30.
    addDuration(fields, QStringLiteral("tcp_ms"), timeline.connectStart,
                timeline.secureConnectionStart ? timeline.secureConnectionStart : timeline.connectEnd);
    addDuration(fields, QStringLiteral("tls_ms"), timeline.secureConnectionStart, timeline.secureConnectionEnd);
    addDuration(fields, QStringLiteral("request_ms"), timeline.requestStart, timeline.requestEnd);
    addDuration(fields, QStringLiteral("first_byte_ms"), timeline.requestStart, timeline.responseStart);
    addDuration(fields, QStringLiteral("response_ms"), timeline.responseStart, timeline.responseEnd);
    // These flags are always written and explain an absent duration: the phase either never began
    // or began without an end being noted.
    fields.insert(QStringLiteral("dns_started"), timeline.domainLookupStart.has_value());
    fields.insert(QStringLiteral("connect_started"), timeline.connectStart.has_value());
    fields.insert(QStringLiteral("tls_started"), timeline.secureConnectionStart.has_value());
    fields.insert(QStringLiteral("tls_finished"), timeline.secureConnectionEnd.has_value());
    return fields;
}

// Qt does not report the remote address, the interface kinds, the fetch
// type, the resolver's protocol or the TLS version and cipher: those fields
// are left out rather than filled with guesses.
LogFields VoskTransport::metricsFields(const Metrics& metrics)
{
    const auto& transactions = metrics.task.transactionMetrics;
    LogFields fields{{QStringLiteral("attempts"), qint64(transactions.size())},
                     {QStringLiteral("redirects"), qint64(metrics.task.redirectCount)},
                     {QStringLiteral("task_ms"), durationMs(metrics.taskStart, metrics.taskEnd).value_or(0)}};
    if (transactions.empty()) {
        fields.insert(QStringLiteral("stage"), QStringLiteral("not_started"));
        return fields;
    }
    // Only the last transaction is described in detail; earlier ones show up just in the attempts
    // count.
    const Timeline& last = transactions.back();
    mergeLogFields(fields, timingFields(last));
    fields.insert(QStringLiteral("protocol"), last.networkProtocolName.value_or(QString()));
    fields.insert(QStringLiteral("reused_connection"), last.isReusedConnection);
    fields.insert(QStringLiteral("proxy_connection"), last.isProxyConnection);
    return fields;
}

LogFields VoskTransport::responseFields(const HttpResponse& response)
{
    LogFields fields;
    // A header the response does not have leaves no field behind.
    for (const QString& name : loggedResponseHeaders())
        if (const std::optional<QByteArray> value = response.header(name.toLatin1()))
            fields.insert(QStringLiteral("header_") + name, QString::fromUtf8(*value).left(responseHeaderCharacters));
    fields.insert(QStringLiteral("body_start"),
                  decodeStart(response.body, bodyStartBytes).left(bodyStartCharacters));
    return fields;
}

} // namespace vosk
