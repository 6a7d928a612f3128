/*
 * Turns the integration, its catalog, the projects and the off ids into the plain value the page
 * draws, without touching a widget. The make function does not sort: it expects projects already
 * put in order by ordered and keeps that order. Row i therefore comes from project i, which lets
 * the switch list pair rows and projects by index.
 */
#include "Screens/Integrations/IntegrationProjectsStepState.h"

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>

#include <algorithm>

namespace vosk {

namespace {

QString stepText(const char* text)
{
    // The struct is no QObject and has no tr(), so the translation context is named here.
    // Placeholders such as %1 are filled after the lookup, since the text with the placeholder is
    // the key.
    return QCoreApplication::translate("IntegrationProjectsStep", text);
}

} // namespace

IntegrationProjectsStepState IntegrationProjectsStepState::make(
    const std::optional<duzudevi::Integration>& integration, const std::optional<duzudevi::IntegrationCatalog>& catalog,
    const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& ordered, const QSet<QString>& offProjectIDs)
{
    IntegrationProjectsStepState state;
    if (!integration)
        return state;
    state.hasIntegration = true;
    state.name = integration->name;
    state.subtitle = subtitleOf(*integration, catalog);
    if (ordered.empty()) {
        state.everyChatLine = stepText("%1 is on in every chat.").arg(integration->name);
        return state;
    }
    state.sectionHeader = stepText("%1 is on in every project.").arg(integration->name);
    state.rows.reserve(ordered.size());
    // A project is on unless its id is in the off set, so a project nobody has switched yet shows
    // as on. An off id without a project adds no row.
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : ordered)
        state.rows.push_back({project->id(), project->name(), !offProjectIDs.contains(project->id())});
    return state;
}

QString IntegrationProjectsStepState::subtitleOf(const duzudevi::Integration& integration,
                                                 const std::optional<duzudevi::IntegrationCatalog>& catalog)
{
    if (const std::optional<duzudevi::DeviceIntegrationKind> kind = integration.kind.deviceKind())
        return IntegrationTools::deviceSummary(*kind);
    const qsizetype count = catalog ? qsizetype(catalog->tools.size()) : 0;
    if (count == 1)
        return stepText("1 tool");
    return stepText("%1 tools").arg(count);
}

std::vector<std::shared_ptr<duzudevi::ProjectModel>>
IntegrationProjectsStepState::ordered(std::vector<std::shared_ptr<duzudevi::ProjectModel>> projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const auto& left, const auto& right) {
        // The comparison must stay strict: with >=, two equal dates would each sort before the
        // other, which std::stable_sort does not allow.
        return left->lastEditedDate() > right->lastEditedDate();
    });
    return projects;
}

} // namespace vosk
