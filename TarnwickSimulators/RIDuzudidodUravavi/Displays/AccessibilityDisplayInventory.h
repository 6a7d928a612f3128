#pragma once

#include "RIDuzudidodUravavi/Displays/DEVurazeDisplayCapabilities.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"

namespace riduzudidoduravavi::AccessibilityDisplayInventory {

inline constexpr std::size_t largestDisplayCount = 32;
// Counted in characters as a person reads them (grapheme clusters).
inline constexpr qsizetype longestUniqueIDCharacters = 1024;

// The guest's answer to a displays request, checked: a failure answer or an
// answer of another kind fails, as does an inventory that lacks a required
// capability or breaks the entry rules (at most 32 entries, unique IDs
// non-empty, at most 1024 characters and distinct, display IDs not 0 and
// distinct; "Invalid accessibility display inventory").
simulatorbridgeprotocol::BridgeAXDisplayInventory checked(const simulatorbridgeprotocol::BridgeAXAnswer& answer,
                                                          DEVurazeDisplayCapabilities required);

} // namespace riduzudidoduravavi::AccessibilityDisplayInventory
