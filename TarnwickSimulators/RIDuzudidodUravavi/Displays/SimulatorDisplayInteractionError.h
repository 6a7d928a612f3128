/*
 * Declares the error value for interactions that can't be aimed at a display; the kind decides
 * which of its text, point and size mean anything.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QPointF>
#include <QSizeF>

namespace riduzudidoduravavi {

// Failures of aiming an interaction at a display.
class SimulatorDisplayInteractionError : public duzudevi::UserFacingError {
public:
    // The first three kinds carry a text, the last two a point, and only invalidPoint carries the
    // bounds as well.
    enum class Kind { unsupportedCapability, inactiveDisplay, missingMapping, invalidPoint, nonFinitePoint };

    static SimulatorDisplayInteractionError unsupportedCapability(QString capability);
    static SimulatorDisplayInteractionError inactiveDisplay(QString uniqueID);
    static SimulatorDisplayInteractionError missingMapping(QString uniqueID);
    static SimulatorDisplayInteractionError invalidPoint(QPointF point, QSizeF pointBounds);
    static SimulatorDisplayInteractionError nonFinitePoint(QPointF point);

    Kind kind() const { return m_kind; }
    // The capability or unique ID of the text cases.
    const QString& text() const { return m_text; }
    QPointF point() const { return m_point; }
    QSizeF pointBounds() const { return m_pointBounds; }
    const QString& errorDescription() const { return message(); }

private:
    // Private, so the factories alone decide which data goes with which kind.
    SimulatorDisplayInteractionError(Kind kind, QString description, QString text, QPointF point = {}, QSizeF bounds = {});

    Kind m_kind;
    QString m_text;
    // Reads (0, 0) for the text kinds, which looks like a real point, so check the kind first.
    QPointF m_point;
    // A default QSizeF is the invalid size -1 x -1, which is what kinds other than invalidPoint
    // hold.
    QSizeF m_pointBounds;
};

} // namespace riduzudidoduravavi
