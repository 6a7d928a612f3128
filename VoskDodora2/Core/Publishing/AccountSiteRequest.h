#pragma once

#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What every account-site request shares: pinned to one account, no query,
// no extra headers, 60 seconds.
namespace vosk::AccountSites {

// The given account, else the signed-in one's id. Throws
// VoskAPIError::signedOut when neither is there.
QString pinnedAccount(const std::optional<QString>& accountID);

VoskAPI::Request siteRequest(const QByteArray& method, const QString& path, const QString& accountID,
                             std::optional<duzudevi::Json> body = std::nullopt);

// The backend answered that the thing is not there.
bool isNotFound(const VoskAPIError& error);

} // namespace vosk::AccountSites
