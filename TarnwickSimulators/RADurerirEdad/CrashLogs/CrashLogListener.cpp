#include "RADurerirEdad/CrashLogs/CrashLogListener.h"

namespace radureriredad {

std::shared_ptr<CrashLogListener> CrashLogListener::listen(CrashLogPredicate predicate)
{
    const std::shared_ptr<CrashLogListener> listener(new CrashLogListener());
    std::weak_ptr<CrashLogListener> weak = listener;
    std::scoped_lock lock(listener->m_mutex);
    listener->m_observer = CrashLogAnnouncements::observe([predicate, weak](const CrashLogInfo& info) {
        if (!predicate.matches(info))
            return;
        if (const std::shared_ptr<CrashLogListener> alive = weak.lock())
            alive->fire(info);
    });
    return listener;
}

CrashLogListener::~CrashLogListener()
{
    if (const std::optional<CrashLogAnnouncements::Token> token = takeToken())
        CrashLogAnnouncements::unobserve(*token);
}

std::optional<CrashLogAnnouncements::Token> CrashLogListener::takeToken()
{
    std::scoped_lock lock(m_mutex);
    return std::exchange(m_observer, std::nullopt);
}

void CrashLogListener::fire(const CrashLogInfo& info)
{
    if (const std::optional<CrashLogAnnouncements::Token> token = takeToken())
        CrashLogAnnouncements::unobserve(*token);
    m_appeared.happen(info);
}

void CrashLogListener::cancel()
{
    if (const std::optional<CrashLogAnnouncements::Token> token = takeToken())
        CrashLogAnnouncements::unobserve(*token);
    m_appeared.fail(std::make_exception_ptr(duzudevi::CancelledError()));
}

duzudevi::CancellationRegistration CrashLogListener::cancelWhenCancelled(const duzudevi::CancellationToken& cancellation)
{
    return duzudevi::CancellationRegistration(cancellation, [listener = shared_from_this()] { listener->cancel(); });
}

QCoro::Task<CrashLogInfo> CrashLogListener::next(duzudevi::CancellationToken cancellation)
{
    const duzudevi::CancellationRegistration registration = cancelWhenCancelled(cancellation);
    const AsyncEvent<CrashLogInfo> appeared = m_appeared;
    co_return co_await appeared.waitIgnoringCancellation();
}

} // namespace radureriredad
