#pragma once

#include "ProviderTransport/AIProviderSessionMetricsDelegate.h"
#include "ProviderTransport/ProviderRequest.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"
#include "Foundation/HttpClient.h"

#include <QObject>

namespace duzudevi {

class ProviderDataTask;

// A loop's own connection to its model provider: one HTTP client (one
// connection pool), the loop's time-outs and body cap, and the delegate that
// hears every task. It and its tasks live on the thread that made it.
class ProviderURLSession : public QObject {
    Q_OBJECT

public:
    ProviderURLSession(ProviderSessionConfiguration configuration, AIProviderSessionMetricsDelegate delegate,
                       QObject* parent = nullptr);
    ~ProviderURLSession() override;

    // A task not yet started; it belongs to the session and is released once
    // it has completed.
    ProviderDataTask* dataTask(ProviderRequest request);

    AIProviderSessionMetricsDelegate& delegate() { return m_delegate; }
    const ProviderSessionConfiguration& configuration() const { return m_configuration; }

private:
    ProviderSessionConfiguration m_configuration;
    AIProviderSessionMetricsDelegate m_delegate;
    HttpClient m_client;
    int m_nextTaskIdentifier = 1;
};

} // namespace duzudevi
