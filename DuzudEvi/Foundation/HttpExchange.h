#pragma once

#include "Foundation/DeadlineTimer.h"
#include "Foundation/HttpError.h"
#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"
#include "Foundation/WebAddressPolicy.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace duzudevi {

// One request in flight, made by HttpClient: it enforces the request's
// first-byte, idle and total deadlines and its body cap, keeps redirects
// within the origin or follows them itself by the request's redirect rule,
// never ignores a TLS error, and says how it goes as it goes. It ends once,
// with finished(); nothing is said after that.
//
// When it follows its own redirect rule, it looks up the host of each hop
// by the address policy, connects to one of the addresses found (the next
// one when a connection cannot be opened), and takes a redirect only where
// the policy allows it from the host the redirect comes from.
//
// Qt sends a request once more by itself, a POST included, when a kept-alive
// connection closes before any byte of the answer arrived: a server may see
// such a request twice.
//
// It lives on its client's thread and is used only there. Receivers must
// not delete it inside one of its signals (deleteLater is fine).
class HttpExchange : public QObject {
    Q_OBJECT

public:
    // Sends at once, or once the host is looked up; the signals come from
    // the event loop.
    HttpExchange(HttpRequest request, QNetworkAccessManager& network, WebAddressPolicy addresses,
                 QObject* parent = nullptr);
    // Ends a request still running, without a word.
    ~HttpExchange() override;

    const HttpRequest& request() const { return m_request; }

    // Ends the request; finished() follows at once, with a cancelled failure.
    void cancel();
    // True takes a hold on the idle limit, false releases one (never below
    // none). Holds nest: the idle limit is suspended while any is taken, and
    // each call counts as progress, so the silence counts from the last call.
    // The first-byte limit runs on regardless.
    void holdIdleDeadline(bool hold);
    int idleHolds() const { return m_idleHolds; }

    bool isFinished() const { return m_finished; }
    // The answer's status and headers, once they came (its body never).
    const std::optional<HttpResponse>& response() const { return m_response; }
    // Why no complete answer came; none once one did. Set when finished.
    const std::optional<HttpError>& failure() const { return m_failure; }
    int redirectCount() const { return m_redirectCount; }
    bool usedHttp2() const;

signals:
    // A new connection is being opened; none when one is reused.
    void connectionStarted();
    // The TLS handshake of a new connection succeeded.
    void connectionEncrypted();
    void requestSent();
    // Headers of an answer arrived, a redirect's included.
    void headersArrived();
    // The final answer's status and headers, once, before any of its body.
    void responseReceived(const duzudevi::HttpResponse& response);
    // Body bytes as they arrive, never past the request's cap.
    void bodyReceived(const QByteArray& chunk);
    void finished();

private:
    bool checksAddresses() const { return m_request.redirectRule.has_value(); }
    void sendCurrentRequest();
    bool sendToNextAddress();
    void dropReply();
    void connectReply();
    void restartIdleDeadline();
    bool followRedirect();
    void startLookUp(HttpRequest hop);
    QCoro::Task<> lookUpHop(HttpRequest hop);
    void takeHop(HttpRequest hop, const QList<QHostAddress>& addresses);
    void refuseRedirect(bool redirectEnded);
    void failLookup(const HttpError& failure);
    void deliverResponseOnce();
    void receiveBody();
    void finish();
    void abortWith(HttpError::Kind reason);
    std::optional<HttpError> failureOfReply() const;
    void logFailure() const;

    HttpRequest m_request;
    // The request of the current hop, when the exchange follows redirects
    // itself; its url names the host, whatever address it went to.
    HttpRequest m_hopRequest;
    QNetworkAccessManager* m_network = nullptr;
    WebAddressPolicy m_addresses;
    // What the current hop's host was looked up to, and the one in use.
    QList<QHostAddress> m_hopAddresses;
    qsizetype m_addressIndex = 0;
    // A redirect's target is being looked up: its answer waits meanwhile,
    // to become the response if the redirect is refused.
    bool m_redirectPending = false;
    bool m_pendingReplyEnded = false;
    std::optional<HttpError> m_lookupFailure;
    QPointer<QNetworkReply> m_reply;
    DeadlineTimer m_idleDeadline;
    DeadlineTimer m_totalDeadline;
    DeadlineTimer m_firstByteDeadline;
    int m_idleHolds = 0;
    std::optional<HttpError::Kind> m_abortReason;
    std::optional<int> m_firstCertificateError;
    std::optional<HttpResponse> m_response;
    std::optional<HttpError> m_failure;
    qint64 m_bodyBytes = 0;
    int m_redirectCount = 0;
    bool m_finished = false;
};

} // namespace duzudevi
