#pragma once

#include "Core/Simulators/RemoteRunOffer.h"

#include <QObject>

namespace vosk {

// Whether a chat's app can run on a remote simulator now: someone is signed
// in and this build names the backend that hands out the instances. Read
// again at each sign-in and sign-out, not at each ask: the account lives in
// the keyring. Main thread only.
class RemoteRunAvailability final : public QObject {
    Q_OBJECT

public:
    // Made on first use; follows AppNotifications::voskAuthDidChange.
    static RemoteRunAvailability& shared();

    explicit RemoteRunAvailability(QObject* parent = nullptr);

    RemoteRunOffer offer() const;

signals:
    void availabilityChanged();

private:
    void reread();

    RemoteRunOffer m_offer = RemoteRunOffer::notInThisBuild;
};

} // namespace vosk
