/*
 * Builds request addresses that cannot leave an API's base address. url reduces an absolute
 * address to its part under the base, splits off the query, resolves the path segment by segment,
 * and puts the result together on the base's own origin. A step that would leave the base gives
 * none, and the finished address is checked against the base's origin once more.
 */
#include "WebAPI/HTTPRequestAddress.h"

#include "Foundation/StrictPercentDecoding.h"

#include <QStringDecoder>
#include <QStringList>

namespace duzudevi::HTTPIntegrations {

namespace {

// Beside letters, digits and "-._~", which are never encoded.
const QByteArray urlQueryCharacters = QByteArrayLiteral("!$&'()*+,/:;=?@");

QByteArray encoded(const QString& text, const QByteArray& kept)
{
    return QUrl::toPercentEncoding(text, kept);
}

std::optional<QString> validUtf8(const QByteArray& bytes)
{
    // Stateless decoding makes a sequence cut off at the end an error, instead of holding it back
    // for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The segment with its escapes decoded, or none when they do not decode to UTF-8.
std::optional<QString> decodedSegment(const QString& segment)
{
    const std::optional<QByteArray> bytes = strictPercentDecoded(segment.toUtf8());
    if (!bytes)
        return std::nullopt;
    return validUtf8(*bytes);
}

// Trailing slashes go, so that /v1 and /v1/ act as the same prefix; a base at the root becomes
// empty text.
QString encodedBasePath(const QUrl& base)
{
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The part of an absolute address that lies under the base, with its
// query; none when the address is not one of the base's.
std::optional<QString> relativeToBase(const QUrl& base, const QString& address)
{
    const QUrl absolute(address, QUrl::StrictMode);
    if (!absolute.isValid() || !sameOrigin(absolute, base))
        return std::nullopt;
    const QString basePath = encodedBasePath(base);
    const QString path = absolute.path(QUrl::FullyEncoded);
    // The added slash makes the match end at a segment boundary: under /v1, the path /v1/items
    // belongs to the base and /v10/items does not.
    if (path != basePath && !path.startsWith(basePath + u'/'))
        return std::nullopt;
    QString rest = path.mid(basePath.size());
    if (absolute.hasQuery())
        rest += u'?' + absolute.query(QUrl::FullyEncoded);
    return rest;
}

// The base's segments followed by the path's; none when ".." climbs into
// or above the base path.
std::optional<QStringList> joinedSegments(const QUrl& base, const QString& pathPart)
{
    // These segments are already encoded and are not encoded again. Skipping empty parts also
    // drops doubled slashes.
    QStringList result = base.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    const qsizetype baseCount = result.size();
    for (const QString& segment : pathPart.split(u'/', Qt::SkipEmptyParts)) {
        // Decoding comes before the dot tests, so %2e%2e is treated just like "..". A segment that
        // does not decode is taken literally, and its percent sign is encoded below: 100% becomes
        // 100%25.
        const std::optional<QString> decoded = decodedSegment(segment);
        const QString& plain = decoded ? *decoded : segment;
        if (plain == QLatin1String("."))
            continue;
        if (plain == QLatin1String("..")) {
            // Only segments added after the base may be removed. Under /v1, a/../b gives /v1/b,
            // while ../b gives none.
            if (result.size() <= baseCount)
                return std::nullopt;
            result.removeLast();
            continue;
        }
        // A decoded slash is escaped again, so a%2Fb stays one segment.
        result.append(QString::fromLatin1(encoded(plain, pathSegmentCharacters())));
    }
    return result;
}

// The base's query comes first, then the path's, then the items. The path's query keeps its "&"
// and "=" as separators, while those inside an item are escaped. Repeated names are all kept.
QString queryText(const QUrl& base, const QString& queryPart, const std::vector<QueryItem>& query)
{
    QStringList pieces;
    if (const QString own = base.query(QUrl::FullyEncoded); !own.isEmpty())
        pieces.append(own);
    if (!queryPart.isEmpty())
        pieces.append(QString::fromLatin1(encoded(queryPart, urlQueryCharacters)));
    for (const QueryItem& item : query) {
        pieces.append(QString::fromLatin1(encoded(item.name, queryComponentCharacters())) + u'='
                      + QString::fromLatin1(encoded(item.value, queryComponentCharacters())));
    }
    return pieces.join(u'&');
}

} // namespace

const QByteArray& pathSegmentCharacters()
{
    static const QByteArray characters = QByteArrayLiteral("!$&'()*+,:;=@");
    return characters;
}

// A plus is left out because form decoding reads it as a space.
const QByteArray& queryComponentCharacters()
{
    static const QByteArray characters = QByteArrayLiteral("!$'()*,/:;@");
    return characters;
}

std::optional<QUrl> url(const QUrl& base, const QString& path, const std::vector<QueryItem>& query)
{
    QString text = path.trimmed();
    if (text.contains(QLatin1String("://"))) {
        const std::optional<QString> rest = relativeToBase(base, text);
        if (!rest)
            return std::nullopt;
        text = *rest;
    }
    // The fragment is cut first, so a question mark inside it cannot start a query.
    text = text.section(u'#', 0, 0);
    const qsizetype questionMark = text.indexOf(u'?');
    const QString pathPart = questionMark < 0 ? text : text.left(questionMark);
    const QString queryPart = questionMark < 0 ? QString() : text.mid(questionMark + 1);

    const std::optional<QStringList> segments = joinedSegments(base, pathPart);
    if (!segments)
        return std::nullopt;
    QString address = base.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded)
                    + u'/' + segments->join(u'/');
    // Splitting lost the trailing slash, so it is put back; with no segments the address already
    // ends in one.
    if (pathPart.endsWith(u'/') && !segments->isEmpty())
        address += u'/';
    if (const QString queryString = queryText(base, queryPart, query); !queryString.isEmpty())
        address += u'?' + queryString;

    const QUrl result = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    if (!result.isValid() || !sameOrigin(result, base))
        return std::nullopt;
    return result;
}

bool sameOrigin(const QUrl& first, const QUrl& second)
{
    return first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0
        && first.host().compare(second.host(), Qt::CaseInsensitive) == 0 && first.port(443) == second.port(443);
}

} // namespace duzudevi::HTTPIntegrations
