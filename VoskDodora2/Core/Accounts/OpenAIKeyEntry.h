#pragma once

#include "Core/Accounts/AccountsSheetState.h"

#include <QCoroTask>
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
// A key is saved, in any mode, and the keyring stays locked: it cannot be
// shown, only unlocked.
bool isSavedKeyLocked();
// Asks the keyring to unlock the saved key, which shows the keyring's own
// prompt once; the wait for the person's answer runs off the main thread.
// True when the key reads afterwards.
QCoro::Task<bool> unlock();

} // namespace vosk::OpenAIKeyEntry
