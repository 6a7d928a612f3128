#pragma once

#include "ProviderTransport/HttpResultClassifier.h"
#include "ProviderTransport/NetworkRetryTelemetryEvent.h"
#include "ProviderTransport/ProviderRequest.h"
#include "ProviderTransport/ProviderRequestContext.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "ProviderTransport/ProviderStreamingRequestHandler.h"
#include "ProviderTransport/ProviderTransferResult.h"
#include "Errors/VidivError.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {

class ProviderDataTask;
class ProviderURLSession;

// What a round's model request ended with: the body for the wire format's
// parser, or the request's error.
using ProviderReply = std::variant<QByteArray, VidivError>;

// Sends a loop's model requests over the loop's own session and follows the
// HTTP result rules: the same request again after a network error or a rate
// limit, a rebuilt one after a server error, a refused reasoning summary or a
// credential refresh, else a pause or a failure.
//
// It lives on the loop's thread. Cancelling the token is safe from any
// thread: the request in flight is aborted and any wait ends, on this
// object's own thread, and the round then ends without a reply.
class ProviderRequestSender : public QObject {
    Q_OBJECT

public:
    using StreamUpdate = ProviderStreamingRequestHandler::StreamUpdate;
    // The real wait for a nominal retry delay; tests shorten it.
    using RetryWait = std::function<std::chrono::milliseconds(std::chrono::seconds nominal)>;

    struct Callbacks {
        // The round's request built anew from the loop's current state; the
        // request last sent is repeated without it.
        std::function<ProviderRequest()> rebuildRequest;
        // Gets and installs fresh credentials (the rebuilt request carries
        // them); throws when it cannot. Without it a 401 fails the round.
        std::function<QCoro::Task<>()> refreshCredentials;
        // The live content of the answer, as the streaming handler sends it.
        StreamUpdate onStreamUpdate;
        std::function<void(qint64 round, const QString& text)> onThinkingUpdate;
        std::function<void(const NetworkRetryTelemetryEvent& event)> onNetworkRetryTelemetry;
    };

    ProviderRequestSender(ProviderRequestContext context, ProviderSessionConfiguration configuration,
                          CancellationToken cancellation, QObject* parent = nullptr);
    ~ProviderRequestSender() override;

    void setCallbacks(Callbacks callbacks);
    void setRetryWait(RetryWait wait) { m_retryWait = std::move(wait); }

    // Sends the request and repeats it as the result rules say, until the
    // round has a body or an error. Gives none once cancelled (whoever
    // cancelled reports the pause) or when the sender is gone.
    QCoro::Task<std::optional<ProviderReply>> sendRound(ProviderRequest request, qint64 round);

    // The retry budgets and the facts kept from earlier answers.
    ProviderRetryState& retryState() { return m_classifier.state(); }

private:
    using PendingTransfer = FirstOutcome<std::optional<ProviderTransferResult>>;

    // One HTTP exchange; none when cancelled.
    QCoro::Task<std::optional<ProviderTransferResult>> transfer(ProviderRequest request, qint64 round);
    // Keys and tokens travel only over https, or to this machine's loopback.
    bool mayCarryCredentials(const ProviderRequest& request) const;
    void announceRequest(const ProviderRequest& request, qint64 round) const;
    // Waits out a retry delay; false once cancelled or gone.
    QCoro::Task<bool> waitBeforeRetry(std::chrono::seconds delay);
    ProviderRequest rebuilt(const ProviderRequest& previous) const;
    bool isCancelled() const { return m_cancellation.isCancelled(); }

    ProviderRequestContext m_context;
    CancellationToken m_cancellation;
    HttpResultClassifier m_classifier;
    ProviderURLSession* m_session;
    Callbacks m_callbacks;
    RetryWait m_retryWait;
    QPointer<ProviderDataTask> m_currentDataTask;
    std::shared_ptr<PendingTransfer> m_pendingTransfer;
};

} // namespace duzudevi
