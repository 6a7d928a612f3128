/*
 * Builds each display-finding failure through a named factory that fixes its kind, its message and
 * the data that goes with it. All of them pass through one private constructor, which gives every
 * kind the same error code, so callers tell them apart by kind.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"

#include "RADurerirEdad/Text/NumberText.h"

namespace riduzudidoduravavi {

SimulatorDisplayError::SimulatorDisplayError(Kind kind, QString description, QStringList uniqueIDs, double seconds)
    : UserFacingError(std::move(description), QStringLiteral("simulator_display_failed"))
    , m_kind(kind)
    , m_uniqueIDs(std::move(uniqueIDs))
    , m_seconds(seconds)
{
}

SimulatorDisplayError SimulatorDisplayError::ambiguousActiveDisplays(QStringList uniqueIDs)
{
    // The message copies the IDs before the list is moved into the error below; moving first could
    // leave the message without them. IDs "A" and "B" end it with "A, B".
    QString description = QStringLiteral("Simulator currently reports multiple active integrated displays: ")
                          + uniqueIDs.join(QStringLiteral(", "));
    return SimulatorDisplayError(Kind::ambiguousActiveDisplays, std::move(description), std::move(uniqueIDs));
}

SimulatorDisplayError SimulatorDisplayError::screensNotReported(double withinSeconds)
{
    // The limit goes into the text and is also stored as a number, so callers needn't parse the
    // message.
    return SimulatorDisplayError(Kind::screensNotReported,
                                 QStringLiteral("Simulator did not report its displays within ")
                                     + radureriredad::doubleText(withinSeconds) + QStringLiteral(" seconds"),
                                 {}, withinSeconds);
}

SimulatorDisplayError SimulatorDisplayError::changed()
{
    return SimulatorDisplayError(Kind::changed, QStringLiteral("Simulator display changed during the operation"));
}

SimulatorDisplayError SimulatorDisplayError::transitioning()
{
    // Thrown when a configuration is read while its phase is not settled.
    return SimulatorDisplayError(
        Kind::transitioning,
        QStringLiteral("Simulator display is still changing: layout has moved to a display that is not lit yet"));
}

SimulatorDisplayError SimulatorDisplayError::noActiveIntegratedDisplay()
{
    return SimulatorDisplayError(Kind::noActiveIntegratedDisplay,
                                 QStringLiteral("Simulator currently reports no active integrated display"));
}

} // namespace riduzudidoduravavi
