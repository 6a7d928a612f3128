/*
 * Converts an accessibility answer between its variant and doubly nested JSON, with answerCases as
 * the shared key table. The variant's index is also the row number, in both directions. Reading
 * picks the row by outer key and decodes the inner member as that alternative; writing takes the
 * row from the alternative held.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <array>

namespace simulatorbridgeprotocol {

using duzudevi::Json;

namespace {

// One row for each payload alternative. Reordering the rows or the variant alone would pair keys
// with the wrong type.
struct AnswerCase {
    std::string_view outerKey;
    std::string_view innerKey;
    const char* typeName;
};

// In the order of BridgeAXAnswer::Payload.
constexpr std::array<AnswerCase, 8> answerCases{{
    {"tree", "response", "BridgeAXTreeResponse"},
    {"hitTest", "response", "BridgeAXHitTestResponse"},
    {"write", "response", "BridgeAXWriteResponse"},
    {"setting", "response", "BridgeAXSettingResponse"},
    {"displays", "inventory", "BridgeAXDisplayInventory"},
    {"settingSnapshot", "snapshot", "BridgeAXSettingSnapshot"},
    {"quiescence", "event", "BridgeAXQuiescenceEvent"},
    {"failure", "reason", "BridgeAXFailure"},
}};

// Constructs by position, so the alternative always matches the row whose inner key was read.
template<size_t Index>
BridgeAXAnswer::Payload payloadAt(const duzudevi::JsonObjectReader& members)
{
    using Type = std::variant_alternative_t<Index, BridgeAXAnswer::Payload>;
    return BridgeAXAnswer::Payload(std::in_place_index<Index>, members.get<Type>(answerCases[Index].innerKey));
}

// Turns the runtime index into the compile-time one that payloadAt needs. A new alternative needs
// its own case here, or the default would decode it as a failure.
BridgeAXAnswer::Payload decodePayload(size_t index, const duzudevi::JsonObjectReader& members)
{
    switch (index) {
    case 0:
        return payloadAt<0>(members);
    case 1:
        return payloadAt<1>(members);
    case 2:
        return payloadAt<2>(members);
    case 3:
        return payloadAt<3>(members);
    case 4:
        return payloadAt<4>(members);
    case 5:
        return payloadAt<5>(members);
    case 6:
        return payloadAt<6>(members);
    default:
        return payloadAt<7>(members);
    }
}

} // namespace

QString BridgeAXAnswer::payloadTypeName() const
{
    return QString::fromLatin1(answerCases[payload.index()].typeName);
}

BridgeAXAnswer BridgeAXAnswer::fromJson(const duzudevi::JsonObjectReader& object)
{
    // The outer keys are listed in row order because chosen.index is then used as the row:
    // "displays" is fifth, giving index 4 and BridgeAXDisplayInventory.
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(
        object, {answerCases[0].outerKey, answerCases[1].outerKey, answerCases[2].outerKey, answerCases[3].outerKey,
                 answerCases[4].outerKey, answerCases[5].outerKey, answerCases[6].outerKey, answerCases[7].outerKey});
    return {decodePayload(chosen.index, chosen.members)};
}

Json BridgeAXAnswer::toJson() const
{
    const AnswerCase& answerCase = answerCases[payload.index()];
    // The generic lambda compiles only if each alternative offers toJson.
    Json inner = std::visit([](const auto& value) { return value.toJson(); }, payload);
    return BridgeJson::tagged(answerCase.outerKey, answerCase.innerKey, std::move(inner));
}

} // namespace simulatorbridgeprotocol
