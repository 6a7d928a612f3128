/*
 * Builds the errors for interactions that can't be aimed at a display, each with a readable
 * message and the data behind it. The small helpers word the point messages, so that a coordinate
 * that is NaN or infinite is named rather than reported as merely out of range. The factories then
 * hand everything to one constructor that sets a shared error code.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <QStringList>

#include <cmath>

namespace riduzudidoduravavi {

namespace {

// Leaves the bracket open; both callers add the closing one themselves.
QString pointText(QPointF point)
{
    return QStringLiteral("Touch point (") + radureriredad::doubleText(point.x()) + QStringLiteral(", ")
           + radureriredad::doubleText(point.y());
}

// Call it only for a value that is not finite, since whatever is not NaN is worded as infinite.
QString coordinateNote(QChar letter, double value)
{
    return QString(letter) + (std::isnan(value) ? QStringLiteral(" is NaN") : QStringLiteral(" is infinite"));
}

// "x is NaN, y is infinite" for the coordinates that are not finite.
QString nonFiniteNotes(QPointF point)
{
    // Stays empty when both coordinates are finite, so callers use it only for a point that is
    // not.
    QStringList notes;
    if (!std::isfinite(point.x()))
        notes << coordinateNote(QLatin1Char('x'), point.x());
    if (!std::isfinite(point.y()))
        notes << coordinateNote(QLatin1Char('y'), point.y());
    return notes.join(QStringLiteral(", "));
}

bool isFinitePoint(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

SimulatorDisplayInteractionError::SimulatorDisplayInteractionError(Kind kind, QString description, QString text,
                                                                   QPointF point, QSizeF bounds)
    : UserFacingError(std::move(description), QStringLiteral("simulator_display_interaction_failed"))
    , m_kind(kind)
    , m_text(std::move(text))
    , m_point(point)
    , m_pointBounds(bounds)
{
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::unsupportedCapability(QString capability)
{
    // The capability is copied into the message before it is moved into the error as its text.
    // Callers pass a noun phrase that completes the sentence, such as "one active integrated
    // display".
    QString description = QStringLiteral("Simulator does not support ") + capability;
    return SimulatorDisplayInteractionError(Kind::unsupportedCapability, std::move(description), std::move(capability));
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::inactiveDisplay(QString uniqueID)
{
    // As in the other text cases, the message must be complete before the ID is moved away.
    QString description = QStringLiteral("Display ") + uniqueID + QStringLiteral(" is not the active integrated display");
    return SimulatorDisplayInteractionError(Kind::inactiveDisplay, std::move(description), std::move(uniqueID));
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::missingMapping(QString uniqueID)
{
    QString description = QStringLiteral("Display ") + uniqueID
                          + QStringLiteral(" has no unique accessibility and touchscreen mapping");
    return SimulatorDisplayInteractionError(Kind::missingMapping, std::move(description), std::move(uniqueID));
}

SimulatorDisplayInteractionError SimulatorDisplayInteractionError::invalidPoint(QPointF point, QSizeF pointBounds)
{
    // The phrase has to lead into "the display's point bounds" below. A NaN x gives "is not a real
    // position (x is NaN) within", while a finite point gives "is outside".
    const QString phrase = isFinitePoint(point)
                               ? QStringLiteral("is outside")
                               : QStringLiteral("is not a real position (") + nonFiniteNotes(point) + QStringLiteral(") within");
    const QString description = pointText(point) + QStringLiteral(") ") + phrase + QStringLiteral(" the display's point bounds (")
                                + radureriredad::doubleText(pointBounds.width()) + QStringLiteral(" x ")
                                + radureriredad::doubleText(pointBounds.height()) + QStringLiteral(")");
    // The rejected point and the allowed size travel with the error, so a caller can read them
    // without parsing the message.
    return SimulatorDisplayInteractionError(Kind::invalidPoint, description, {}, point, pointBounds);
}

// For a point refused without a display size at hand, so the message names no bounds and
// pointBounds() keeps its default. The point must have a coordinate that is not finite, or the
// notes in brackets would be empty.
SimulatorDisplayInteractionError SimulatorDisplayInteractionError::nonFinitePoint(QPointF point)
{
    const QString description = pointText(point) + QStringLiteral(") is not a real position (") + nonFiniteNotes(point)
                                + QStringLiteral(")");
    return SimulatorDisplayInteractionError(Kind::nonFinitePoint, description, {}, point);
}

} // namespace riduzudidoduravavi
