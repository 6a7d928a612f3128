#include "SimulatorBridgeProtocol/Accessibility/BridgeAXPoint.h"

#include "Json/JsonObjectWriter.h"

#include <cmath>

namespace simulatorbridgeprotocol {

std::optional<double> finiteCoordinate(std::optional<double> value)
{
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

BridgeAXPoint::BridgeAXPoint(std::optional<double> x, std::optional<double> y)
    : x(finiteCoordinate(x))
    , y(finiteCoordinate(y))
{
}

BridgeAXPoint BridgeAXPoint::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXPoint point;
    point.x = object.getOptional<double>("X");
    point.y = object.getOptional<double>("Y");
    return point;
}

duzudevi::Json BridgeAXPoint::toJson() const
{
    return duzudevi::JsonObjectWriter().putIfPresent("X", x).putIfPresent("Y", y).take();
}

} // namespace simulatorbridgeprotocol
