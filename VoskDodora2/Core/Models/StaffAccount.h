#pragma once

#include "Core/Identity/VoskAccount.h"

#include <optional>

namespace vosk::StaffAccount {

// Whether the account's address, lower-cased, ends with "@" and the build's
// staff domain. False without an account, an address or a domain.
bool isStaff(const std::optional<VoskAccount>& account);

} // namespace vosk::StaffAccount
