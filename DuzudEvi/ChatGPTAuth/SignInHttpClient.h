#pragma once

#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

namespace duzudevi::ChatGPTAuth {

// An HTTP answer of the sign-in service; status 0 when the answer was not HTTP.
struct HttpAnswer {
    int status = 0;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

enum class HttpMethod { get, post };

// Sends one request and waits for its answer, giving up after timeout. TLS
// errors are never ignored. Every HTTP status comes back as an answer; no
// answer at all (refused connection, TLS, a redirect the request's policy
// refuses, the time-out) throws TransportError, cancellation CancelledError.
QCoro::Task<HttpAnswer> sendHttpRequest(QNetworkRequest request, HttpMethod method, QByteArray body,
                                        std::chrono::milliseconds timeout, CancellationToken cancellation);

// Whether sign-in secrets may travel to this address: https, or plain http
// to this machine's loopback interface (fake servers in tests).
bool mayCarryCredentials(const QUrl& url);

// POSTs one request that carries sign-in secrets (codes, verifiers, tokens).
// Refuses an address that fails mayCarryCredentials with AuthError; follows
// redirects within the same origin only; never ignores TLS errors; gives up
// after the configured request time-out. Every HTTP status comes back as an
// answer; no answer at all throws TransportError, cancellation CancelledError.
QCoro::Task<HttpAnswer> postSignInRequest(QNetworkRequest request, QByteArray body,
                                          CancellationToken cancellation = {});

} // namespace duzudevi::ChatGPTAuth
