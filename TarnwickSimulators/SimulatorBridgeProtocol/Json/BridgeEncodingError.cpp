/*
 * Puts the given problem into a fixed sentence and attaches the identifier shared by JSON encoding
 * failures.
 */
#include "SimulatorBridgeProtocol/Json/BridgeEncodingError.h"

namespace simulatorbridgeprotocol {

BridgeEncodingError::BridgeEncodingError(const QString& problem)
    : UserFacingError(QStringLiteral("The value could not be written as JSON: %1").arg(problem),
                      QStringLiteral("bridge_json_encode_failed"))
{
}

} // namespace simulatorbridgeprotocol
