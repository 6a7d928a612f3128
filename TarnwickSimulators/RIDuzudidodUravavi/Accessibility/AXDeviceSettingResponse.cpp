/*
 * Narrows a guest's answer to the state of one device setting, leaving failures and mismatched
 * payloads to DEVurazeResponse::decode().
 */
#include "RIDuzudidodUravavi/Accessibility/AXDeviceSettingResponse.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeResponse.h"

namespace riduzudidoduravavi {

AXDeviceSettingResponse AXDeviceSettingResponse::fromAnswer(const simulatorbridgeprotocol::BridgeAXAnswer& answer)
{
    // No frontmost method is passed, so a frontmostUnresolved failure arrives as guestFailure.
    const auto setting =
        DEVurazeResponse::decode<simulatorbridgeprotocol::BridgeAXSettingResponse>(answer, QStringLiteral("device setting"));
    return {setting.enabled};
}

} // namespace riduzudidoduravavi
