#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"
#include "Views/Bridges/WebEnginePart.h"

#include <functional>

class QWidget;

namespace vosk {

// Makes the app's stream clients, the stream page in the web engine, whose
// module it loads as the first client is asked for a stream (each client
// is deferred until then). GUI thread.
class WebRTCStreamClientFactory final : public SimulatorStreamClientFactory {
public:
    using ClientMaker = std::function<std::unique_ptr<SimulatorStreamClient>()>;
    // The view that shows a client's stream; none for another kind of client.
    using HostMaker = std::function<QWidget*(SimulatorStreamClient& client, QWidget* parent)>;
    static WebEnginePart<ClientMaker>& clients();
    static WebEnginePart<HostMaker>& hosts();

    // Deferred; once made, a client that says no stream can be shown here
    // when the module could not be loaded.
    std::unique_ptr<SimulatorStreamClient> makeClient() override;
    // The view that shows the client's stream (of the real client behind a
    // deferred one).
    static QWidget* makeHost(SimulatorStreamClient& client, QWidget* parent);
};

} // namespace vosk
