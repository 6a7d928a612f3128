/*
 * Routes the events of a session's data tasks to the streaming handler registered under each
 * task's identifier, and writes one log event with connection timings. A handler is registered
 * first, then receives the response and data, and is taken out of the table on completion. Events
 * for an identifier without a handler are dropped. Metrics do not go through the table: they are
 * logged with the trace, provider and model given at construction.
 */
#include "ProviderTransport/AIProviderSessionMetricsDelegate.h"

#include "ProviderTransport/ProviderDataTask.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"

namespace duzudevi {

AIProviderSessionMetricsDelegate::AIProviderSessionMetricsDelegate(QString traceID, AIProvider provider, QString model)
    : m_traceID(std::move(traceID))
    , m_provider(provider)
    , m_model(std::move(model))
{
}

void AIProviderSessionMetricsDelegate::registerHandler(int taskIdentifier,
                                                       std::shared_ptr<ProviderStreamingRequestHandler> handler)
{
    // Registering an identifier again replaces its earlier handler.
    m_handlers[taskIdentifier] = std::move(handler);
}

std::shared_ptr<ProviderStreamingRequestHandler> AIProviderSessionMetricsDelegate::handlerFor(int taskIdentifier) const
{
    const auto found = m_handlers.find(taskIdentifier);
    return found == m_handlers.end() ? nullptr : found->second;
}

void AIProviderSessionMetricsDelegate::didReceiveResponse(const ProviderDataTask& task,
                                                          const ProviderHttpResponse& response)
{
    // The local shared pointer keeps the handler alive for the whole call, even if its table entry
    // is removed meanwhile.
    if (const auto handler = handlerFor(task.taskIdentifier()))
        handler->didReceiveResponse(response);
}

void AIProviderSessionMetricsDelegate::didReceiveData(const ProviderDataTask& task, QByteArrayView data)
{
    if (const auto handler = handlerFor(task.taskIdentifier()))
        handler->didReceiveData(data);
}

void AIProviderSessionMetricsDelegate::didComplete(const ProviderDataTask& task, std::optional<ProviderNetworkError> error)
{
    const auto found = m_handlers.find(task.taskIdentifier());
    if (found == m_handlers.end())
        return;
    // The pointer is moved out before the entry is erased, as the table may hold the last
    // reference. A second completion for the same task finds no entry and does nothing.
    const std::shared_ptr<ProviderStreamingRequestHandler> handler = std::move(found->second);
    m_handlers.erase(found);
    handler->didComplete(std::move(error));
}

void AIProviderSessionMetricsDelegate::didFinishCollectingMetrics(const ProviderDataTask& task,
                                                                  const ProviderTaskMetrics& metrics)
{
    // No handler is looked up, so metrics are logged whether they arrive before or after
    // completion.
    logConnectionMetrics(logFields(task), metrics);
}

LogFields AIProviderSessionMetricsDelegate::logFields(const ProviderDataTask& task) const
{
    return {{QStringLiteral("trace_id"), m_traceID},
            {QStringLiteral("provider"), enumToString(m_provider)},
            {QStringLiteral("model"), m_model},
            {QStringLiteral("task_id"), task.taskIdentifier()},
            {QStringLiteral("task_description"), task.taskDescription().value_or(QStringLiteral("missing"))},
            {QStringLiteral("url"), HttpAddress::forLog(task.originalRequest().url)}};
}

void AIProviderSessionMetricsDelegate::logConnectionMetrics(const LogFields& taskFields, const ProviderTaskMetrics& metrics)
{
    if (metrics.transactionMetrics.empty())
        return;
    // With several transactions only the last one is timed, so the durations do not add up the
    // whole task.
    const ProviderTaskMetrics::Transaction& transaction = metrics.transactionMetrics.back();
    LogFields fields = taskFields;
    fields.insert(QStringLiteral("redirect_count"), metrics.redirectCount);
    fields.insert(QStringLiteral("connection_reused"), transaction.isReusedConnection);
    fields.insert(QStringLiteral("proxy_connection"), transaction.isProxyConnection);
    fields.insert(QStringLiteral("network_protocol"), transaction.networkProtocolName.value_or(QStringLiteral("unknown")));
    fields.insert(QStringLiteral("resource_fetch_type"), transaction.resourceFetchType);
    // A phase with a missing start or end is logged as -1, which keeps it apart from one that took
    // under a millisecond and shows 0.
    fields.insert(QStringLiteral("dns_ms"), milliseconds(transaction.domainLookupStart, transaction.domainLookupEnd));
    fields.insert(QStringLiteral("connect_ms"), milliseconds(transaction.connectStart, transaction.connectEnd));
    fields.insert(QStringLiteral("tls_ms"), milliseconds(transaction.secureConnectionStart, transaction.secureConnectionEnd));
    fields.insert(QStringLiteral("request_upload_ms"), milliseconds(transaction.requestStart, transaction.requestEnd));
    // This wait runs from the end of the upload to the start of the response: a request ending at
    // 120 ms and a response starting at 450 ms give 330.
    fields.insert(QStringLiteral("ttfb_ms"), milliseconds(transaction.requestEnd, transaction.responseStart));
    fields.insert(QStringLiteral("response_download_ms"), milliseconds(transaction.responseStart, transaction.responseEnd));
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("AI provider connection metrics"), fields);
}

qint64 AIProviderSessionMetricsDelegate::milliseconds(ProviderTaskMetrics::Moment from, ProviderTaskMetrics::Moment to)
{
    if (!from || !to)
        return -1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(*to - *from);
    // The cast cuts fractions, so 1.9 ms gives 1. An end before its start gives 0, which leaves -1
    // to mean a missing moment only.
    return std::max<qint64>(elapsed.count(), 0);
}

} // namespace duzudevi
