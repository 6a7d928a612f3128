#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QTcpSocket;

namespace duzudevi {

// Receives the one browser redirect of an OAuth sign-in: a minimal HTTP/1.1
// server on this machine's loopback interface (127.0.0.1 and ::1, never any
// other address) that answers a GET for its path carrying the expected state
// with a short page and hands the full request URL, query included, to
// whoever waits. Any page can send a browser to a loopback address, so a GET
// for the path with another state (or none) gets 400 and the wait goes on;
// any other request gets 404. A server serves one sign-in attempt; its owner
// stops it.
//
// Every connection has connectionTimeout to send its request and take the
// answer, and at most maximumPendingConnections wait for their requests at a
// time (a new one closes the oldest), so idle connections cannot wear it out.
//
// Use it from the thread that made it; a cancellation token given to
// waitForCallback may be cancelled from any thread.
class LoopbackCallbackServer : public QObject {
    Q_OBJECT

public:
    class ServerError : public UserFacingError {
    public:
        // The port is taken (or none of a list was free).
        static ServerError noFreePort(const QString& systemDescription = {});
        // A listener that could not be made for another reason.
        static ServerError listenFailed(const QString& systemDescription);

        bool isNoFreePort() const;
        // The network layer's own words, for the log; may be empty.
        const QString& systemDescription() const { return m_systemDescription; }

    private:
        ServerError(const QString& message, const QString& code, const QString& systemDescription);

        QString m_systemDescription;
    };

    static const QString defaultSuccessPage;
    static constexpr std::chrono::milliseconds defaultConnectionTimeout{10'000};
    static constexpr int maximumPendingConnections = 32;

    // Listens on the first port of the list that is free (0: any free port).
    // Throws ServerError::noFreePort when none is, after one warning per port.
    static std::unique_ptr<LoopbackCallbackServer> start(const QList<quint16>& ports, const QString& path,
                                                         const QString& successPage);

    LoopbackCallbackServer(quint16 port, const QString& path, const QString& successPage);
    // Ends every pending wait with CancelledError.
    ~LoopbackCallbackServer() override;

    // Opens the listeners on port(); throws ServerError.
    void listen();

    // The port asked for; once listening, the port really listened on.
    quint16 port() const { return m_port; }

    // The state a redirect must carry to count; until it is set, none counts.
    void expectState(const QString& state) { m_expectedState = state; }
    void setConnectionTimeout(std::chrono::milliseconds timeout) { m_connectionTimeout = timeout; }

    // The URL of the first matching request, or the stored error. Answers
    // at once when the outcome exists. Cancelling the token runs cancelWaiting().
    QCoro::Task<QUrl> waitForCallback(CancellationToken cancellation = {});

    // Ends every pending and later wait with CancelledError (unless a URL
    // arrived first), then stops.
    void cancelWaiting();

    // Stops listening. Neither sets an outcome nor ends waits.
    void stop();

private:
    using Outcome = std::variant<QUrl, std::exception_ptr>;
    // A connection still reading its request, and what it sent so far.
    using PendingRequest = std::pair<QTcpSocket*, QByteArray>;

    QTcpServer* makeListener(const QHostAddress& address, quint16 port, bool required);
    void acceptConnections(QTcpServer* listener);
    void closeOldestPendingConnection();
    void closeConnection(QTcpSocket* socket);
    std::vector<PendingRequest>::iterator pendingRequest(QTcpSocket* socket);
    void readFrom(QTcpSocket* socket, bool peerFinished);
    void handleRequest(QTcpSocket* socket, const QByteArray& request);
    std::optional<QUrl> callbackURL(const QByteArray& request) const;
    bool carriesExpectedState(const QUrl& callback) const;
    void answer(QTcpSocket* socket, const QByteArray& status, const QString& body);
    void deliver(const Outcome& outcome);
    void handleListenerFailure(const QString& description);
    void closeListeners();

    quint16 m_port;
    QString m_path;
    QString m_successPage;
    std::optional<QString> m_expectedState;
    std::chrono::milliseconds m_connectionTimeout = defaultConnectionTimeout;
    // Children of the server; none before listening and after stopping.
    QTcpServer* m_ipv4Listener = nullptr;
    QTcpServer* m_ipv6Listener = nullptr;
    std::vector<PendingRequest> m_pendingRequests; // oldest first
    std::optional<Outcome> m_outcome;
    std::vector<std::shared_ptr<FirstOutcome<QUrl>>> m_waiters;
    bool m_isStopped = false;
    int m_restartAttempts = 0;
    // Lets a cancellation on another thread reach the server while it lives.
    CrossThreadHandle<LoopbackCallbackServer> m_self;
};

} // namespace duzudevi
