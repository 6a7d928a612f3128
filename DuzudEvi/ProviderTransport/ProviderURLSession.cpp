/*
 * Hands out tasks that share the session's one client, configuration and delegate, numbered from 1
 * in the order they are made.
 */
#include "ProviderTransport/ProviderURLSession.h"

#include "ProviderTransport/ProviderDataTask.h"

namespace duzudevi {

ProviderURLSession::ProviderURLSession(ProviderSessionConfiguration configuration,
                                       AIProviderSessionMetricsDelegate delegate, QObject* parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_delegate(std::move(delegate))
{
}

// QObject's own destructor would delete the child tasks only after m_client and the other members
// are gone, so they are deleted here first.
ProviderURLSession::~ProviderURLSession()
{
    // Tasks end their exchanges while the client still exists.
    qDeleteAll(findChildren<ProviderDataTask*>(QString(), Qt::FindDirectChildrenOnly));
}

ProviderDataTask* ProviderURLSession::dataTask(ProviderRequest request)
{
    return new ProviderDataTask(m_nextTaskIdentifier++, std::move(request), m_client, m_configuration, m_delegate, this);
}

} // namespace duzudevi
