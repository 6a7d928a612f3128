#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace simulatorbridgeprotocol {

// The finer identity a client type maps to. The raw values skip 9.
enum class BridgeAXRequestingClient : quint32 {
    noClient = 0,
    scripting = 1,
    xctest = 2,
    voiceOver = 3,
    assistiveTouch = 4,
    voiceControl = 5,
    sketchBoard = 6,
    inProcess = 7,
    typist = 8,
    fullKeyboardAccess = 10,
    speakScreen = 11,
    audit = 12,
    axctl = 13,
    watchControl = 14,
    hoverText = 15,
    iPhoneMirroring = 16,
    switchControlScanner = 17,
};

namespace BridgeAXRequestingClients {

const std::vector<BridgeAXRequestingClient>& allCases();
// None for 9 and for any value above 17.
std::optional<BridgeAXRequestingClient> fromRawValue(quint32 rawValue);
bool deservesAutomation(BridgeAXRequestingClient client);

} // namespace BridgeAXRequestingClients

} // namespace simulatorbridgeprotocol
