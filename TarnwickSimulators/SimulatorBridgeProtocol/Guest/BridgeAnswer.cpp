#include "SimulatorBridgeProtocol/Guest/BridgeAnswer.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <array>

namespace simulatorbridgeprotocol {

using duzudevi::Json;

namespace {

struct AnswerLabel {
    std::string_view caseName;
    std::string_view label;
};

// In the order of BridgeAnswer::payload.
constexpr std::array<AnswerLabel, 7> answerLabels{{
    {"accessibility", "answer"},
    {"notificationSettings", "settings"},
    {"deliveredNotification", "notification"},
    {"health", "answer"},
    {"networkConfiguration", "configuration"},
    {"dynamicStoreSnapshot", "propertyList"},
    {"lockScreen", "state"},
}};

struct PayloadJson {
    Json operator()(const BridgeAnswer::DynamicStoreSnapshot& snapshot) const { return snapshot.propertyList; }
    Json operator()(const auto& record) const { return record.toJson(); }
};

struct PayloadLine {
    Json operator()(const BridgeNetworkConfiguration& configuration) const { return configuration.propertyListJson(); }
    Json operator()(const auto& payload) const { return PayloadJson()(payload); }
};

template<size_t Index, class Payload>
BridgeAnswer answerAt(Payload payload)
{
    return {decltype(BridgeAnswer::payload)(std::in_place_index<Index>, std::move(payload))};
}

} // namespace

QString BridgeAnswer::jsonLine() const
{
    return QString::fromUtf8(BridgeJson::write(std::visit(PayloadLine(), payload)));
}

BridgeAnswer BridgeAnswer::fromJson(const duzudevi::JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen =
        BridgeJson::oneCase(object, {answerLabels[0].caseName, answerLabels[1].caseName, answerLabels[2].caseName,
                                     answerLabels[3].caseName, answerLabels[4].caseName, answerLabels[5].caseName,
                                     answerLabels[6].caseName});
    const duzudevi::JsonObjectReader& members = chosen.members;
    const std::string_view label = answerLabels[chosen.index].label;
    switch (chosen.index) {
    case 0:
        return answerAt<0>(members.get<BridgeAXAnswer>(label));
    case 1:
        return answerAt<1>(members.get<BridgeNotificationSettings>(label));
    case 2:
        return answerAt<2>(members.get<BridgeDeliveredNotification>(label));
    case 3:
        return answerAt<3>(members.get<BridgeHealthAnswer>(label));
    case 4:
        return answerAt<4>(members.get<BridgeNetworkConfiguration>(label));
    case 5:
        return answerAt<5>(DynamicStoreSnapshot{members.get<QByteArray>(label)});
    default:
        return answerAt<6>(members.get<BridgeLockScreenState>(label));
    }
}

Json BridgeAnswer::toJson() const
{
    const AnswerLabel& names = answerLabels[payload.index()];
    return BridgeJson::tagged(names.caseName, names.label, std::visit(PayloadJson(), payload));
}

} // namespace simulatorbridgeprotocol
