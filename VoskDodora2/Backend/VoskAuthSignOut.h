#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace vosk::VoskAuth {

// Ends the session at once: "sign_out" is reported (for the account that
// leaves) and the analytics identity reset on the main thread, the session
// cleared, and the refresh token revoked in the background. Without a
// refresh token it only clears the session. Any thread.
void signOut();
// The same, but only while the stored session is still the one of that
// generation (a refused refresh ends only the session it renewed). Returns
// whether it signed out.
bool signOutSession(quint64 sessionGeneration);

// Revokes a refresh token on the backend.
QCoro::Task<> revoke(QString refreshToken);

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
