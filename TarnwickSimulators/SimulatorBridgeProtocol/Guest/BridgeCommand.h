#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequest.h"

#include <QByteArray>
#include <variant>

namespace simulatorbridgeprotocol {

// What the host asks a guest tool inside a simulator to do. JSON: an object
// whose one member is named after the case; a payload case holds its
// sub-command under "action", and each sub-command is itself such an object.
struct BridgeCommand {
    struct DNS {
        enum class Case { list, set, clear };
        Case action = Case::list;
        BridgeTexts servers; // for set
        bool operator==(const DNS&) const = default;
    };
    struct DynamicStore {
        enum class Case { snapshot, restore };
        Case action = Case::snapshot;
        BridgeText key;
        QByteArray snapshot; // for restore
        bool operator==(const DynamicStore&) const = default;
    };
    struct Proxy {
        enum class Case { list, set, clear };
        enum class Kind { http, socks };
        Case action = Case::list;
        // For set; any signed 32-bit port is carried, the guest judges it.
        BridgeText host;
        qint32 port = 0;
        Kind kind = Kind::http;
        bool operator==(const Proxy&) const = default;
    };
    struct Notifications {
        enum class Case { list, approve, revoke, delivered, clearDelivered };
        Case action = Case::list;
        // Optional for list only.
        std::optional<BridgeText> bundleID;
        bool operator==(const Notifications&) const = default;
    };
    struct Health {
        enum class Case { list, clear, approve, revoke };
        Case action = Case::list;
        BridgeText bundleID;
        BridgeTexts typeIDs; // for approve and revoke
        bool operator==(const Health&) const = default;
    };
    struct LockScreen {
        enum class Case { state, lock, unlock };
        Case action = Case::state;
        bool operator==(const LockScreen&) const = default;
    };
    struct ClearContacts {
        bool operator==(const ClearContacts&) const = default;
    };
    struct ClearPhotos {
        bool operator==(const ClearPhotos&) const = default;
    };
    struct Ping {
        bool operator==(const Ping&) const = default;
    };
    struct Shutdown {
        bool operator==(const Shutdown&) const = default;
    };

    std::variant<ClearContacts, ClearPhotos, DNS, DynamicStore, Proxy, Notifications, Health, LockScreen, BridgeAXRequest, Ping,
                 Shutdown>
        command;

    static BridgeCommand accessibility(BridgeAXRequest request) { return {std::move(request)}; }

    // Whether the command may be sent again: only the ones that read.
    bool mayRetry() const;

    static BridgeCommand fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeCommand&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeCommand::Proxy::Kind> {
    using E = simulatorbridgeprotocol::BridgeCommand::Proxy::Kind;
    static constexpr std::array values{
        std::pair{E::http, std::string_view("http")},
        std::pair{E::socks, std::string_view("socks")},
    };
};

} // namespace duzudevi
