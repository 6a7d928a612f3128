/*
 * Makes the functions through which the workspace sends its events, each bound to one project or
 * to none.
 */
#include "Core/Workspace/WorkspaceAnalytics.h"

#include "Core/Analytics/ProductAnalyticsManager.h"

namespace vosk {

// The returned function shares ownership, so the project lives at least as long as any copy of it.
// A null project is accepted and makes each call do nothing.
WorkspaceCapture projectCapture(std::shared_ptr<duzudevi::ProjectModel> project)
{
    return [project = std::move(project)](AnalyticsEvent event, const QVariantMap& properties) {
        if (project)
            ProductAnalyticsManager::captureProject(event, *project, properties);
    };
}

WorkspaceCapture chatCapture(std::shared_ptr<duzudevi::ProjectModel> project)
{
    return [project = std::move(project)](AnalyticsEvent event, const QVariantMap& properties) {
        // Checked at each call, but the project itself is fixed when the function is made.
        if (project)
            ProductAnalyticsManager::captureProject(event, *project, properties);
        else
            ProductAnalyticsManager::capture(event, properties);
    };
}

} // namespace vosk
