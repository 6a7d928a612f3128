/*
 * Gathers the outcomes of four health actions in one flat struct, where optional members hold
 * whatever applies to the action at hand. The static factories each build one kind of outcome, and
 * fromJson and toJson carry the struct across the bridge. The EnumStrings specialisations at the
 * end pair the nested enumerators with their texts, so they have to follow the struct that
 * declares those enums.
 */
#pragma once

#include "SimulatorBridgeProtocol/Guest/BridgeHealthRecord.h"

#include "Foundation/EnumStrings.h"

#include <vector>

namespace simulatorbridgeprotocol {

// The reply to one health command.
struct BridgeHealthAnswer {
    enum class Action { approve, revoke, clear, list };
    // The two actions that write authorisations; recorded as the Action of the same name.
    enum class WriteAction { approve, revoke };
    enum class CompletionStatus { timedOut };

    static const QString nothingResolvedError;
    static const QString noAuthorizationSpellingError;

    // A default-constructed answer is a list that did not succeed, because ok starts out false.
    Action action = Action::list;
    BridgeText bundleID;
    bool ok = false;
    std::optional<BridgeText> error;
    // There is one enumerator, so the information lies in whether the optional is set.
    std::optional<CompletionStatus> completionStatus;
    std::optional<BridgeTexts> resolvedTypes;
    std::optional<BridgeTexts> unresolvedTypes;
    std::optional<BridgeText> seedError;
    std::optional<BridgeText> setError;
    // An unset optional and an empty vector are different states, and operator== tells them apart.
    std::optional<std::vector<BridgeHealthRecord>> records;

    // Taking WriteAction instead of Action keeps clear and list out at compile time.
    static BridgeHealthAnswer write(WriteAction action, QString bundleID, bool ok, BridgeTexts resolvedTypes,
                                    BridgeTexts unresolvedTypes, std::optional<QString> seedError,
                                    std::optional<QString> setError);
    // A write none of whose type identifiers resolved.
    static BridgeHealthAnswer nothingResolved(WriteAction action, QString bundleID, BridgeTexts unresolvedTypes);
    // A write the authorisation store offers no known call for.
    static BridgeHealthAnswer noAuthorizationSpelling(WriteAction action, QString bundleID, BridgeTexts resolvedTypes,
                                                      BridgeTexts unresolvedTypes);
    static BridgeHealthAnswer clear(QString bundleID, bool ok, std::optional<QString> error);
    static BridgeHealthAnswer list(QString bundleID, bool ok, std::optional<QString> error,
                                   std::vector<BridgeHealthRecord> records);
    // Takes the full Action, since any of the four can run out of time, and requires an error text
    // where clear and list leave it optional.
    static BridgeHealthAnswer timedOut(Action action, QString bundleID, QString error);

    static BridgeHealthAnswer fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeHealthAnswer&) const = default;
};

} // namespace simulatorbridgeprotocol

namespace duzudevi {

// A specialisation must be visible before anything instantiates the template for this enum, which
// is why it sits in the same header.
template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeHealthAnswer::Action> {
    using E = simulatorbridgeprotocol::BridgeHealthAnswer::Action;
    // The array takes its size from the pairs, so a new enumerator without a pair still compiles
    // and has to be added here by hand.
    static constexpr std::array values{
        std::pair{E::approve, std::string_view("approve")},
        std::pair{E::revoke, std::string_view("revoke")},
        std::pair{E::clear, std::string_view("clear")},
        std::pair{E::list, std::string_view("list")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeHealthAnswer::WriteAction> {
    using E = simulatorbridgeprotocol::BridgeHealthAnswer::WriteAction;
    static constexpr std::array values{
        std::pair{E::approve, std::string_view("approve")},
        std::pair{E::revoke, std::string_view("revoke")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeHealthAnswer::CompletionStatus> {
    using E = simulatorbridgeprotocol::BridgeHealthAnswer::CompletionStatus;
    static constexpr std::array values{std::pair{E::timedOut, std::string_view("timedOut")}};
};

} // namespace duzudevi
