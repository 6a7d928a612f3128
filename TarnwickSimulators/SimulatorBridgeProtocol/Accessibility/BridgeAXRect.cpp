#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRect.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXPoint.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeAXRect::BridgeAXRect(std::optional<double> x, std::optional<double> y, std::optional<double> width,
                           std::optional<double> height)
    : x(finiteCoordinate(x))
    , y(finiteCoordinate(y))
    , width(finiteCoordinate(width))
    , height(finiteCoordinate(height))
{
}

BridgeAXRect BridgeAXRect::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXRect rect;
    rect.x = object.getOptional<double>("X");
    rect.y = object.getOptional<double>("Y");
    rect.width = object.getOptional<double>("Width");
    rect.height = object.getOptional<double>("Height");
    return rect;
}

duzudevi::Json BridgeAXRect::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .putIfPresent("X", x)
        .putIfPresent("Y", y)
        .putIfPresent("Width", width)
        .putIfPresent("Height", height)
        .take();
}

} // namespace simulatorbridgeprotocol
