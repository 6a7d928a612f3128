/*
 * Builds the errors for a missing display capability and for a touch point with an infinite or NaN
 * coordinate. Both factories go through the private constructor, which gives them one shared error
 * code, so callers tell them apart by kind.
 */
#include "RIDuzudidodUravavi/HID/DisplayContract/SimulatorDisplayInteractionError.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <QStringList>

#include <cmath>

namespace riduzudidoduravavi {

namespace {

void noteNonFinite(QStringList& notes, const QString& letter, double value)
{
    // Infinity of either sign gets the same note, and a finite value adds none, so the notes name
    // just the offending coordinates.
    if (std::isinf(value))
        notes.append(letter + QStringLiteral(" is infinite"));
    else if (std::isnan(value))
        notes.append(letter + QStringLiteral(" is NaN"));
}

} // namespace

SimulatorDisplayInteractionError::SimulatorDisplayInteractionError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("simulator_display_interaction_failed"))
    , m_kind(kind)
{
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::unsupportedCapability(const QString& capability)
{
    return SimulatorDisplayInteractionError(Kind::unsupportedCapability, QStringLiteral("Simulator does not support ") + capability);
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::nonFinitePoint(double x, double y)
{
    // For x NaN and y 5 the sole note is "x is NaN", which ends the sentence in brackets; with
    // both bad, a comma joins the two.
    QStringList notes;
    noteNonFinite(notes, QStringLiteral("x"), x);
    noteNonFinite(notes, QStringLiteral("y"), y);
    return SimulatorDisplayInteractionError(Kind::nonFinitePoint, QStringLiteral("Touch point (") + radureriredad::doubleText(x) + QStringLiteral(", ")
                                                                      + radureriredad::doubleText(y) + QStringLiteral(") is not a real position (")
                                                                      + notes.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

} // namespace riduzudidoduravavi
