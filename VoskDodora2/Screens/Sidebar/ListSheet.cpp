/*
 * Builds descriptions of the sidebar's sheets and derives a text identity from each. The factories
 * start from a default sheet and set just the fields their kind uses, so the unused ones keep
 * their defaults and equality does not trip over leftovers. identity() then folds the kind and its
 * one relevant detail into a string.
 */
#include "Screens/Sidebar/ListSheet.h"

#include <utility>

namespace vosk {

namespace {

// The name is part of the sheet's identity, so two kinds must never share one.
QString deviceName(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("calendar");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("reminders");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("contacts");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("photos");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("maps");
    }
    return {};
}

} // namespace

ListSheet ListSheet::addProject(std::optional<QString> route)
{
    ListSheet sheet;
    sheet.kind = Kind::addProject;
    sheet.addProjectRoute = std::move(route);
    return sheet;
}

ListSheet ListSheet::deviceIntegration(DeviceIntegrationKind kind)
{
    ListSheet sheet;
    sheet.kind = Kind::deviceIntegration;
    sheet.device = kind;
    return sheet;
}

// Meant for the kinds that carry no detail. With Kind::deviceIntegration the device would stay at
// its default, giving "device.calendar".
ListSheet ListSheet::plain(Kind kind)
{
    ListSheet sheet;
    sheet.kind = kind;
    return sheet;
}

// The route "gitHub" gives "addProject.gitHub" and no route gives "addProject", so the two count
// as different sheets. The other add-on is the device name; the remaining kinds are told apart by
// their own name alone.
QString ListSheet::identity() const
{
    switch (kind) {
    case Kind::addProject:
        return addProjectRoute ? QStringLiteral("addProject.") + *addProjectRoute : QStringLiteral("addProject");
    case Kind::deviceIntegration:
        return QStringLiteral("device.") + deviceName(device);
    case Kind::accounts:
        return QStringLiteral("accounts");
    case Kind::sendFeedback:
        return QStringLiteral("sendFeedback");
    case Kind::artifacts:
        return QStringLiteral("artifacts");
    case Kind::yourSites:
        return QStringLiteral("yourSites");
    case Kind::otherPlatform:
        return QStringLiteral("otherPlatform");
    case Kind::addMCPServer:
        return QStringLiteral("addMCPServer");
    case Kind::whatsNew:
        return QStringLiteral("whatsNew");
    case Kind::alwaysAllowed:
        return QStringLiteral("alwaysAllowed");
    }
    // Reached only by a value outside the enum, as each kind returns above.
    return {};
}

} // namespace vosk
