#pragma once

#include "Logging/VidivLogger.h"
#include "ProviderTransport/ProviderHttpResponse.h"
#include "ProviderTransport/ProviderNetworkError.h"
#include "ProviderTransport/ProviderStreamingRequestHandler.h"
#include "ProviderTransport/ProviderTaskMetrics.h"
#include "Providers/AIProvider.h"

#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace duzudevi {

class ProviderDataTask;

// Hears what each data task of a loop's session does and passes it to the
// task's streaming handler; logs the connection metrics of each request.
//
// It lives on the session's thread, as every data task and handler does, so
// the table of handlers needs no lock.
class AIProviderSessionMetricsDelegate {
public:
    AIProviderSessionMetricsDelegate(QString traceID, AIProvider provider, QString model);

    void registerHandler(int taskIdentifier, std::shared_ptr<ProviderStreamingRequestHandler> handler);
    bool hasHandler(int taskIdentifier) const { return m_handlers.count(taskIdentifier) > 0; }

    void didReceiveResponse(const ProviderDataTask& task, const ProviderHttpResponse& response);
    void didReceiveData(const ProviderDataTask& task, QByteArrayView data);
    // The handler leaves the table before it completes, so a retry started
    // from its completion registers afresh.
    void didComplete(const ProviderDataTask& task, std::optional<ProviderNetworkError> error);
    void didFinishCollectingMetrics(const ProviderDataTask& task, const ProviderTaskMetrics& metrics);

    // "trace_id", "provider", "model", "task_id", "task_description", "url".
    LogFields logFields(const ProviderDataTask& task) const;

    // One info event per request, "AI provider connection metrics", unless
    // the metrics hold no transaction.
    static void logConnectionMetrics(const LogFields& taskFields, const ProviderTaskMetrics& metrics);
    // -1 when either moment is missing; else whole milliseconds, never negative.
    static qint64 milliseconds(ProviderTaskMetrics::Moment from, ProviderTaskMetrics::Moment to);

private:
    std::shared_ptr<ProviderStreamingRequestHandler> handlerFor(int taskIdentifier) const;

    QString m_traceID;
    AIProvider m_provider;
    QString m_model;
    std::map<int, std::shared_ptr<ProviderStreamingRequestHandler>> m_handlers;
};

} // namespace duzudevi
