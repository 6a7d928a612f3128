#pragma once

#include "SimulatorBridgeProtocol/Json/WireEnum.h"

#include "Json/JsonReader.h"

#include <QStringList>
#include <optional>
#include <string_view>
#include <utility>

// Every word of the accessibility bridge that the host shares with the guest
// tools inside a simulator. The raw texts are the contract: both sides write
// and read them byte for byte (rawValue(), fromRawValue(), allCases()).
namespace simulatorbridgeprotocol::BridgeAXWire {

// Attribute keys of an element; each case names the BridgeAXNode field it carries.
enum class Node { elementType, elementBaseType, label, value, identifier, frame, automationType, xcTraits, children, windowDisplayID, isVisible, visiblePoint, centerPoint, userInteractionEnabled, explainedBy, isEnabled, translatorRole, translatorSubrole, traits, elementIdentity, attributeReadFailures };

// The raw values of the first nine attributes, elementType to children.
const QStringList& defaultFetchList();
// isVisible, visiblePoint, centerPoint, userInteractionEnabled.
const std::vector<Node>& interactableAttributes();

// Keys of a guest reply record and of the answers' JSON objects.
enum class Envelope { method, ok, enabled, error, errorKind, empty, truncated, tree, pid, modal, automation, phases, effect, axError, timeoutSeconds, outstanding };

// Keys of the "phases" record.
enum class Phase { traverse, machRoundTrips };

// Keys of the "automation" record.
enum class Automation { enabled, asserted };

// The kinds of guest failure.
enum class ErrorKind { applicationUnavailable, applicationNotResponding, frontmostUnresolved, readerUnavailable, badRequest, assertionFailed, runtimeFailed, capabilityUnavailable };

// What a failed operation is known to have done.
enum class Effect { none, unknown };

// The operation word every request reports and the host's error texts begin with.
enum class Verb { displays, describe, hitTest, perform, setValue, settingsGet, settingsSet, settingsObserve, quiet };

// The parameters of a request: the key (the raw value) and the guest's command-line option.
enum class Request { verb, pid, displayID, maxDepth, maxNodes, automationMode, traversal, clientType, attributes, explainUnreachable, x, y, method, action, value, setting, enabled, assertKey, assertValue, busyThresholdMs, quietWindowMs };

QString key(Request parameter);
// None for verb.
std::optional<QString> flag(Request parameter);
// The option and the value as two arguments, option first; none for verb.
QStringList argument(Request parameter, const QString& value);

// The actions of a "perform" write.
enum class Action { press, scrollUp, scrollDown, scrollLeft, scrollRight, scrollToVisible };

// The device-setting change stream.
namespace Settings {
enum class Key { event, settings };
enum class Event { snapshot };
} // namespace Settings

// The quiescence stream, and the durations this vocabulary offers, in milliseconds.
namespace Quiescence {
inline constexpr qint64 defaultBusyThresholdMs = 20;
inline constexpr qint64 defaultQuietWindowMs = 250;
// "signals" is a Qt keyword, so its case is busySignals.
enum class Key { event, state, busySignals };
enum class Event { state, touchesCompleted, targetChanged, targetExited };
enum class State { busy, settling, quiet };
enum class Signal { runLoopIdle, animationsInactive };
} // namespace Quiescence

} // namespace simulatorbridgeprotocol::BridgeAXWire

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Node> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Node;
    static constexpr std::array values{
        std::pair{E::elementType, std::string_view("XC_kAXXCAttributeElementType")},
        std::pair{E::elementBaseType, std::string_view("XC_kAXXCAttributeElementBaseType")},
        std::pair{E::label, std::string_view("XC_kAXXCAttributeLabel")},
        std::pair{E::value, std::string_view("XC_kAXXCAttributeValue")},
        std::pair{E::identifier, std::string_view("XC_kAXXCAttributeIdentifier")},
        std::pair{E::frame, std::string_view("XC_kAXXCAttributeFrame")},
        std::pair{E::automationType, std::string_view("XC_kAXXCAttributeAutomationType")},
        std::pair{E::xcTraits, std::string_view("XC_kAXXCAttributeTraits")},
        std::pair{E::children, std::string_view("XC_kAXXCAttributeChildren")},
        std::pair{E::windowDisplayID, std::string_view("XC_kAXXCAttributeWindowDisplayId")},
        std::pair{E::isVisible, std::string_view("XC_kAXXCAttributeIsVisible")},
        std::pair{E::visiblePoint, std::string_view("XC_kAXXCAttributeVisiblePoint")},
        std::pair{E::centerPoint, std::string_view("XC_kAXXCAttributeCenterPoint")},
        std::pair{E::userInteractionEnabled, std::string_view("XC_kAXXCAttributeIsUserInteractionEnabled")},
        std::pair{E::explainedBy, std::string_view("ExplainedBy")},
        std::pair{E::isEnabled, std::string_view("IsEnabled")},
        std::pair{E::translatorRole, std::string_view("TranslatorRole")},
        std::pair{E::translatorSubrole, std::string_view("TranslatorSubrole")},
        std::pair{E::traits, std::string_view("Traits")},
        std::pair{E::elementIdentity, std::string_view("ElementIdentity")},
        std::pair{E::attributeReadFailures, std::string_view("AttributeReadFailures")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Envelope> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Envelope;
    static constexpr std::array values{
        std::pair{E::method, std::string_view("method")},
        std::pair{E::ok, std::string_view("ok")},
        std::pair{E::enabled, std::string_view("enabled")},
        std::pair{E::error, std::string_view("error")},
        std::pair{E::errorKind, std::string_view("error_kind")},
        std::pair{E::empty, std::string_view("empty")},
        std::pair{E::truncated, std::string_view("truncated")},
        std::pair{E::tree, std::string_view("tree")},
        std::pair{E::pid, std::string_view("pid")},
        std::pair{E::modal, std::string_view("modal")},
        std::pair{E::automation, std::string_view("automation")},
        std::pair{E::phases, std::string_view("phases")},
        std::pair{E::effect, std::string_view("effect")},
        std::pair{E::axError, std::string_view("ax_error")},
        std::pair{E::timeoutSeconds, std::string_view("timeout_seconds")},
        std::pair{E::outstanding, std::string_view("outstanding")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Phase> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Phase;
    static constexpr std::array values{
        std::pair{E::traverse, std::string_view("traverse_ms")},
        std::pair{E::machRoundTrips, std::string_view("mach_round_trips")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Automation> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Automation;
    static constexpr std::array values{
        std::pair{E::enabled, std::string_view("enabled")},
        std::pair{E::asserted, std::string_view("asserted")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::ErrorKind> {
    using E = simulatorbridgeprotocol::BridgeAXWire::ErrorKind;
    static constexpr std::array values{
        std::pair{E::applicationUnavailable, std::string_view("application_unavailable")},
        std::pair{E::applicationNotResponding, std::string_view("application_not_responding")},
        std::pair{E::frontmostUnresolved, std::string_view("frontmost_unresolved")},
        std::pair{E::readerUnavailable, std::string_view("reader_unavailable")},
        std::pair{E::badRequest, std::string_view("bad_request")},
        std::pair{E::assertionFailed, std::string_view("assertion_failed")},
        std::pair{E::runtimeFailed, std::string_view("runtime_failed")},
        std::pair{E::capabilityUnavailable, std::string_view("capability_unavailable")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Effect> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Effect;
    static constexpr std::array values{
        std::pair{E::none, std::string_view("none")},
        std::pair{E::unknown, std::string_view("unknown")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Verb> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Verb;
    static constexpr std::array values{
        std::pair{E::displays, std::string_view("displays")},
        std::pair{E::describe, std::string_view("describe")},
        std::pair{E::hitTest, std::string_view("hittest")},
        std::pair{E::perform, std::string_view("perform")},
        std::pair{E::setValue, std::string_view("setvalue")},
        std::pair{E::settingsGet, std::string_view("settings-get")},
        std::pair{E::settingsSet, std::string_view("settings-set")},
        std::pair{E::settingsObserve, std::string_view("settings-observe")},
        std::pair{E::quiet, std::string_view("quiet")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Request> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Request;
    static constexpr std::array values{
        std::pair{E::verb, std::string_view("verb")},
        std::pair{E::pid, std::string_view("pid")},
        std::pair{E::displayID, std::string_view("displayID")},
        std::pair{E::maxDepth, std::string_view("maxDepth")},
        std::pair{E::maxNodes, std::string_view("maxNodes")},
        std::pair{E::automationMode, std::string_view("automationMode")},
        std::pair{E::traversal, std::string_view("traversal")},
        std::pair{E::clientType, std::string_view("clientType")},
        std::pair{E::attributes, std::string_view("attributes")},
        std::pair{E::explainUnreachable, std::string_view("explainUnreachable")},
        std::pair{E::x, std::string_view("x")},
        std::pair{E::y, std::string_view("y")},
        std::pair{E::method, std::string_view("method")},
        std::pair{E::action, std::string_view("action")},
        std::pair{E::value, std::string_view("value")},
        std::pair{E::setting, std::string_view("setting")},
        std::pair{E::enabled, std::string_view("enabled")},
        std::pair{E::assertKey, std::string_view("assertKey")},
        std::pair{E::assertValue, std::string_view("assertValue")},
        std::pair{E::busyThresholdMs, std::string_view("busyThresholdMs")},
        std::pair{E::quietWindowMs, std::string_view("quietWindowMs")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Action> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Action;
    static constexpr std::array values{
        std::pair{E::press, std::string_view("press")},
        std::pair{E::scrollUp, std::string_view("scroll-up")},
        std::pair{E::scrollDown, std::string_view("scroll-down")},
        std::pair{E::scrollLeft, std::string_view("scroll-left")},
        std::pair{E::scrollRight, std::string_view("scroll-right")},
        std::pair{E::scrollToVisible, std::string_view("scroll-to-visible")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Settings::Key> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Settings::Key;
    static constexpr std::array values{
        std::pair{E::event, std::string_view("event")},
        std::pair{E::settings, std::string_view("settings")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Settings::Event> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Settings::Event;
    static constexpr std::array values{
        std::pair{E::snapshot, std::string_view("snapshot")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Quiescence::Key> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Quiescence::Key;
    static constexpr std::array values{
        std::pair{E::event, std::string_view("event")},
        std::pair{E::state, std::string_view("state")},
        std::pair{E::busySignals, std::string_view("signals")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Quiescence::Event> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Quiescence::Event;
    static constexpr std::array values{
        std::pair{E::state, std::string_view("state")},
        std::pair{E::touchesCompleted, std::string_view("touches_completed")},
        std::pair{E::targetChanged, std::string_view("target_changed")},
        std::pair{E::targetExited, std::string_view("target_exited")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Quiescence::State> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Quiescence::State;
    static constexpr std::array values{
        std::pair{E::busy, std::string_view("busy")},
        std::pair{E::settling, std::string_view("settling")},
        std::pair{E::quiet, std::string_view("quiet")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXWire::Quiescence::Signal> {
    using E = simulatorbridgeprotocol::BridgeAXWire::Quiescence::Signal;
    static constexpr std::array values{
        std::pair{E::runLoopIdle, std::string_view("run_loop_idle")},
        std::pair{E::animationsInactive, std::string_view("animations_inactive")},
    };
};

} // namespace duzudevi
