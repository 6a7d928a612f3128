#pragma once

#include <QString>

#include <optional>

namespace vosk {

// The device data an integration sheet connects.
enum class DeviceIntegrationKind { calendar, reminders, contacts, photos, maps };

// The one sheet the sidebar shows at a time. Its identity decides whether
// showing another is an update of the same sheet or a new one: two
// add-project sheets with different start pages are different sheets.
struct ListSheet {
    enum class Kind {
        addProject,
        deviceIntegration,
        accounts,
        sendFeedback,
        artifacts,
        yourSites,
        otherPlatform,
        addMCPServer,
        whatsNew,
        alwaysAllowed,
    };

    Kind kind = Kind::accounts;
    // The add-project flow's first page, as its text description
    // ("gitHub"); none starts at its first page.
    std::optional<QString> addProjectRoute;
    // Only for a device integration.
    DeviceIntegrationKind device = DeviceIntegrationKind::calendar;

    static ListSheet addProject(std::optional<QString> route = std::nullopt);
    static ListSheet deviceIntegration(DeviceIntegrationKind kind);
    static ListSheet plain(Kind kind);

    // "addProject", "addProject.gitHub", "device.calendar", "accounts", ...
    QString identity() const;

    friend bool operator==(const ListSheet&, const ListSheet&) = default;
};

} // namespace vosk
