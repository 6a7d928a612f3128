#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWriteRequest.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

BridgeAXWriteAssertion BridgeAXWriteAssertion::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<BridgeAXWire::Node>("key"), object.get<BridgeText>("value")};
}

Json BridgeAXWriteAssertion::toJson() const
{
    return duzudevi::JsonObjectWriter().put("key", key).put("value", value).take();
}

BridgeAXWriteRequest::Kind BridgeAXWriteRequest::Kind::fromJson(const duzudevi::JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, {"perform", "setValue"});
    if (chosen.index == 0)
        return perform(chosen.members.get<BridgeAXWire::Action>("action"));
    return setValue(chosen.members.get<QString>("value"));
}

Json BridgeAXWriteRequest::Kind::toJson() const
{
    if (const BridgeText* text = std::get_if<BridgeText>(&value))
        return BridgeJson::tagged("setValue", "value", text->text());
    return BridgeJson::tagged("perform", "action", duzudevi::encodeJson(std::get<BridgeAXWire::Action>(value)));
}

BridgeAXWire::Verb BridgeAXWriteRequest::verb() const
{
    return kind.isSetValue() ? BridgeAXWire::Verb::setValue : BridgeAXWire::Verb::perform;
}

BridgeAXWriteRequest BridgeAXWriteRequest::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXWriteRequest write;
    write.kind = object.get<Kind>("kind");
    write.x = object.get<double>("x");
    write.y = object.get<double>("y");
    if (const auto pid = object.optional("pid"))
        write.pid = BridgeJson::int32(*pid);
    write.assertion = object.getOptional<BridgeAXWriteAssertion>("assertion");
    if (const auto display = object.optional("displayID"))
        write.displayID = BridgeJson::uint32(*display);
    write.attributes = object.getOptional<BridgeTexts>("attributes");
    return write;
}

Json BridgeAXWriteRequest::toJson() const
{
    Json object = duzudevi::JsonObjectWriter()
                      .put("kind", kind)
                      .put("x", x)
                      .put("y", y)
                      .putIfPresent("assertion", assertion)
                      .putIfPresent("attributes", attributes)
                      .take();
    if (pid)
        object["pid"] = *pid;
    if (displayID)
        object["displayID"] = *displayID;
    return object;
}

} // namespace simulatorbridgeprotocol
