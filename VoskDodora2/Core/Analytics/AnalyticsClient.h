#pragma once

#include <QString>
#include <QVariantMap>

namespace vosk {

// The analytics service's client as the application uses it. Each call
// only queues work; none waits for the network or fails.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void capture(const QString& event, const QVariantMap& properties) = 0;
    // Ties later events to the person and sets properties on the person.
    virtual void identify(const QString& distinctID, const QVariantMap& personProperties) = 0;
    virtual void setPersonProperties(const QVariantMap& personProperties) = 0;
    // Forgets the identified person.
    virtual void reset() = 0;
    // Sends the queued events now.
    virtual void flush() = 0;
    // This installation's identifier with the service.
    virtual QString deviceID() const = 0;
    // Whom the events count for: the identified person, else an anonymous id.
    virtual QString distinctID() const = 0;
};

} // namespace vosk
