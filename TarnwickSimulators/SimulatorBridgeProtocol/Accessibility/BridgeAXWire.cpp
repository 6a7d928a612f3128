#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"

namespace simulatorbridgeprotocol::BridgeAXWire {

const QStringList& defaultFetchList()
{
    // A function-local static: built once, safely even when first uses race.
    static const QStringList list = [] {
        QStringList raws;
        for (const Node key : {Node::elementType, Node::elementBaseType, Node::label, Node::value, Node::identifier,
                               Node::frame, Node::automationType, Node::xcTraits, Node::children})
            raws.append(rawValue(key));
        return raws;
    }();
    return list;
}

const std::vector<Node>& interactableAttributes()
{
    static const std::vector<Node> attributes{Node::isVisible, Node::visiblePoint, Node::centerPoint,
                                              Node::userInteractionEnabled};
    return attributes;
}

QString key(Request parameter)
{
    return rawValue(parameter);
}

std::optional<QString> flag(Request parameter)
{
    switch (parameter) {
    case Request::verb:
        return std::nullopt;
    case Request::pid:
        return QStringLiteral("--pid");
    case Request::displayID:
        return QStringLiteral("--display-id");
    case Request::maxDepth:
        return QStringLiteral("--max-depth");
    case Request::maxNodes:
        return QStringLiteral("--max-nodes");
    case Request::automationMode:
        return QStringLiteral("--automation-mode");
    case Request::traversal:
        return QStringLiteral("--traversal");
    case Request::clientType:
        return QStringLiteral("--client-type");
    case Request::attributes:
        return QStringLiteral("--attributes");
    case Request::explainUnreachable:
        return QStringLiteral("--explain-unreachable");
    case Request::x:
        return QStringLiteral("--x");
    case Request::y:
        return QStringLiteral("--y");
    case Request::method:
        return QStringLiteral("--method");
    case Request::action:
        return QStringLiteral("--action");
    case Request::value:
        return QStringLiteral("--value");
    case Request::setting:
        return QStringLiteral("--setting");
    case Request::enabled:
        return QStringLiteral("--enabled");
    case Request::assertKey:
        return QStringLiteral("--assert-key");
    case Request::assertValue:
        return QStringLiteral("--assert-value");
    case Request::busyThresholdMs:
        return QStringLiteral("--busy-threshold-ms");
    case Request::quietWindowMs:
        return QStringLiteral("--quiet-window-ms");
    }
    return std::nullopt;
}

QStringList argument(Request parameter, const QString& value)
{
    const std::optional<QString> option = flag(parameter);
    if (!option)
        return {};
    return {*option, value};
}

} // namespace simulatorbridgeprotocol::BridgeAXWire
