/*
 * Tests the text of an address in two steps: scheme, user part and host first, then the port.
 */
#include "Core/LocalRuns/RunPageAddress.h"

#include "Foundation/LoopbackNames.h"

#include <QHostAddress>

namespace vosk::RunPageAddress {
namespace {

constexpr int httpPort = 80;
constexpr int httpsPort = 443;

bool isLoopbackName(const QString& host)
{
    if (duzudevi::LoopbackNames::contains(host))
        return true;
    // QHostAddress reads only numeric addresses and stays null for a name, so "example.com" ends
    // as false here.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool isThisComputers(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || !url.userInfo().isEmpty())
        return false;
    return isLoopbackName(url.host().toLower());
}

bool isServedOn(const QUrl& url, quint16 port)
{
    if (!isThisComputers(url))
        return false;
    const int defaultPort = url.scheme().toLower() == u"https" ? httpsPort : httpPort;
    return url.port(defaultPort) == port;
}

} // namespace vosk::RunPageAddress
