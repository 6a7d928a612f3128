#pragma once

#include "Core/Accounts/AccountsSheetState.h"

#include <QString>

#include <optional>

// The accounts sheet's way to the OpenAI API key, which lives only in the
// keyring. The key is never logged, and never handed back whole: callers
// get its masked form.
namespace vosk::OpenAIKeyEntry {

// Stores the typed key (trimmed) when it is plausible for API-key mode.
// Refused keys never reach the keyring; when the keyring fails nothing is
// stored and no other place keeps it.
APIKeyNotice save(const QString& typed);
APIKeyNotice remove();
// The stored key masked; none while no key is stored.
std::optional<QString> maskedKey();
// API-key mode was chosen, so a key was saved, and the keyring will not hand
// it back (locked, or it refused): the person can unlock it and try again.
bool isSavedKeyUnreadable();

} // namespace vosk::OpenAIKeyEntry
