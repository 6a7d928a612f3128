/*
 * Turns the keyring's change signals into an announcement when locked credentials become readable.
 * The constructor takes a first look and subscribes to the signal; each signal then saves held
 * tokens, looks again and compares the result with the previous look kept in m_wasLocked.
 */
#include "Core/Accounts/KeyringUnlockWatcher.h"

#include "Core/Accounts/OpenAIKeyEntry.h"
#include "Core/Accounts/SavedSignInLocks.h"
#include "Core/Backend/VoskAuth.h"

#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QDBusConnection>
#include <QThread>

namespace vosk {

namespace {

bool isAnyCredentialLocked()
{
    return OpenAIKeyEntry::isSavedKeyLocked() || duzudevi::ChatGPTAuth::isSignInLocked() || VoskAuth::isSessionLocked();
}

} // namespace

KeyringUnlockWatcher::KeyringUnlockWatcher(duzudevi::MCPTokenRefresher* integrationTokens, QObject* parent)
    : QObject(parent)
    , m_integrationTokens(integrationTokens)
    , m_wasLocked(isAnyCredentialLocked())
{
    Q_ASSERT(thread() == QThread::currentThread());
    QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                          QStringLiteral("org.freedesktop.Secret.Service"),
                                          QStringLiteral("CollectionChanged"), this, SLOT(collectionChanged()));
}

void KeyringUnlockWatcher::collectionChanged()
{
    Q_ASSERT(thread() == QThread::currentThread());
    // Each saves what it holds in memory once the keyring takes it.
    VoskAuth::isSessionUnsaved();
    duzudevi::ChatGPTAuth::hasUnsavedTokens();
    if (m_integrationTokens)
        m_integrationTokens->saveHeldTokens();
    const bool wasLocked = m_wasLocked;
    // The old value is copied before this line overwrites it, and only a change from locked to
    // open announces. If two credentials were locked and one opens, the look still says locked and
    // the announcement waits.
    m_wasLocked = isAnyCredentialLocked();
    if (wasLocked && !m_wasLocked)
        SavedSignInLocks::announceUnlocked();
}

} // namespace vosk
