#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace vosk::VoskAuth {

// Owns the revocations that sign-out leaves running, on the main thread,
// and hears each end; a failure changes nothing (the session is gone).
class Revocations : public QObject {
    Q_OBJECT

public:
    static Revocations& shared();

    // Any thread.
    void start(const QString& refreshToken);
    int running() const { return m_running; }

signals:
    void revocationEnded(bool succeeded);

private:
    Revocations();
    QCoro::Task<> run(QString refreshToken);

    int m_running = 0;
};

} // namespace vosk::VoskAuth
