#pragma once

#include <QObject>

namespace vosk {

// Announces that the user's protected data (the keyring holding the
// earlier app's sign-in) has become readable. A desktop session has it
// from the start; the announcement is for sessions that unlock later.
class ProtectedData : public QObject {
    Q_OBJECT

public:
    static ProtectedData& shared();

signals:
    void becameAvailable();
};

} // namespace vosk
