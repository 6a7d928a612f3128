#pragma once

#include <QObject>

// Hears the Secret Service announce a change of one of its collections (a
// keyring manager's Unlock or Lock, another program's prompt) on the
// session bus. Then the tokens a refresh renewed while the keyring was
// locked are saved, and once every credential the keyring kept locked
// reads, each is announced, so the screens read them again and the window
// goes on. Lives on the main thread.
namespace vosk {

class KeyringUnlockWatcher : public QObject {
    Q_OBJECT

public:
    explicit KeyringUnlockWatcher(QObject* parent = nullptr);

private slots:
    void collectionChanged();

private:
    // Whether the keyring kept a saved credential locked at the last look.
    bool m_wasLocked = false;
};

} // namespace vosk
