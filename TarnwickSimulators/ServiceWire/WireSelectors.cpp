/*
 * Holds the contract as one table built on first use and looked up by exact selector name.
 * WireMessage.cpp reads argument and reply kinds from it when decoding, so a changed row changes
 * what both decodeCall and decodeReply accept.
 */
#include "ServiceWire/WireSelectors.h"

namespace servicewire {

const std::vector<Selector>& selectors()
{
    using enum ArgumentKind;
    // Kinds stand in wire order. The "reply:" part of a name is no argument: the rotate call has
    // two texts, and its reply one optional text. nullopt means no reply at all, whereas an empty
    // list would mean a reply without arguments.
    static const std::vector<Selector> table = {
        {QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"), Direction::toService, {text, text, text},
         std::vector<ArgumentKind>{optionalSurface, optionalText}},
        {QStringLiteral("detachWithDevice:"), Direction::toService, {text}, std::nullopt},
        {QStringLiteral("touchWithDevice:phase:x:y:edge:"), Direction::toService, {text, integer, number, number, optionalText}, std::nullopt},
        {QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:"), Direction::toService,
         {text, integer, number, number, number, number}, std::nullopt},
        {QStringLiteral("keyWithDevice:usage:isDown:"), Direction::toService, {text, unsigned32, boolean}, std::nullopt},
        {QStringLiteral("pressWithDevice:button:"), Direction::toService, {text, text}, std::nullopt},
        {QStringLiteral("rotateWithDevice:to:reply:"), Direction::toService, {text, text}, std::vector<ArgumentKind>{optionalText}},
        {QStringLiteral("shakeWithDevice:"), Direction::toService, {text}, std::nullopt},
        {QStringLiteral("surfaceChangedWithDevice:surface:"), Direction::toClient, {text, optionalSurface}, std::nullopt},
        {QStringLiteral("screenChangedWithDevice:rotation:width:height:"), Direction::toClient, {text, text, number, number}, std::nullopt},
        {QStringLiteral("endedWithDevice:reason:"), Direction::toClient, {text, text}, std::nullopt},
    };
    return table;
}

// The pointer leads into the static table, so it stays valid and the caller must not delete it.
const Selector* findSelector(const QString& name)
{
    for (const Selector& selector : selectors()) {
        if (selector.name == name)
            return &selector;
    }
    return nullptr;
}

} // namespace servicewire
