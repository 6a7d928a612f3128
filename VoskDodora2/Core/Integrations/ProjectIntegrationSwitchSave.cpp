/*
 * Writes one project's switch for one integration to its state folder and tells the rest of the
 * app about it. save does the locked write and turns an exception into a log entry and false, so
 * callers must check the result. report sends the analytics event and is not called by save, which
 * leaves it to the caller to name the screen.
 */
#include "Core/Integrations/ProjectIntegrationSwitchSave.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"
#include "Storage/ProjectStateStore.h"

#include <QSet>

namespace vosk::ProjectIntegrationSwitchSave {

namespace Switches = duzudevi::ProjectIntegrationSwitches;

bool save(const duzudevi::ProjectModel& project, const QString& projectFolder, const IntegrationsModel& model,
          const QString& integrationID, bool isOn, const std::optional<QString>& metaFolder)
{
    QSet<QString> knownIDs;
    for (const duzudevi::Integration& integration : model.integrations())
        knownIDs.insert(integration.id);
    // Finding the folder, taking the lock and writing share one handler, so a failure in any of
    // them ends the same way.
    try {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(projectFolder, metaFolder);
        // Needs a name: an unnamed lock would be released at the end of its own statement, before
        // the write. It is held until the try block ends, so neither the logging nor the
        // announcement runs under it.
        const Switches::Lock lock(stateFolder);
        Switches::set(stateFolder, knownIDs, isOn ? Switches::Switch::on : Switches::Switch::off, integrationID);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("A project's integration switch could not be saved"),
                                       {{QStringLiteral("action"), QStringLiteral("switch_project_integration")},
                                        {QStringLiteral("project_id"), project.id()},
                                        {QStringLiteral("integration_id"), integrationID},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        return false;
    }
    // Reached only after a completed write, so listeners are not told of a switch that failed to
    // save.
    AppNotifications::shared().postProjectIntegrationSwitchesDidChange(projectFolder);
    return true;
}

void report(const duzudevi::Integration& integration, const duzudevi::ProjectModel& project, bool isOn,
            const QString& source)
{
    QVariantMap properties = IntegrationAnalytics::analyticsProperties(integration);
    // insert replaces a value already stored under the same key, so these two win over the
    // integration's own properties.
    properties.insert(QStringLiteral("is_on"), isOn);
    properties.insert(QStringLiteral("source"), source);
    ProductAnalyticsManager::captureProject(AnalyticsEvent::integrationProjectSwitched, project, properties);
}

} // namespace vosk::ProjectIntegrationSwitchSave
