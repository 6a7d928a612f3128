/*
 * Puts the given problem into a fixed sentence and attaches the identifier shared by property-list
 * write failures.
 */
#include "SimulatorBridgeProtocol/Guest/PropertyListWriteError.h"

namespace simulatorbridgeprotocol {

PropertyListWriteError::PropertyListWriteError(const QString& problem)
    : UserFacingError(QStringLiteral("The property list could not be written: %1").arg(problem),
                      QStringLiteral("property_list_write_failed"))
{
}

} // namespace simulatorbridgeprotocol
