#include "Core/WebProxy/HostLiteral.h"

#include <arpa/inet.h>

#include <algorithm>

namespace vosk {

namespace {

bool mayBeIPv4Shorthand(const QString& host)
{
    const auto isShorthandCharacter = [](QChar character) {
        return (character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f')
            || (character >= u'A' && character <= u'F') || character == u'x' || character == u'X' || character == u'.';
    };
    return !host.isEmpty() && host.front().isDigit() && std::all_of(host.begin(), host.end(), isShorthandCharacter);
}

} // namespace

std::optional<QHostAddress> hostLiteral(const QString& host)
{
    const QHostAddress written(host);
    if (!written.isNull())
        return written;
    if (!mayBeIPv4Shorthand(host))
        return std::nullopt;
    in_addr address{};
    if (inet_aton(host.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return QHostAddress(ntohl(address.s_addr));
}

} // namespace vosk
