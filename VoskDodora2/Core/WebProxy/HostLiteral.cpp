#include "Core/WebProxy/HostLiteral.h"

namespace vosk {

std::optional<QHostAddress> hostLiteral(const QString& host)
{
    // Qt reads the IPv4 shorthands as inet_aton does.
    const QHostAddress written(host);
    if (written.isNull())
        return std::nullopt;
    return written;
}

} // namespace vosk
