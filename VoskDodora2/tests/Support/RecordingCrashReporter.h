/*
 * Records the breadcrumbs and the current user that analytics passes to a crash reporter, and
 * installs that recorder through a scoped guard. Breadcrumbs accumulate in call order, while the
 * user is a single value that later calls replace or clear. Both sit behind one mutex, and the
 * getters return copies that later calls don't change.
 */
#pragma once

#include "Core/Analytics/CrashReporter.h"
#include "Core/Analytics/ProductAnalyticsManager.h"

#include <QList>

#include <memory>
#include <mutex>

namespace vosk::testing {

// Keeps what analytics tells the crash reporter, for tests.
class RecordingCrashReporter : public CrashReporter {
public:
    void addBreadcrumb(duzudevi::VidivLogLevel level, const QString& category, const QString& message,
                       const QVariantMap& data) override
    {
        std::scoped_lock lock(m_mutex);
        m_breadcrumbs.append({level, category, message, data});
    }
    void setUser(const QString& id, const std::optional<QString>& email, const std::optional<QString>& name) override
    {
        std::scoped_lock lock(m_mutex);
        // Replaces the whole user: an email given earlier is gone if this call brings none.
        m_user = User{id, email, name};
    }
    void clearUser() override
    {
        std::scoped_lock lock(m_mutex);
        m_user.reset();
    }

    QList<Breadcrumb> breadcrumbs() const
    {
        std::scoped_lock lock(m_mutex);
        return m_breadcrumbs;
    }
    // Empty until the first setUser() and again after clearUser().
    std::optional<User> user() const
    {
        std::scoped_lock lock(m_mutex);
        return m_user;
    }

private:
    mutable std::mutex m_mutex;
    QList<Breadcrumb> m_breadcrumbs;
    std::optional<User> m_user;
};

// Hands analytics a recording crash reporter for one test and takes it back after.
class ScopedRecordingCrashReporter {
public:
    ScopedRecordingCrashReporter() { ProductAnalyticsManager::setCrashReporter(m_reporter); }
    ~ScopedRecordingCrashReporter() { ProductAnalyticsManager::setCrashReporter(nullptr); }
    ScopedRecordingCrashReporter(const ScopedRecordingCrashReporter&) = delete;
    ScopedRecordingCrashReporter& operator=(const ScopedRecordingCrashReporter&) = delete;

    RecordingCrashReporter& reporter() { return *m_reporter; }

private:
    // Initialised before the constructor body hands it over, and released after the destructor
    // body has run.
    std::shared_ptr<RecordingCrashReporter> m_reporter = std::make_shared<RecordingCrashReporter>();
};

} // namespace vosk::testing
