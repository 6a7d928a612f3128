/*
 * Records log events and breadcrumbs in two lists under one mutex, so code on other threads can
 * log while a test reads. Readers get copies, which later logging does not change. The scoped
 * helper makes a fresh logger the library's shared one for as long as it lives.
 */
#include "CapturingLogger.h"

#include "Configuration/Vidiv.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport {

namespace {

const char* capturedLevelName(duzudevi::VidivLogLevel level)
{
    switch (level) {
    case duzudevi::VidivLogLevel::info:
        return "info";
    case duzudevi::VidivLogLevel::warning:
        return "warning";
    case duzudevi::VidivLogLevel::error:
        return "error";
    }
    // Reached for a value outside the enumeration; the switch has no default, so compilers can
    // warn about an unhandled level.
    return "unknown";
}

} // namespace

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CapturedEvent.
void PrintTo(const CapturedEvent& event, std::ostream* out)
{
    *out << capturedLevelName(event.level) << " \"" << event.message.toStdString() << "\" "
         << QJsonDocument(QJsonObject::fromVariantMap(event.fields)).toJson(QJsonDocument::Compact).toStdString();
}

void CapturingLogger::log(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields)
{
    std::scoped_lock lock(m_mutex);
    m_events.append({level, message, fields});
}

void CapturingLogger::breadcrumb(const QString& message, const QString& category, duzudevi::VidivLogLevel level,
                                 const std::optional<duzudevi::LogFields>& fields)
{
    std::scoped_lock lock(m_mutex);
    m_breadcrumbs.append({message, category, level, fields});
}

QList<CapturedEvent> CapturingLogger::events() const
{
    std::scoped_lock lock(m_mutex);
    return m_events;
}

QList<CapturedEvent> CapturingLogger::eventsWithAction(const QString& action) const
{
    // Reads m_events directly: calling events() here would lock the same non-recursive mutex
    // twice. An event without an action reads as empty text, so an empty action matches it.
    std::scoped_lock lock(m_mutex);
    QList<CapturedEvent> matching;
    for (const CapturedEvent& event : m_events) {
        if (event.field(QStringLiteral("action")) == action)
            matching.append(event);
    }
    return matching;
}

QList<CapturedBreadcrumb> CapturingLogger::breadcrumbs() const
{
    std::scoped_lock lock(m_mutex);
    return m_breadcrumbs;
}

void CapturingLogger::clear()
{
    std::scoped_lock lock(m_mutex);
    m_events.clear();
    m_breadcrumbs.clear();
}

ScopedCapturingLogger::ScopedCapturingLogger()
    : m_logger(std::make_shared<CapturingLogger>())
{
    duzudevi::Vidiv::setLogger(m_logger);
}

// Sets no logger rather than the previous one, so these scopes must not be nested: the inner one's
// end would also stop the outer one's capture.
ScopedCapturingLogger::~ScopedCapturingLogger()
{
    duzudevi::Vidiv::setLogger(nullptr);
}

} // namespace testsupport
