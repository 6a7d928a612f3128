/*
 * Gives the account-site calls one way to choose an account, shape a request and recognise a 404.
 */
#include "Core/Publishing/AccountSiteRequest.h"

#include "Core/Backend/VoskAuth.h"

namespace vosk::AccountSites {

QString pinnedAccount(const std::optional<QString>& accountID)
{
    // A given id is used as it is, even when empty, and the signed-in account is then not
    // consulted.
    if (accountID)
        return *accountID;
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        throw VoskAPIError::signedOut();
    return account->id;
}

VoskAPI::Request siteRequest(const QByteArray& method, const QString& path, const QString& accountID,
                             std::optional<duzudevi::Json> body)
{
    VoskAPI::Request request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    request.timeoutSeconds = 60;
    request.expectedAccountID = accountID;
    return request;
}

bool isNotFound(const VoskAPIError& error)
{
    // The kind is tested too, so the status counts just for an error that stands for an HTTP
    // answer.
    return error.kind() == VoskAPIError::Kind::http && error.status() == 404;
}

} // namespace vosk::AccountSites
