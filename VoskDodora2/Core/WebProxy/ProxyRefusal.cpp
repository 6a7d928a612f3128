#include "Core/WebProxy/ProxyRefusal.h"

#include "Foundation/HttpStatusPhrase.h"

namespace vosk {

namespace {

QString explanation(const ProxyRefusal& refusal)
{
    if (refusal.status == 403)
        return QStringLiteral("The browser refused a local or private network address while the agent uses the page.");
    if (refusal.status == 407)
        return QStringLiteral("The browser's proxy takes only the app's own pages' requests.");
    if (refusal.engineError.isEmpty())
        return QStringLiteral("The browser's proxy could not read this request.");
    return QStringLiteral("The browser could not reach this address (%1).").arg(refusal.engineError);
}

} // namespace

ProxyRefusal ProxyRefusal::ofSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return upstream(QStringLiteral("ERR_CONNECTION_REFUSED"));
    case QAbstractSocket::RemoteHostClosedError:
        return upstream(QStringLiteral("ERR_CONNECTION_CLOSED"));
    case QAbstractSocket::SocketTimeoutError:
        return timedOut();
    case QAbstractSocket::NetworkError:
        return upstream(QStringLiteral("ERR_ADDRESS_UNREACHABLE"));
    default:
        return upstream(QStringLiteral("ERR_CONNECTION_FAILED"));
    }
}

QByteArray ProxyRefusal::response() const
{
    const QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + QByteArray::number(status)
        + "</title></head><body><p>" + explanation(*this).toUtf8() + "</p></body></html>\n";
    const QByteArray phrase = duzudevi::httpStatusPhrase(status).toLatin1();
    const QByteArray challenge = status == 407 ? "\r\nProxy-Authenticate: Basic realm=\"Tarnwick\"" : "";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + phrase + challenge
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\nProxy-Connection: close\r\n\r\n" + page;
}

} // namespace vosk
