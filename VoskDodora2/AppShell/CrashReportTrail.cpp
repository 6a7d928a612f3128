/*
 * Keeps a bounded list of breadcrumbs and one user behind a mutex; breadcrumbs are masked on the
 * way in, and readers get copies.
 */
#include "AppShell/CrashReportTrail.h"

#include "AppShell/LogFieldMasking.h"

namespace vosk {

void CrashReportTrail::add(Breadcrumb breadcrumb)
{
    breadcrumb.message = LogFieldMasking::maskedText(breadcrumb.message);
    breadcrumb.data = LogFieldMasking::masked(breadcrumb.data);
    std::scoped_lock lock(m_mutex);
    m_breadcrumbs.append(std::move(breadcrumb));
    // Each call appends one entry, so removing one is enough: the 101st pushes out the first.
    if (m_breadcrumbs.size() > breadcrumbLimit)
        m_breadcrumbs.removeFirst();
}

void CrashReportTrail::setUser(std::optional<User> user)
{
    std::scoped_lock lock(m_mutex);
    m_user = std::move(user);
}

QList<CrashReportTrail::Breadcrumb> CrashReportTrail::breadcrumbs() const
{
    std::scoped_lock lock(m_mutex);
    return m_breadcrumbs;
}

std::optional<CrashReportTrail::User> CrashReportTrail::user() const
{
    std::scoped_lock lock(m_mutex);
    return m_user;
}

} // namespace vosk
