#include "SimulatorBridgeProtocol/Accessibility/BridgeAXNode.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

#include <tuple>

namespace simulatorbridgeprotocol {

using duzudevi::Json;
using duzudevi::JsonObjectReader;
using duzudevi::JsonValueReader;
using BridgeAXWire::Node;

namespace {

// Made once: every node of a tree looks up all of them.
const std::string& keyOf(Node key)
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> raws;
        for (const Node each : allCases<Node>())
            raws.push_back(rawValue(each).toStdString());
        return raws;
    }();
    return keys[size_t(key)];
}

template<class Value, class Read>
std::optional<Value> readNodeMember(const JsonObjectReader& object, Node key, Read read)
{
    if (const std::optional<JsonValueReader> member = object.optional(keyOf(key)))
        return read(*member);
    return std::nullopt;
}

std::optional<BridgeAXScalar> readScalar(const JsonObjectReader& object, Node key)
{
    return object.getOptional<BridgeAXScalar>(keyOf(key));
}

std::optional<quint64> readUnsigned(const JsonObjectReader& object, Node key)
{
    return readNodeMember<quint64>(object, key, BridgeJson::uint64);
}

std::optional<BridgeAXPoint> readPoint(const JsonObjectReader& object, Node key)
{
    return readNodeMember<BridgeAXPoint>(object, key,
                                         [](const JsonValueReader& member) { return BridgeAXPoint::fromJson(member.asObject()); });
}

std::optional<std::vector<BridgeAXNode>> readChildren(const JsonObjectReader& object, int depth)
{
    return readNodeMember<std::vector<BridgeAXNode>>(object, Node::children, [depth](const JsonValueReader& member) {
        const std::vector<JsonValueReader> elements = member.asArray();
        std::vector<BridgeAXNode> children;
        children.reserve(elements.size());
        for (const JsonValueReader& element : elements)
            children.push_back(BridgeAXNode::fromJson(element.asObject(), depth + 1));
        return children;
    });
}

std::optional<std::map<QString, BridgeText>> readFailures(const JsonObjectReader& object)
{
    return readNodeMember<std::map<QString, BridgeText>>(object, Node::attributeReadFailures, [](const JsonValueReader& member) {
        member.asObject();
        std::map<QString, BridgeText> failures;
        for (const auto& [attribute, text] : member.json().items()) {
            const QString name = QString::fromStdString(attribute);
            failures.emplace(name, JsonValueReader(text, member.path() + u'.' + name).asString());
        }
        return failures;
    });
}

template<class T>
void putIfPresent(duzudevi::JsonObjectWriter& writer, Node key, const std::optional<T>& value)
{
    writer.putIfPresent(keyOf(key), value);
}

Json childrenJson(const std::vector<BridgeAXNode>& children)
{
    Json array = Json::array();
    for (const BridgeAXNode& child : children)
        array.push_back(child.toJson());
    return array;
}

Json failuresJson(const std::map<QString, BridgeText>& failures)
{
    Json object = Json::object();
    for (const auto& [attribute, text] : failures)
        object[attribute.toStdString()] = text.text();
    return object;
}

} // namespace

BridgeAXNode BridgeAXNode::fromJson(const JsonObjectReader& object, int depth)
{
    if (depth > BridgeJson::maxTreeDepth)
        object.fail(QStringLiteral("the element tree is nested deeper than %1 levels").arg(BridgeJson::maxTreeDepth));
    BridgeAXNode node;
    node.elementType = readScalar(object, Node::elementType);
    node.elementBaseType = readScalar(object, Node::elementBaseType);
    node.label = readScalar(object, Node::label);
    node.value = readScalar(object, Node::value);
    node.identifier = readScalar(object, Node::identifier);
    node.frame = readNodeMember<BridgeAXRect>(object, Node::frame,
                                              [](const JsonValueReader& member) { return BridgeAXRect::fromJson(member.asObject()); });
    node.automationType = readScalar(object, Node::automationType);
    node.xcTraits = readUnsigned(object, Node::xcTraits);
    node.children = readChildren(object, depth);
    node.windowDisplayID = readNodeMember<quint32>(object, Node::windowDisplayID, BridgeJson::uint32);
    node.isVisible = object.getOptional<bool>(keyOf(Node::isVisible));
    node.visiblePoint = readPoint(object, Node::visiblePoint);
    node.centerPoint = readPoint(object, Node::centerPoint);
    node.userInteractionEnabled = object.getOptional<bool>(keyOf(Node::userInteractionEnabled));
    if (const std::optional<JsonValueReader> explanation = object.optional(keyOf(Node::explainedBy)))
        node.explainedBy.setWrappedValue(BridgeAXNode::fromJson(explanation->asObject(), depth + 1));
    node.isEnabled = object.getOptional<bool>(keyOf(Node::isEnabled));
    node.translatorRole = readNodeMember<qint64>(object, Node::translatorRole, BridgeJson::int64);
    node.translatorSubrole = readNodeMember<qint64>(object, Node::translatorSubrole, BridgeJson::int64);
    node.traits = readUnsigned(object, Node::traits);
    node.elementIdentity = readUnsigned(object, Node::elementIdentity);
    node.attributeReadFailures = readFailures(object);
    return node;
}

Json BridgeAXNode::toJson() const
{
    duzudevi::JsonObjectWriter writer;
    putIfPresent(writer, Node::elementType, elementType);
    putIfPresent(writer, Node::elementBaseType, elementBaseType);
    putIfPresent(writer, Node::label, label);
    putIfPresent(writer, Node::value, value);
    putIfPresent(writer, Node::identifier, identifier);
    putIfPresent(writer, Node::frame, frame);
    putIfPresent(writer, Node::automationType, automationType);
    Json object = writer.take();
    if (xcTraits)
        object[keyOf(Node::xcTraits)] = *xcTraits;
    if (children)
        object[keyOf(Node::children)] = childrenJson(*children);
    if (windowDisplayID)
        object[keyOf(Node::windowDisplayID)] = *windowDisplayID;
    if (isVisible)
        object[keyOf(Node::isVisible)] = *isVisible;
    if (visiblePoint)
        object[keyOf(Node::visiblePoint)] = visiblePoint->toJson();
    if (centerPoint)
        object[keyOf(Node::centerPoint)] = centerPoint->toJson();
    if (userInteractionEnabled)
        object[keyOf(Node::userInteractionEnabled)] = *userInteractionEnabled;
    if (const std::optional<BridgeAXNode>& explanation = explainedBy.wrappedValue())
        object[keyOf(Node::explainedBy)] = explanation->toJson();
    if (isEnabled)
        object[keyOf(Node::isEnabled)] = *isEnabled;
    if (translatorRole)
        object[keyOf(Node::translatorRole)] = *translatorRole;
    if (translatorSubrole)
        object[keyOf(Node::translatorSubrole)] = *translatorSubrole;
    if (traits)
        object[keyOf(Node::traits)] = *traits;
    if (elementIdentity)
        object[keyOf(Node::elementIdentity)] = *elementIdentity;
    if (attributeReadFailures)
        object[keyOf(Node::attributeReadFailures)] = failuresJson(*attributeReadFailures);
    return object;
}

bool BridgeAXNode::operator==(const BridgeAXNode& other) const
{
    const auto fields = [](const BridgeAXNode& node) {
        return std::tie(node.elementType, node.elementBaseType, node.label, node.value, node.identifier, node.frame,
                        node.automationType, node.xcTraits, node.children, node.windowDisplayID, node.isVisible,
                        node.visiblePoint, node.centerPoint, node.userInteractionEnabled, node.explainedBy, node.isEnabled,
                        node.translatorRole, node.translatorSubrole, node.traits, node.elementIdentity,
                        node.attributeReadFailures);
    };
    return fields(*this) == fields(other);
}

} // namespace simulatorbridgeprotocol
