#include "StandInGuests/AccessibilityBridgeGuest.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Guest/BridgeRequest.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <stdexcept>
#include <thread>

namespace standinguests {

using simulatorbridgeprotocol::BridgeAXAnswer;
using simulatorbridgeprotocol::BridgeAXDisplayInventory;
using simulatorbridgeprotocol::BridgeAXFailure;
using simulatorbridgeprotocol::BridgeAXRequest;
using ErrorKind = simulatorbridgeprotocol::BridgeAXWire::ErrorKind;

namespace {

BridgeAXAnswer failure(ErrorKind kind, const QString& message)
{
    BridgeAXFailure reason;
    reason.kind = kind;
    reason.message = message;
    return {reason};
}

} // namespace

AccessibilityBridgeGuest::AccessibilityBridgeGuest(std::shared_ptr<GuestDisplayState> display)
    : m_display(std::move(display))
{
}

void AccessibilityBridgeGuest::queueScript(ReplyScript script)
{
    if (script.mode == ReplyScript::Mode::message || script.message.exists())
        throw std::invalid_argument("the accessibility bridge answers with frames, not XPC messages");
    std::scoped_lock lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

ReplyScript AccessibilityBridgeGuest::nextScript()
{
    std::scoped_lock lock(m_mutex);
    if (m_scripts.empty())
        return {};
    ReplyScript script = std::move(m_scripts.front());
    m_scripts.pop_front();
    return script;
}

std::optional<QByteArray> AccessibilityBridgeGuest::answer(const QByteArray& request)
{
    const ReplyScript script = nextScript();
    switch (script.mode) {
    case ReplyScript::Mode::answer:
    case ReplyScript::Mode::message:
        break;
    case ReplyScript::Mode::never:
        return std::nullopt;
    case ReplyScript::Mode::late:
        std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMilliseconds));
        break;
    case ReplyScript::Mode::frame:
        return script.frameBytes;
    }
    return ownAnswer(request);
}

QByteArray AccessibilityBridgeGuest::ownAnswer(const QByteArray& request) const
{
    BridgeAXAnswer answer;
    try {
        const simulatorbridgeprotocol::BridgeRequest decoded = simulatorbridgeprotocol::BridgeRequest::decode(request);
        const auto* asked = std::get_if<BridgeAXRequest>(&decoded.command.command);
        if (asked && std::holds_alternative<BridgeAXRequest::Displays>(asked->request)) {
            BridgeAXDisplayInventory inventory{true, true, true, {}};
            if (m_display)
                inventory.displays.push_back({m_display->uniqueID(), displayID});
            answer = {inventory};
        } else {
            answer = failure(ErrorKind::capabilityUnavailable,
                             QStringLiteral("the stand-in device has no accessibility runtime to read"));
        }
    } catch (const std::exception& error) {
        answer = failure(ErrorKind::badRequest, QString::fromUtf8(error.what()));
    }
    return simulatorbridgeprotocol::BridgeJson::write(answer.toJson());
}

} // namespace standinguests
