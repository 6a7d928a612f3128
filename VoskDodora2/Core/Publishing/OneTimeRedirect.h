#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

namespace vosk {

// A link that carries a secret (a signed preview's one-time token) must
// not be handed to another program: the system's link opener and the
// browser it starts hold it on their command lines, which every user of
// this computer can read. They get this address instead: a one-time
// address of the app's own on loopback, with a random path, that answers
// the first request from a program of this user with a redirect to the
// link, and then closes. Requests from other users' programs, or for other
// paths, are answered 404. Unused, it closes after its life. GUI thread.
class OneTimeRedirect final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultLife{120};

    // Listening already; none when no loopback port could be had. It
    // deletes itself once used or expired.
    static OneTimeRedirect* start(QUrl target, std::chrono::milliseconds life = defaultLife);

    // What the other program is given: http://127.0.0.1:<port>/<random>.
    QUrl address() const;

private:
    explicit OneTimeRedirect(QUrl target);
    void answer(QTcpSocket* connection);
    void end();

    QUrl m_target;
    QByteArray m_path;
    QTcpServer m_server;
    QTimer m_life;
    bool m_used = false;
};

} // namespace vosk
