#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequestingClient.h"

namespace simulatorbridgeprotocol::BridgeAXRequestingClients {

using enum BridgeAXRequestingClient;

const std::vector<BridgeAXRequestingClient>& allCases()
{
    static const std::vector<BridgeAXRequestingClient> cases{
        noClient, scripting,          xctest,      voiceOver, assistiveTouch, voiceControl,    sketchBoard, inProcess, typist,
        fullKeyboardAccess, speakScreen, audit, axctl, watchControl, hoverText, iPhoneMirroring, switchControlScanner};
    return cases;
}

std::optional<BridgeAXRequestingClient> fromRawValue(quint32 rawValue)
{
    for (const BridgeAXRequestingClient client : allCases()) {
        if (quint32(client) == rawValue)
            return client;
    }
    return std::nullopt;
}

bool deservesAutomation(BridgeAXRequestingClient client)
{
    return client == scripting || client == xctest || client == typist;
}

} // namespace simulatorbridgeprotocol::BridgeAXRequestingClients
