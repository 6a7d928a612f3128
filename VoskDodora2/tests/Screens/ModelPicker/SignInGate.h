#pragma once

#include <QObject>

namespace vosk::testing {

// Holds a faked sign-in until the test opens it.
class SignInGate final : public QObject {
    Q_OBJECT

public:
    void open() { emit opened(); }

signals:
    void opened();
};

} // namespace vosk::testing
