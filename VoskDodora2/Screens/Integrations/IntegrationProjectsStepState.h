#pragma once

#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

// What the projects step after adding an integration shows, worked out from
// the integration, its catalog, the projects and the ids of the projects in
// which the integration is off. A plain value.
struct IntegrationProjectsStepState {
    struct Row {
        QString projectID;
        QString name;
        bool isOn = true;

        bool operator==(const Row&) const = default;
    };

    // False when the model has no integration of that id: the page is empty.
    bool hasIntegration = false;
    QString name;
    QString subtitle;
    // With no projects at all: the one line in place of the switches.
    std::optional<QString> everyChatLine;
    // With projects: the switches' section header.
    QString sectionHeader;
    // One switch per project, most recently edited first.
    std::vector<Row> rows;

    bool operator==(const IntegrationProjectsStepState&) const = default;

    static IntegrationProjectsStepState make(const std::optional<duzudevi::Integration>& integration,
                                             const std::optional<duzudevi::IntegrationCatalog>& catalog,
                                             const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& ordered,
                                             const QSet<QString>& offProjectIDs);

    // A device integration's description, else the count of its catalog's
    // tools ("1 tool", "0 tools" without a catalog).
    static QString subtitleOf(const duzudevi::Integration& integration,
                              const std::optional<duzudevi::IntegrationCatalog>& catalog);

    // Most recently edited first; equal dates keep the given order.
    static std::vector<std::shared_ptr<duzudevi::ProjectModel>>
    ordered(std::vector<std::shared_ptr<duzudevi::ProjectModel>> projects);
};

} // namespace vosk
