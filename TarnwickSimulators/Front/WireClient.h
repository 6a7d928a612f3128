#pragma once

#include "Front/SimulatorClient.h"

namespace servicewire {
class WireChannel;
}

namespace tarnwicksimulators {

// The app's callbacks as calls on the connection's socket; a surface
// travels as its memfd and doorbell descriptors. A call that cannot be
// sent is dropped, as a failed delivery to the app is.
class WireClient : public SimulatorClient {
public:
    // The channel outlives the client.
    explicit WireClient(servicewire::WireChannel& channel);

    void surfaceChanged(const QString& udid, const riduzudidoduravavi::IOSurface& surface) override;
    void screenChanged(const QString& udid, const QString& rotation, double width, double height) override;
    void ended(const QString& udid, const QString& reason) override;

private:
    servicewire::WireChannel& m_channel;
};

} // namespace tarnwicksimulators
