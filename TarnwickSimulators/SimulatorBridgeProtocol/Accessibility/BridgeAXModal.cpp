#include "SimulatorBridgeProtocol/Accessibility/BridgeAXModal.h"

#include "SimulatorBridgeProtocol/Json/WireEnum.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

namespace {

std::optional<QString> textEntry(const QVariantMap& payload, const QString& key)
{
    const auto found = payload.find(key);
    if (found == payload.end() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

} // namespace

std::optional<BridgeAXModal> BridgeAXModal::fromPayload(const QVariantMap& payload)
{
    const std::optional<QString> kindText = textEntry(payload, QStringLiteral("kind"));
    const std::optional<Kind> kind = kindText ? fromRawValue<Kind>(*kindText) : std::nullopt;
    const std::optional<QString> elementType = textEntry(payload, QStringLiteral("elementType"));
    if (!kind || !elementType)
        return std::nullopt;
    BridgeAXModal modal{*kind, *elementType, std::nullopt};
    if (const std::optional<QString> label = textEntry(payload, QStringLiteral("label")))
        modal.label = *label;
    return modal;
}

QVariantMap BridgeAXModal::payload() const
{
    QVariantMap entries{{QStringLiteral("kind"), rawValue(kind)}, {QStringLiteral("elementType"), elementType.text()}};
    if (label)
        entries.insert(QStringLiteral("label"), label->text());
    return entries;
}

BridgeAXModal BridgeAXModal::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<Kind>("kind"), object.get<BridgeText>("elementType"), object.getOptional<BridgeText>("label")};
}

duzudevi::Json BridgeAXModal::toJson() const
{
    return duzudevi::JsonObjectWriter().put("kind", kind).put("elementType", elementType).putIfPresent("label", label).take();
}

} // namespace simulatorbridgeprotocol
