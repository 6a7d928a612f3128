#include "RIDuzudidodUravavi/Displays/AccessibilityDisplayInventory.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeResponse.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace riduzudidoduravavi::AccessibilityDisplayInventory {

using simulatorbridgeprotocol::BridgeAXDisplayInventory;
using simulatorbridgeprotocol::BridgeAXFailure;
using ErrorKind = simulatorbridgeprotocol::BridgeAXWire::ErrorKind;

namespace {

// A guest without display discovery is told apart; every other failure is worded as any answer's.
[[noreturn]] void throwGuestFailure(const BridgeAXFailure& failure)
{
    if (failure.kind == ErrorKind::capabilityUnavailable)
        throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("accessibility display discovery"));
    throw DEVurazeResponse::failure(failure, std::nullopt, std::nullopt);
}

void requireCapability(DEVurazeDisplayCapabilities required, int option, bool advertised, const char* capability)
{
    if (required.contains({option}) && !advertised)
        throw SimulatorDisplayInteractionError::unsupportedCapability(QString::fromLatin1(capability));
}

void requireCapabilities(const BridgeAXDisplayInventory& inventory, DEVurazeDisplayCapabilities required)
{
    requireCapability(required, DEVurazeDisplayCapabilities::scopedInteractions, inventory.displayScopedInteractions,
                      "display-scoped accessibility interactions in this guest");
    requireCapability(required, DEVurazeDisplayCapabilities::scopedTrees, inventory.displayScopedTrees,
                      "display-scoped accessibility trees in this guest");
    requireCapability(required, DEVurazeDisplayCapabilities::scopedQuiescence, inventory.displayScopedQuiescence,
                      "display-scoped quiescence in this guest");
}

bool isLongerThanAllowed(const QString& uniqueID)
{
    // A character takes at least one UTF-16 unit, so only a longer text needs counting.
    if (uniqueID.size() <= longestUniqueIDCharacters)
        return false;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, uniqueID);
    qsizetype count = 0;
    while (characters.toNextBoundary() >= 0) {
        if (++count > longestUniqueIDCharacters)
            return true;
    }
    return false;
}

bool followsTheEntryRules(const std::vector<BridgeAXDisplayInventory::Display>& displays)
{
    if (displays.size() > largestDisplayCount)
        return false;
    QSet<QString> uniqueIDs;
    QSet<quint32> displayIDs;
    for (const BridgeAXDisplayInventory::Display& entry : displays) {
        const QString& uniqueID = entry.uniqueID.text();
        if (uniqueID.isEmpty() || isLongerThanAllowed(uniqueID) || entry.displayID == 0)
            return false;
        if (uniqueIDs.contains(uniqueID) || displayIDs.contains(entry.displayID))
            return false;
        uniqueIDs.insert(uniqueID);
        displayIDs.insert(entry.displayID);
    }
    return true;
}

} // namespace

BridgeAXDisplayInventory checked(const simulatorbridgeprotocol::BridgeAXAnswer& answer, DEVurazeDisplayCapabilities required)
{
    simulatorbridgeprotocol::BridgeAXOutcome<BridgeAXDisplayInventory> outcome =
        DEVurazeResponse::outcome<BridgeAXDisplayInventory>(answer, QStringLiteral("display inventory"));
    if (const BridgeAXFailure* reason = outcome.failureReason())
        throwGuestFailure(*reason);
    BridgeAXDisplayInventory inventory = std::move(*std::get_if<0>(&outcome.result));
    requireCapabilities(inventory, required);
    if (!followsTheEntryRules(inventory.displays))
        throw DEVurazeError::guestFailure(QStringLiteral("Invalid accessibility display inventory"));
    return inventory;
}

} // namespace riduzudidoduravavi::AccessibilityDisplayInventory
