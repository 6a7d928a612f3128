#pragma once

#include "Core/WebProxy/ConnectionPools.h"
#include "Core/WebProxy/ConnectionRule.h"
#include "Core/WebProxy/HostLookup.h"
#include "Core/WebProxy/HttpHeadReader.h"
#include "Core/WebProxy/MessageBodyEnd.h"
#include "Core/WebProxy/ProxyFailureLog.h"
#include "Core/WebProxy/ProxyRefusal.h"
#include "Core/WebProxy/ProxyRequest.h"
#include "Core/WebProxy/ProxyShares.h"
#include "Core/WebProxy/WebProxyLimits.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace vosk {

class UpstreamDialer;

// One client connection to the proxy and the requests it carries, one after
// another: each request's head is read, its host looked up and judged, and
// a new connection goes to a judged address only (or the request goes on the
// server connection the last request to that host left open, if its address
// is among those judged now), then the request and its answer (or a tunnel's
// bytes both ways) are relayed until either side ends.
// Once a plain answer whose end its length or chunks tell has gone out
// whole, the client's connection waits for its next request (what came
// after the request's body is its start), unless its client, the answer or
// a tunnel ends it. It deletes itself once both sides are closed.
//
// Lives on the proxy thread.
class ProxiedConnection final : public QObject {
    Q_OBJECT

public:
    struct Context {
        std::shared_ptr<ConnectionRule> rule;
        std::shared_ptr<ProxyFailureLog> failures;
        std::shared_ptr<const ProxyShares> shares;
        WebProxyLimits limits;
        // The server's, which outlives its connections.
        ConnectionPools* pools = nullptr;
    };
    using Clock = std::chrono::steady_clock;

    ProxiedConnection(QTcpSocket* client, Context context, QObject* parent);
    ~ProxiedConnection() override;

    void start();
    // The address and port the connection goes to once judged, while it
    // connects and after.
    std::optional<std::pair<QHostAddress, quint16>> upstream() const;
    // Ends both sides at once.
    void close();
    // The rule now refuses where it goes: while it dials, its client gets
    // what a refused address gets; once its server answered, both sides end.
    void endAsRefused();
    // Whether it still holds a socket open.
    bool isOpen() const;
    // Whether it waits for its client's next request, none of which has come yet.
    bool isIdle() const;
    // Since when it has waited for its server: since its client last sent
    // (the request, or a tunnel's bytes); what its server sends meanwhile
    // (a begun answer, a tunnel's bytes) does not end the wait, so that a
    // server that trickles is told from one that answers by how much it
    // sent (deliveredSinceAwaiting). Nothing while it reads its request's
    // head (the next one's too), and in a tunnel no one has spoken in.
    std::optional<Clock::time_point> awaitingServerSince() const { return m_awaitingServerSince; }
    // The bytes its client was sent since that wait began.
    qint64 deliveredSinceAwaiting() const { return m_deliveredSinceAwaiting; }
    // The pool of the proxy's limits its request is of (its profile's
    // share's, answers or tunnels); of the last request while it waits for
    // the next; nothing before its first request's head came.
    std::optional<ConnectionPool> pool() const { return m_pool; }
    // The site of the host its request goes to; empty before a request's head.
    QString site() const;
    // Stops waiting: a plain request not yet answered gets a 504; a begun
    // answer and a tunnel are closed.
    void giveUpOnServer();

private:
    enum class Phase { readingHead, lookingUp, connecting, relaying, closing };

    void awaitRequestHead();
    void readRequestHead();
    void readHeadBytes();
    void clientSpoke();
    void serverAnswered();
    void take(ProxyRequest request, ProxyShares::ShareId share);
    void lookUp();
    void takeAnswer(const HostLookupAnswer& answer, quint64 pinEpoch);
    void judge(const ConnectionRule::Addresses& addresses);
    void dial();
    QTcpSocket* takeKeptUpstream();
    void adoptUpstream();
    void adopt(QTcpSocket* upstream, bool wasKept);
    void keepOrDropUpstream();
    void openTunnel();
    void sendPlainRequest();
    void readResponseHead();
    void stopReadingResponseHead();
    void passInterimAnswer(const HttpHead& head);
    void refuseEndlessInterimAnswers();
    void relayResponseBody(const HttpHead& head, int status);
    void relay(QTcpSocket* source, QTcpSocket* sink, MessageBodyEnd end, void (ProxiedConnection::*onEnded)(),
               void (ProxiedConnection::*onCutShort)());
    void requestSent();
    void endCutShortResponse();
    void endAfterResponse();
    void awaitNextRequest();
    void dropUpstream();
    void endTunnel();
    void refuse(const ProxyRefusal& refusal);
    void refuseUpstreamAnswer(const QString& engineError);
    void closeClientAfterWriting();
    void deleteWhenClosed();

    QPointer<QTcpSocket> m_client;
    Context m_context;
    Phase m_phase = Phase::readingHead;
    // The client's bytes not yet passed on: its head, then what came after it.
    QByteArray m_buffer;
    HttpHeadReader m_headReader;
    bool m_hasAnswered = false;
    std::optional<RequestHeadBudget::Share> m_headShare;
    std::optional<Clock::time_point> m_awaitingServerSince;
    qint64 m_deliveredSinceAwaiting = 0;
    std::optional<ConnectionPool> m_pool;
    QTimer m_headDeadline;
    std::optional<ProxyRequest> m_request;
    UpstreamDialer* m_dialer = nullptr;
    ConnectionRule::Addresses m_judgedAddresses;
    QPointer<QTcpSocket> m_upstream;
    // Whether the server's connection may carry a next request: its answer
    // ended where its framing said, and it said nothing of closing.
    bool m_keepsUpstream = false;
    // Whether the request went out on a kept connection, which its server
    // may have closed just as the request went out (then it is sent again
    // on a new one, as a browser sends it again).
    bool m_onKeptUpstream = false;
    // The server's connection kept while the client's waits for its next
    // request, and the host it serves.
    QPointer<QTcpSocket> m_keptUpstream;
    ProxyTarget m_keptTarget;
    QByteArray m_responseBuffer;
    HttpHeadReader m_responseHeadReader;
    // The server's bytes, and the client's room for the interim answers among them.
    QList<QMetaObject::Connection> m_responseHeadReading;
    bool m_requestSent = false;
    bool m_responseBegun = false;
    bool m_informationalSent = false;
    int m_interimAnswers = 0;
    bool m_keepsClient = false;
};

} // namespace vosk
