#pragma once

#include <QObject>
#include <QPointer>

namespace duzudevi {
class MCPTokenRefresher;
}

// Hears the Secret Service announce a change of one of its collections (a
// keyring manager's Unlock or Lock, another program's prompt) on the
// session bus. Then the tokens a refresh renewed while the keyring was
// locked are saved (the Tarnwick session, ChatGPT's, and the integrations'
// that the given refresher holds), and once every credential the keyring
// kept locked reads, each is announced, so the screens read them again and
// the window goes on. Lives on the main thread.
namespace vosk {

class KeyringUnlockWatcher : public QObject {
    Q_OBJECT

public:
    // The refresher may be none (no integrations) and may go first.
    explicit KeyringUnlockWatcher(duzudevi::MCPTokenRefresher* integrationTokens, QObject* parent = nullptr);

private slots:
    void collectionChanged();

private:
    QPointer<duzudevi::MCPTokenRefresher> m_integrationTokens;
    // Whether the keyring kept a saved credential locked at the last look.
    bool m_wasLocked = false;
};

} // namespace vosk
