#pragma once

#include "ProviderTransport/ProviderNetworkError.h"
#include "ProviderTransport/ProviderRequest.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "ProviderTransport/ProviderTaskMetrics.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace duzudevi {

class AIProviderSessionMetricsDelegate;

// One HTTP request of a loop's session over Qt Network, reporting to the
// session's delegate as it goes: the response, each chunk of the body, the
// end (with the transport's failure, if any) and the timing metrics.
//
// It enforces the session's time-outs and body cap itself and keeps why it
// ended a reply early, since Qt reports every abort alike. Redirects stay
// within the request's origin; TLS errors are never ignored. It lives on the
// thread of its session and is used only there.
class ProviderDataTask : public QObject {
    Q_OBJECT

public:
    ProviderDataTask(int taskIdentifier, ProviderRequest request, QNetworkAccessManager& network,
                     const ProviderSessionConfiguration& configuration, AIProviderSessionMetricsDelegate& delegate,
                     QObject* parent = nullptr);
    ~ProviderDataTask() override;

    int taskIdentifier() const { return m_taskIdentifier; }
    const ProviderRequest& originalRequest() const { return m_request; }
    const std::optional<QString>& taskDescription() const { return m_taskDescription; }
    void setTaskDescription(const QString& description) { m_taskDescription = description; }

    void resume();
    // Ends the request; the delegate hears of it as a cancelled request.
    void cancel();

private:
    void connectReply();
    void deliverResponseOnce();
    void receiveBytes();
    void finish();
    void abortWith(ProviderNetworkError::AbortReason reason);
    std::optional<ProviderNetworkError> transportFailure() const;
    ProviderTaskMetrics collectedMetrics() const;
    void restartIdleTimer();

    int m_taskIdentifier;
    ProviderRequest m_request;
    QNetworkAccessManager& m_network;
    ProviderSessionConfiguration m_configuration;
    AIProviderSessionMetricsDelegate& m_delegate;
    std::optional<QString> m_taskDescription;

    QPointer<QNetworkReply> m_reply;
    QTimer m_idleTimer;
    QTimer m_resourceTimer;
    ProviderNetworkError::AbortReason m_abortReason = ProviderNetworkError::AbortReason::none;
    std::optional<int> m_firstCertificateError;
    qint64 m_bodyBytes = 0;
    bool m_deliveredResponse = false;
    bool m_completed = false;

    ProviderTaskMetrics::Transaction m_transaction;
    int m_redirectCount = 0;
};

} // namespace duzudevi
