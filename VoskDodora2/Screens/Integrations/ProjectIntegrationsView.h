#pragma once

#include "Integrations/Integration.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class ContentUnavailableView;
class InsetGroupedSection;
class IntegrationsModel;

// The project settings' "Integrations" page: one switch per integration that
// is on, off for those the project's "integrations.json" lists. A flip is
// saved at once; every change of any project's switches reads them again.
class ProjectIntegrationsView final : public QWidget {
    Q_OBJECT

public:
    struct Row {
        duzudevi::Integration integration;
        bool isOn = true;
    };

    // The integrations that are on, in the model's order, each on unless offIDs names it.
    static std::vector<Row> rows(const std::vector<duzudevi::Integration>& activeIntegrations,
                                 const QSet<QString>& offIDs);

    ProjectIntegrationsView(duzudevi::ProjectModel& project, IntegrationsModel& model, QWidget* parent = nullptr);

    const QSet<QString>& offIDs() const { return m_offIDs; }
    // None when no row shows that integration.
    QCheckBox* integrationSwitch(const QString& id) const;
    // Shown while no integration is on.
    ContentUnavailableView* emptyView() const { return m_empty; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads offIDs again from the project's file (unchanged without a project folder).
    void readSwitches();
    void flip(const duzudevi::Integration& integration, bool isOn);
    void redraw();

    duzudevi::ProjectModel& m_project;
    IntegrationsModel& m_model;
    QSet<QString> m_offIDs;
    // Each shown row's id and name, in order, to tell a new list from new switch values.
    QStringList m_shownRows;
    InsetGroupedSection* m_section;
    QWidget* m_list;
    ContentUnavailableView* m_empty;
};

} // namespace vosk
