/*
 * Mixes two values in a straight line, by a rule chosen from the start value's type. The end value
 * is read as that same type, so both have to hold the same kind.
 */
#include "Views/Animation/SpringValues.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace vosk::SpringValues {
namespace {

QPointF mix(const QPointF& from, const QPointF& to, double amount)
{
    return from + (to - from) * amount;
}

float mixChannel(float from, float to, double amount)
{
    // An overshoot would leave the channel's range: from 0.2 to 0.9 at 1.2 comes to 1.04 and is
    // held at 1.
    return std::clamp(static_cast<float>(from + (to - from) * amount), 0.0F, 1.0F);
}

} // namespace

QVariant mixed(const QVariant& from, const QVariant& to, double amount)
{
    switch (from.typeId()) {
    case QMetaType::QRectF: {
        const QRectF start = from.toRectF();
        const QRectF end = to.toRectF();
        // Each corner travels on its own: edges at 0 and 100 going to 50 and 250 stand at 25 and
        // 175 halfway.
        return QRectF(mix(start.topLeft(), end.topLeft(), amount), mix(start.bottomRight(), end.bottomRight(), amount));
    }
    case QMetaType::QPointF:
        return mix(from.toPointF(), to.toPointF(), amount);
    case QMetaType::QColor: {
        // Colours held in another model, such as HSV, are converted first, so that like channels
        // are mixed.
        const QColor start = from.value<QColor>().toRgb();
        const QColor end = to.value<QColor>().toRgb();
        return QColor::fromRgbF(mixChannel(start.redF(), end.redF(), amount),
                                mixChannel(start.greenF(), end.greenF(), amount),
                                mixChannel(start.blueF(), end.blueF(), amount),
                                mixChannel(start.alphaF(), end.alphaF(), amount));
    }
    default:
        // Whole numbers come back as doubles too: 10 to 20 at 1.1 gives 21.0.
        return from.toDouble() + (to.toDouble() - from.toDouble()) * amount;
    }
}

} // namespace vosk::SpringValues
