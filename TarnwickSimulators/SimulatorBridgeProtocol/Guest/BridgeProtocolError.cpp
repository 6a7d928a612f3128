/*
 * Builds the protocol's refusals, each with its own kind and message. They share one identifier
 * string, so kind() is what tells them apart.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeProtocolError.h"

namespace simulatorbridgeprotocol {

BridgeProtocolError::BridgeProtocolError(Kind kind, qint64 version, const QString& message)
    : UserFacingError(message, QStringLiteral("bridge_protocol_error"))
    , m_kind(kind)
    , m_version(version)
{
}

BridgeProtocolError BridgeProtocolError::unsupportedVersion(qint64 version)
{
    // Version 5 gives "speaks version 5, not version 6". The 6 is literal text and has to change
    // together with BridgeRequest::currentVersion.
    return {Kind::unsupportedVersion, version, QStringLiteral("The guest bridge speaks version %1, not version 6").arg(version)};
}

BridgeProtocolError BridgeProtocolError::invalidJSONValue()
{
    return {Kind::invalidJSONValue, 0, QStringLiteral("The value cannot be represented as JSON")};
}

BridgeProtocolError BridgeProtocolError::mismatchedResponse()
{
    return {Kind::mismatchedResponse, 0, QStringLiteral("The guest's response does not belong to the request")};
}

} // namespace simulatorbridgeprotocol
