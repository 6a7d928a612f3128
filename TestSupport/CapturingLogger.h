#pragma once

#include "Logging/VidivLogger.h"

#include <QList>
#include <memory>
#include <mutex>
#include <ostream>

namespace testsupport {

struct CapturedEvent {
    duzudevi::VidivLogLevel level;
    QString message;
    duzudevi::LogFields fields;

    QString field(const QString& key) const { return fields.value(key).toString(); }
};

// An event in a failure message: its level, message and every field.
void PrintTo(const CapturedEvent& event, std::ostream* out);

struct CapturedBreadcrumb {
    QString message;
    QString category;
    duzudevi::VidivLogLevel level;
    std::optional<duzudevi::LogFields> fields;
};

// Keeps every event so tests can assert on what the code logged. Safe to
// call from any thread.
class CapturingLogger final : public duzudevi::VidivLogger {
public:
    void log(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields) override;
    void breadcrumb(const QString& message, const QString& category, duzudevi::VidivLogLevel level,
                    const std::optional<duzudevi::LogFields>& fields) override;

    QList<CapturedEvent> events() const;
    QList<CapturedEvent> eventsWithAction(const QString& action) const;
    QList<CapturedBreadcrumb> breadcrumbs() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<CapturedEvent> m_events;
    QList<CapturedBreadcrumb> m_breadcrumbs;
};

// Installs a capturing logger as the library's shared logger for one test
// and puts the silent one back afterwards.
class ScopedCapturingLogger {
public:
    ScopedCapturingLogger();
    ~ScopedCapturingLogger();

    CapturingLogger& operator*() const { return *m_logger; }
    CapturingLogger* operator->() const { return m_logger.get(); }

private:
    std::shared_ptr<CapturingLogger> m_logger;
};

} // namespace testsupport
