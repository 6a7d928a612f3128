#include "Screens/Simulators/WebRTCStreamClientFactory.h"

namespace vosk {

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
    const ClientMaker* maker = clients().maker();
    return maker ? (*maker)() : nullptr;
}

QWidget* WebRTCStreamClientFactory::makeHost(SimulatorStreamClient& client, QWidget* parent)
{
    const HostMaker* maker = hosts().maker();
    return maker ? (*maker)(client, parent) : nullptr;
}

} // namespace vosk
