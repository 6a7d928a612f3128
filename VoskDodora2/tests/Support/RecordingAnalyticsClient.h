/*
 * Stands in for the analytics service with a client that stores calls in memory and a scoped guard
 * that hands it to ProductAnalyticsManager. Calls arrive through the overridden methods, and a
 * test reads them back through getters that return copies. One mutex guards the recorded events,
 * identity, person properties and counters, so calls may arrive on one thread while a test reads
 * on another. The guard must exist before the code whose events are wanted runs.
 */
#pragma once

#include "Core/Analytics/AnalyticsClient.h"
#include "Core/Analytics/ProductAnalyticsManager.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace vosk::testing {

// Keeps what the application tells the analytics service, for tests.
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };

    void capture(const QString& event, const QVariantMap& properties) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.append({event, properties});
    }
    void identify(const QString& distinctID, const QVariantMap& personProperties) override
    {
        std::scoped_lock lock(m_mutex);
        m_identifiedAs = distinctID;
        // Merges into what earlier calls set: a repeated key takes the new value and other keys
        // stay, so {a: 1, b: 2} followed by {b: 3} leaves {a: 1, b: 3}.
        m_personProperties.insert(personProperties);
    }
    void setPersonProperties(const QVariantMap& personProperties) override
    {
        std::scoped_lock lock(m_mutex);
        m_personProperties.insert(personProperties);
    }
    void reset() override
    {
        std::scoped_lock lock(m_mutex);
        ++m_resetCount;
        // Events and person properties outlast a reset; just the identity goes, which sends
        // distinctID() back to the anonymous id.
        m_identifiedAs.clear();
    }
    void flush() override
    {
        std::scoped_lock lock(m_mutex);
        ++m_flushCount;
    }
    QString deviceID() const override { return m_deviceID; }
    QString distinctID() const override
    {
        std::scoped_lock lock(m_mutex);
        return m_identifiedAs.isEmpty() ? m_anonymousID : m_identifiedAs;
    }

    void setDeviceID(const QString& id) { m_deviceID = id; }
    // Empty plays a service that has no id to give yet.
    void setAnonymousID(const QString& id)
    {
        std::scoped_lock lock(m_mutex);
        m_anonymousID = id;
    }

    QList<Event> events() const
    {
        std::scoped_lock lock(m_mutex);
        return m_events;
    }
    // The events of one name, in order.
    QList<Event> events(const QString& name) const
    {
        QList<Event> named;
        // Loops over a copy from events(), which takes and releases the lock itself; locking here
        // as well would deadlock, since std::mutex is not recursive.
        for (const Event& event : events())
            if (event.name == name)
                named.append(event);
        return named;
    }
    QString identifiedAs() const
    {
        std::scoped_lock lock(m_mutex);
        return m_identifiedAs;
    }
    QVariantMap personProperties() const
    {
        std::scoped_lock lock(m_mutex);
        return m_personProperties;
    }
    int resetCount() const
    {
        std::scoped_lock lock(m_mutex);
        return m_resetCount;
    }
    int flushCount() const
    {
        std::scoped_lock lock(m_mutex);
        return m_flushCount;
    }

private:
    mutable std::mutex m_mutex;
    QList<Event> m_events;
    QString m_identifiedAs;
    QVariantMap m_personProperties;
    int m_resetCount = 0;
    int m_flushCount = 0;
    QString m_deviceID;
    QString m_anonymousID = QStringLiteral("anonymous-recorded");
};

// Starts analytics with a recording client for one test and stops it after.
class ScopedRecordingAnalytics {
public:
    ScopedRecordingAnalytics() { ProductAnalyticsManager::start(m_client); }
    // No earlier client is put back, so guards are not meant to be nested.
    ~ScopedRecordingAnalytics() { ProductAnalyticsManager::start(nullptr); }
    ScopedRecordingAnalytics(const ScopedRecordingAnalytics&) = delete;
    ScopedRecordingAnalytics& operator=(const ScopedRecordingAnalytics&) = delete;

    RecordingAnalyticsClient& client() { return *m_client; }

private:
    std::shared_ptr<RecordingAnalyticsClient> m_client = std::make_shared<RecordingAnalyticsClient>();
};

} // namespace vosk::testing
