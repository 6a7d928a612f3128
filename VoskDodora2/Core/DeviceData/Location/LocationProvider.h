#pragma once

#include "Core/DeviceData/Location/LocationAuthorization.h"
#include "Core/DeviceData/Location/LocationRecord.h"
#include "Core/DeviceData/Location/LocationSourceSettings.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

class QGeoPositionInfoSource;

namespace vosk {

// The app's one link to the position service. It never polls and never keeps
// updates running: each request is a single one-shot fix, shared by every
// caller who asks while it is outstanding; while the app is not on screen it
// answers at once with the last known position, however old.
//
// Lives on the GUI thread. Tests make their own over a source fed from a file.
class LocationProvider : public QObject {
    Q_OBJECT

public:
    // The provider of the application, over the system's source; made on
    // first use and kept for the life of the app.
    static LocationProvider& shared();

    explicit LocationProvider(LocationSourceSettings settings, QObject* parent = nullptr);
    ~LocationProvider() override;

    // Returns once the position service has answered whether the app may
    // see the position (at once when that is already known). Never fails.
    QCoro::Task<void> requestWhenInUse();

    // What the service has said so far; read anew on every call.
    LocationAuthorization authorization() const;

    // The current position without an address: a shared fresh fix while the
    // app is active, else the last known one. Absent when none is known.
    // Never fails.
    QCoro::Task<std::optional<LocationRecord>> location();

    // How many one-shot requests went to the source (for tests of sharing).
    int fixRequestsSent() const { return m_fixRequestsSent; }

private:
    using PendingFix = duzudevi::FirstOutcome<std::optional<LocationRecord>>;
    using PendingAnswer = duzudevi::FirstOutcome<void>;

    void askForOneFix();
    void finishLocationWaiters(std::optional<LocationRecord> fix);
    void finishAuthorizationWaiters();
    std::optional<LocationRecord> lastKnown() const;

    LocationSourceSettings m_settings;
    QGeoPositionInfoSource* m_source = nullptr;
    LocationAuthorization m_authorization = LocationAuthorization::notDetermined;
    // Every caller waiting for the outstanding fix awaits this one outcome;
    // none while no fix is outstanding.
    std::shared_ptr<PendingFix> m_pendingFix;
    // Callers of requestWhenInUse waiting for the service's first answer.
    std::shared_ptr<PendingAnswer> m_pendingAnswer;
    int m_fixRequestsSent = 0;
};

} // namespace vosk
