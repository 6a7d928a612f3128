#include "Core/Browser/HeldPageRequests.h"

#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/HeldPageHosts.h"
#include "Foundation/ThisComputerAddresses.h"
#include "ToolEngine/VidivToolManager.h"

#include <algorithm>

namespace vosk::HeldPageRequests {

namespace {

// Addresses without a host of their own (data:, blob:, about:) carry what
// the page already holds.
bool reachesAHost(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss" || scheme == u"ftp";
}

// Whether the web tools' rule allows every address, this computer's too when
// the page is itself on this computer.
bool allowsEach(const HeldPageHosts::Addresses& addresses, const duzudevi::WebAddressPolicy& policy, bool fromThisComputer)
{
    if (!fromThisComputer)
        return policy.allowsEach(addresses);
    return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), [&policy](const QHostAddress& address) {
        return duzudevi::ThisComputerAddresses::contains(address) || policy.mayConnectTo(address);
    });
}

} // namespace

bool isOnThisComputer(const QUrl& url)
{
    QUrl asPage = url;
    asPage.setScheme(QStringLiteral("http"));
    if (BrowseTool::parseAddress(asPage.toString()))
        return true;
    const QHostAddress written(url.host());
    return !written.isNull() && duzudevi::ThisComputerAddresses::contains(written);
}

bool isRefused(const QUrl& request, const QUrl& page, HeldPageHosts& hosts)
{
    if (!reachesAHost(request))
        return false;
    const bool fromThisComputer = isOnThisComputer(page);
    if (isOnThisComputer(request))
        return !fromThisComputer;
    if (duzudevi::VidivToolManager::isPrivateURLHost(request))
        return true;
    const std::optional<HeldPageHosts::Addresses> addresses = hosts.addressesOf(request.host(QUrl::FullyEncoded));
    return !addresses || !allowsEach(*addresses, hosts.policy(), fromThisComputer);
}

} // namespace vosk::HeldPageRequests
