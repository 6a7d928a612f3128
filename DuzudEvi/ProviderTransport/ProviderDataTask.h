#pragma once

#include "ProviderTransport/ProviderRequest.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "ProviderTransport/ProviderTaskMetrics.h"
#include "Foundation/HttpExchange.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace duzudevi {

class AIProviderSessionMetricsDelegate;
class HttpClient;

// One HTTP request of a loop's session, sent through the session's
// HttpClient under the session's time-outs and body cap, reporting to the
// session's delegate as it goes: the response, each chunk of the body, the
// end (with the transport's failure, if any) and the timing metrics. It
// lives on the thread of its session and is used only there.
class ProviderDataTask : public QObject {
    Q_OBJECT

public:
    ProviderDataTask(int taskIdentifier, ProviderRequest request, HttpClient& client,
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
    void followExchange();
    void finish();
    ProviderTaskMetrics collectedMetrics() const;

    int m_taskIdentifier;
    ProviderRequest m_request;
    HttpClient& m_client;
    ProviderSessionConfiguration m_configuration;
    AIProviderSessionMetricsDelegate& m_delegate;
    std::optional<QString> m_taskDescription;

    QPointer<HttpExchange> m_exchange;
    bool m_completed = false;
    ProviderTaskMetrics::Transaction m_transaction;
};

} // namespace duzudevi
