/*
 * Hands out deferred stream clients and the views that show them, using makers held in two
 * function-local statics, each built on first use and then shared by all callers. The deferred
 * client gets makeEngineClient as its recipe for the real one.
 */
#include "Screens/Simulators/WebRTCStreamClientFactory.h"

#include "Core/Simulators/UnavailableStreamClient.h"
#include "Screens/Simulators/DeferredStreamClient.h"

namespace vosk {

namespace {

std::unique_ptr<SimulatorStreamClient> makeEngineClient()
{
    const WebRTCStreamClientFactory::ClientMaker* maker = WebRTCStreamClientFactory::clients().maker();
    std::unique_ptr<SimulatorStreamClient> client = maker ? (*maker)() : nullptr;
    // A missing maker and a maker that returns null both end in the unavailable client, so the
    // result is never null.
    return client ? std::move(client) : std::make_unique<UnavailableStreamClient>();
}

} // namespace

WebEnginePart<WebRTCStreamClientFactory::ClientMaker>& WebRTCStreamClientFactory::clients()
{
    static WebEnginePart<ClientMaker> part;
    return part;
}

WebEnginePart<WebRTCStreamClientFactory::HostMaker>& WebRTCStreamClientFactory::hosts()
{
    static WebEnginePart<HostMaker> part;
    return part;
}

std::unique_ptr<SimulatorStreamClient> WebRTCStreamClientFactory::makeClient()
{
    return std::make_unique<DeferredStreamClient>(makeEngineClient);
}

QWidget* WebRTCStreamClientFactory::makeHost(SimulatorStreamClient& client, QWidget* parent)
{
    const HostMaker* maker = hosts().maker();
    if (!maker)
        return nullptr;
    // The host maker gets the real client, so a deferred one is unwrapped first.
    auto* deferred = qobject_cast<DeferredStreamClient*>(&client);
    return (*maker)(deferred ? deferred->made() : client, parent);
}

} // namespace vosk
