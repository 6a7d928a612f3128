/*
 * Judges hosts by the addresses they resolve to, through two functions the policy holds: a lookup
 * and a test of one address. publicOnly() fills them with the system lookup and the public address
 * test. Redirects are also judged by where the refused addresses lie, so that a local page can
 * lead on within its own reach.
 */
#include "Foundation/WebAddressPolicy.h"

#include "Foundation/FirstOutcome.h"
#include "Foundation/HttpError.h"
#include "Foundation/LoopbackNames.h"
#include "Foundation/PublicAddresses.h"
#include "Foundation/ThisComputerAddresses.h"

#include <QCoroFuture>
#include <QHostInfo>

#include <algorithm>
#include <memory>

namespace duzudevi {

namespace {

QCoro::Task<QList<QHostAddress>> lookUpWithTheSystem(QString host)
{
    if (LoopbackNames::contains(host))
        co_return LoopbackNames::addresses();
    auto outcome = std::make_shared<FirstOutcome<QHostInfo>>();
    // The answer is dropped when this lookup is abandoned with its frame.
    QObject context;
    QHostInfo::lookupHost(host, &context, [outcome](const QHostInfo& info) { outcome->settle(info); });
    const QHostInfo info = co_await outcome->future();
    if (info.error() == QHostInfo::HostNotFound)
        throw HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host %1 not found").arg(host));
    if (info.error() != QHostInfo::NoError)
        throw HttpError::transport(QNetworkReply::HostNotFoundError, info.errorString());
    co_return info.addresses();
}

// A public address of this computer's own interfaces is this computer, where
// every program bound to all addresses answers.
bool isPublicAddress(const QHostAddress& address)
{
    return !PublicAddresses::isPrivateAddress(address) && !ThisComputerAddresses::contains(address);
}

// What a refused address belongs to.
enum class LocalReach { thisMachine, linkLocal, privateNetwork };

LocalReach localReachOf(const QHostAddress& address)
{
    // Comes first because an interface of this computer can itself have a link-local address,
    // which would otherwise count as thisMachine.
    if (address.isLinkLocal())
        return LocalReach::linkLocal;
    if (ThisComputerAddresses::contains(address))
        return LocalReach::thisMachine;
    // Public addresses of other machines end here too, so a reach means something only for an
    // address the policy refuses.
    return LocalReach::privateNetwork;
}

} // namespace

bool WebAddressPolicy::allowsEach(const QList<QHostAddress>& addresses) const
{
    // all_of is true for an empty list, hence the separate check; one refused address refuses the
    // whole list.
    return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), mayConnectTo);
}

bool WebAddressPolicy::allowsRedirect(const QList<QHostAddress>& from, const QList<QHostAddress>& to) const
{
    const bool fromAllowed = allowsEach(from);
    const auto sharesLocalReachWithFrom = [&](const QHostAddress& target) {
        return std::any_of(from.begin(), from.end(), [&](const QHostAddress& source) {
            // Allowed sources are left out: in a mixed list, a public one would count as
            // privateNetwork and open private targets.
            return !mayConnectTo(source) && localReachOf(source) == localReachOf(target);
        });
    };
    const auto mayGoTo = [&](const QHostAddress& target) {
        // Stands before mayConnectTo, so no redirect leads to a link-local address, whatever the
        // policy allows or the source is.
        if (localReachOf(target) == LocalReach::linkLocal)
            return false;
        if (mayConnectTo(target))
            return true;
        return !fromAllowed && sharesLocalReachWithFrom(target);
    };
    return !to.isEmpty() && std::all_of(to.begin(), to.end(), mayGoTo);
}

WebAddressPolicy WebAddressPolicy::publicOnly()
{
    return WebAddressPolicy{&lookUpWithTheSystem, &isPublicAddress};
}

} // namespace duzudevi
