#include "Core/WebProxy/ProxyRequest.h"

#include "Core/WebProxy/HopByHopFields.h"
#include "Core/WebProxy/ProxyFailureLog.h"

#include <QByteArrayView>
#include <QHostAddress>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace vosk {

namespace {

constexpr int badRequest = 400;
constexpr qsizetype longestHostName = 253;
constexpr quint16 httpPort = 80;
constexpr QByteArrayView httpScheme("http://");

bool isHostNameCharacter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9') || character == '-' || character == '.' || character == '_';
}

std::optional<QString> hostOf(QByteArrayView written, bool isBracketed)
{
    if (isBracketed) {
        const QHostAddress address(QString::fromLatin1(written));
        if (address.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        return QString::fromLatin1(written).toLower();
    }
    if (written.isEmpty() || written.size() > longestHostName
        || !std::all_of(written.begin(), written.end(), isHostNameCharacter))
        return std::nullopt;
    return QString::fromLatin1(written).toLower();
}

std::optional<quint16> portOf(QByteArrayView written)
{
    if (written.size() > 5 || !isDecimalNumber(written))
        return std::nullopt;
    const int port = written.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// "host:port", "[v6]:port", or without the port where one is given.
std::optional<ProxyTarget> targetOf(QByteArrayView authority, std::optional<quint16> defaultPort)
{
    const bool isBracketed = authority.startsWith('[');
    qsizetype hostEnd = 0;
    QByteArrayView writtenHost;
    if (isBracketed) {
        hostEnd = authority.indexOf(']');
        if (hostEnd < 0)
            return std::nullopt;
        writtenHost = authority.sliced(1, hostEnd - 1);
        ++hostEnd;
    } else {
        hostEnd = authority.indexOf(':');
        writtenHost = hostEnd < 0 ? authority : authority.first(hostEnd);
        if (hostEnd < 0)
            hostEnd = authority.size();
    }
    const QByteArrayView afterHost = authority.sliced(hostEnd);
    if (!afterHost.isEmpty() && !afterHost.startsWith(':'))
        return std::nullopt;
    const std::optional<QString> host = hostOf(writtenHost, isBracketed);
    const std::optional<quint16> port = afterHost.isEmpty() ? defaultPort : portOf(afterHost.sliced(1));
    if (!host || !port)
        return std::nullopt;
    return ProxyTarget{*host, *port};
}

bool isMethod(QByteArrayView method)
{
    return !method.isEmpty()
        && std::all_of(method.begin(), method.end(), [](char character) { return character >= 'A' && character <= 'Z'; });
}

bool hasControlCharacter(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte < 0x21 || byte == 0x7f;
    });
}

QString writtenHost(const ProxyTarget& target)
{
    return target.host.contains(u':') ? u'[' + target.host + u']' : target.host;
}

QString writtenAuthority(const ProxyTarget& target)
{
    return writtenHost(target) + u':' + QString::number(target.port);
}

// The host, and its port unless it is http's own.
QByteArray hostFieldValue(const ProxyTarget& target)
{
    return (target.port == httpPort ? writtenHost(target) : writtenAuthority(target)).toLatin1();
}

std::variant<ProxyRequest, int> tunnelRequest(ProxyRequest request, QByteArrayView target)
{
    const std::optional<ProxyTarget> connectTo = targetOf(target, std::nullopt);
    if (!connectTo)
        return badRequest;
    request.kind = ProxyRequest::Kind::tunnel;
    request.target = *connectTo;
    request.failureKey = ProxyFailureLog::tunnelKey(connectTo->host, connectTo->port);
    return request;
}


std::variant<ProxyRequest, int> plainRequest(ProxyRequest request, QByteArrayView target)
{
    if (target.size() < httpScheme.size() || target.first(httpScheme.size()).compare(httpScheme, Qt::CaseInsensitive) != 0)
        return badRequest;
    const QByteArrayView afterScheme = target.sliced(httpScheme.size());
    const qsizetype authorityEnd = std::find_if(afterScheme.begin(), afterScheme.end(),
                                                [](char character) { return character == '/' || character == '?'; })
        - afterScheme.begin();
    const QByteArrayView authority = afterScheme.first(authorityEnd);
    const QByteArrayView pathAndQuery = afterScheme.sliced(authorityEnd);
    // Credentials in the address are never sent on.
    if (authority.contains('@'))
        return badRequest;
    const std::optional<ProxyTarget> connectTo = targetOf(authority, httpPort);
    if (!connectTo)
        return badRequest;
    request.target = *connectTo;
    request.originForm = pathAndQuery.startsWith('/') ? pathAndQuery.toByteArray() : "/" + pathAndQuery.toByteArray();
    const QUrl url(QStringLiteral("http://") + writtenAuthority(*connectTo) + QString::fromLatin1(request.originForm));
    request.failureKey = ProxyFailureLog::requestKey(url);
    const std::optional<MessageBodyEnd> bodyEnd = MessageBodyEnd::ofRequest(request.head);
    if (!bodyEnd)
        return badRequest;
    request.bodyEnd = *bodyEnd;
    return request;
}

} // namespace

std::variant<ProxyRequest, int> readProxyRequest(HttpHead head)
{
    const QList<QByteArray> parts = head.startLine.split(' ');
    if (parts.size() != 3 || !isMethod(parts[0]) || hasControlCharacter(parts[1]) || !parts[2].startsWith("HTTP/1."))
        return badRequest;
    ProxyRequest request;
    request.method = parts[0];
    request.head = std::move(head);
    request.keepsConnection = request.method != "CONNECT" && parts[2] == "HTTP/1.1" && !asksToClose(request.head);
    if (request.method == "CONNECT")
        return tunnelRequest(std::move(request), parts[1]);
    return plainRequest(std::move(request), parts[1]);
}

QByteArray upstreamRequestHead(const ProxyRequest& request)
{
    QList<HttpHeadField> fields = withoutHopByHopFields(request.head.fields);
    // The request's target says where it goes: a Host field of the client's
    // could name another site behind the same address.
    fields.removeIf([](const HttpHeadField& field) { return field.name.compare("host", Qt::CaseInsensitive) == 0; });
    fields.prepend(HttpHeadField{"Host", hostFieldValue(request.target)});
    // A body the proxy read as chunked goes on as chunked, its coding written
    // anew: the client's list as written ("chunked,") may read otherwise.
    if (request.head.has("transfer-encoding")) {
        fields.removeIf(
            [](const HttpHeadField& field) { return field.name.compare("transfer-encoding", Qt::CaseInsensitive) == 0; });
        fields.append(HttpHeadField{"Transfer-Encoding", "chunked"});
    }
    if (!request.mayKeepServerConnection())
        fields.append(HttpHeadField{"Connection", "close"});
    return writtenHead(request.method + ' ' + request.originForm + " HTTP/1.1", fields);
}

bool asksToClose(const HttpHead& head)
{
    for (const QByteArrayView name : {QByteArrayView("connection"), QByteArrayView("proxy-connection")}) {
        for (const QByteArray& value : head.values(name)) {
            for (const QByteArray& option : value.split(',')) {
                if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

} // namespace vosk
