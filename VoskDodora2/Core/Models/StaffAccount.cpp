/*
 * Matches an account's email against the configured staff domain.
 */
#include "Core/Models/StaffAccount.h"

#include "Core/Backend/BackendConfiguration.h"

namespace vosk::StaffAccount {

bool isStaff(const std::optional<VoskAccount>& account)
{
    const QString domain = backendConfiguration().staffEmailDomain.trimmed().toLower();
    if (domain.isEmpty() || !account || !account->email)
        return false;
    return account->email->toLower().endsWith(QLatin1Char('@') + domain);
}

} // namespace vosk::StaffAccount
