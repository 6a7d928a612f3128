/*
 * Looks a host name up through the system and judges the addresses it yields. publicOnly pairs
 * that lookup with the private address test of VidivToolManager, and allowsEach applies the
 * policy's own test to a whole list.
 */
#include "VidivToolManager/WebAddressPolicy.h"

#include "Foundation/FirstOutcome.h"
#include "Foundation/HttpError.h"
#include "VidivToolManager/VidivToolManager.h"

#include <QCoroFuture>
#include <QHostInfo>

#include <algorithm>
#include <memory>

namespace duzudevi {

namespace {

QCoro::Task<QList<QHostAddress>> lookUpWithTheSystem(QString host)
{
    auto outcome = std::make_shared<FirstOutcome<QHostInfo>>();
    // The answer is dropped when this lookup is abandoned with its frame.
    QObject context;
    QHostInfo::lookupHost(host, &context, [outcome](const QHostInfo& info) { outcome->settle(info); });
    const QHostInfo info = co_await outcome->future();
    if (info.error() == QHostInfo::HostNotFound)
        throw HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host %1 not found").arg(host));
    // Other lookup failures keep the same error code but carry the system's text.
    if (info.error() != QHostInfo::NoError)
        throw HttpError::transport(QNetworkReply::HostNotFoundError, info.errorString());
    co_return info.addresses();
}

bool isPublicAddress(const QHostAddress& address)
{
    return !VidivToolManager::isPrivateAddress(address);
}

} // namespace

// One refused address refuses the whole list, and so does an empty list, which all_of alone would
// pass.
bool WebAddressPolicy::allowsEach(const QList<QHostAddress>& addresses) const
{
    return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), mayConnectTo);
}

WebAddressPolicy WebAddressPolicy::publicOnly()
{
    return WebAddressPolicy{&lookUpWithTheSystem, &isPublicAddress};
}

} // namespace duzudevi
