#pragma once

#include <QString>

#include <optional>

namespace duzudevi {
struct Integration;
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class IntegrationsModel;

// Saving one project's switch of one integration, as every screen that shows
// such switches does it.
namespace ProjectIntegrationSwitchSave {

// Switches the integration on or off in the switches file of the project in
// projectFolder (its state folder under metaFolder, or the configured one
// without), under the switches lock; the ids kept are those of every
// integration the model holds. A failure is logged and gives false; a
// success is announced for the folder on a later turn.
bool save(const duzudevi::ProjectModel& project, const QString& projectFolder, const IntegrationsModel& model,
          const QString& integrationID, bool isOn, const std::optional<QString>& metaFolder = std::nullopt);

// Reports a saved switch to analytics for the project, with the screen it
// was flipped on as "source".
void report(const duzudevi::Integration& integration, const duzudevi::ProjectModel& project, bool isOn,
            const QString& source);

} // namespace ProjectIntegrationSwitchSave

} // namespace vosk
