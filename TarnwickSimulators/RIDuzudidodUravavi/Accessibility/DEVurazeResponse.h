#pragma once

#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXOutcome.h"

namespace riduzudidoduravavi {

// The rules that turn a guest's answer into a typed result or a DEVurazeError.
namespace DEVurazeResponse {

// The name of an expected payload type, as the mismatch text quotes it.
template<class T>
QString expectedTypeName()
{
    using Payload = simulatorbridgeprotocol::BridgeAXAnswer::Payload;
    return simulatorbridgeprotocol::BridgeAXAnswer{Payload(T{})}.payloadTypeName();
}

// The failure of a failure answer whatever T is; a payload of another type
// fails with guestFailure "<context>: the guest answered with X where T was expected".
template<class T>
simulatorbridgeprotocol::BridgeAXOutcome<T> outcome(const simulatorbridgeprotocol::BridgeAXAnswer& answer, const QString& context)
{
    if (const auto* failure = std::get_if<simulatorbridgeprotocol::BridgeAXFailure>(&answer.payload))
        return simulatorbridgeprotocol::BridgeAXOutcome<T>::failure(*failure);
    if (const T* payload = std::get_if<T>(&answer.payload))
        return simulatorbridgeprotocol::BridgeAXOutcome<T>::success(*payload);
    throw DEVurazeError::guestFailure(QStringLiteral("%1: the guest answered with %2 where %3 was expected")
                                          .arg(context, answer.payloadTypeName(), expectedTypeName<T>()));
}

// The guest's failure worded by its kind. The "pid N: " prefix of the plain
// failures uses the caller's pid; only the two application kinds read the failure's own.
DEVurazeError failure(const simulatorbridgeprotocol::BridgeAXFailure& failure, std::optional<qint32> pid,
                      std::optional<simulatorbridgeprotocol::BridgeAXFrontmostMethod> frontmostMethod);

// The success value; a failure outcome throws failure(...).
template<class T>
T decode(const simulatorbridgeprotocol::BridgeAXAnswer& answer, const QString& context, std::optional<qint32> pid = std::nullopt,
         std::optional<simulatorbridgeprotocol::BridgeAXFrontmostMethod> frontmostMethod = std::nullopt)
{
    simulatorbridgeprotocol::BridgeAXOutcome<T> result = outcome<T>(answer, context);
    if (const simulatorbridgeprotocol::BridgeAXFailure* reason = result.failureReason())
        throw failure(*reason, pid, frontmostMethod);
    return std::move(*std::get_if<0>(&result.result));
}

} // namespace DEVurazeResponse

} // namespace riduzudidoduravavi
