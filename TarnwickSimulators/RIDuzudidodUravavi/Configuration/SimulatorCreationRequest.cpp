/*
 * Prints a creation request as one line, with the selector's kind shown beside its text.
 */
#include "RIDuzudidodUravavi/Configuration/SimulatorCreationRequest.h"

namespace riduzudidoduravavi {

namespace {

QString selectorText(const SimulatorSelector& selector)
{
    const QString kind =
        selector.kind == SimulatorSelector::Kind::identifier ? QStringLiteral("identifier") : QStringLiteral("name");
    return QStringLiteral("%1(\"%2\")").arg(kind, selector.text);
}

} // namespace

QString SimulatorCreationRequest::description() const
{
    // Both values go into one arg() call, so a "%2" inside the device text is not replaced by the
    // runtime.
    return QStringLiteral("SimulatorCreationRequest(device: %1, runtime: %2)")
        .arg(selectorText(device), runtime ? selectorText(*runtime) : QStringLiteral("nil"));
}

} // namespace riduzudidoduravavi
