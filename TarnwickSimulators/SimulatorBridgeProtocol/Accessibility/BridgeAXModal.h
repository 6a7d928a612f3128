#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include "Foundation/EnumStrings.h"

#include <QVariantMap>
#include <optional>

namespace simulatorbridgeprotocol {

// A modal element a guest found on screen while reading a tree.
struct BridgeAXModal {
    enum class Kind { system, app };

    Kind kind = Kind::system;
    BridgeText elementType;
    std::optional<BridgeText> label;

    // From a key-value record: none unless "kind" is exactly "system" or "app"
    // and "elementType" is text; a "label" that is no text is left out.
    static std::optional<BridgeAXModal> fromPayload(const QVariantMap& payload);
    // "kind", "elementType" and "label" when there is one.
    QVariantMap payload() const;

    static BridgeAXModal fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXModal&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXModal::Kind> {
    using E = simulatorbridgeprotocol::BridgeAXModal::Kind;
    static constexpr std::array values{
        std::pair{E::system, std::string_view("system")},
        std::pair{E::app, std::string_view("app")},
    };
};

} // namespace duzudevi
