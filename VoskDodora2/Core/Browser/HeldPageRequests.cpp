#include "Core/Browser/HeldPageRequests.h"

#include "Core/Browser/BrowseTool.h"
#include "VidivToolManager/VidivToolManager.h"

namespace vosk::HeldPageRequests {

namespace {

// A server on this computer, whatever the scheme (web sockets too).
bool isOnThisComputer(const QUrl& url)
{
    QUrl asPage = url;
    asPage.setScheme(QStringLiteral("http"));
    return BrowseTool::parseAddress(asPage.toString()).has_value();
}

// Addresses without a host of their own (data:, blob:, about:) carry what
// the page already holds.
bool reachesAHost(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss" || scheme == u"ftp";
}

} // namespace

bool isRefused(const QUrl& request, const QUrl& page)
{
    if (!reachesAHost(request))
        return false;
    if (isOnThisComputer(request))
        return !isOnThisComputer(page);
    return duzudevi::VidivToolManager::isPrivateURLHost(request);
}

} // namespace vosk::HeldPageRequests
