#pragma once

#include "Screens/Integrations/IntegrationProjectsStepState.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class InsetGroupedSection;
class IntegrationProjectsStepSwitchList;
class IntegrationsModel;
class ProjectIconStore;
class PageActionButton;

// The last page of adding an integration, pushed by the adding sheet on its
// own stack: the integration just added and one switch per project, each
// saved to the project's "integrations.json" the moment it is flipped. Done
// only ends the flow; the page has no back control. The switched-off
// projects are read again each time the page is shown and after a failed
// save. Only the rows near the viewport have widgets. GUI thread only.
class IntegrationProjectsStep final : public QWidget {
    Q_OBJECT

public:
    // metaFolder: where the projects' state folders lie; none for the
    // configured one.
    IntegrationProjectsStep(QString integrationID, std::function<void()> onDone,
                            QPointer<duzudevi::ProjectsManager> projects, IntegrationsModel& model,
                            ProjectIconStore& icons, std::optional<QString> metaFolder = std::nullopt,
                            QWidget* parent = nullptr);
    ~IntegrationProjectsStep() override;

    const QString& integrationID() const { return m_integrationID; }
    const QSet<QString>& offProjectIDs() const { return m_offProjectIDs; }
    IntegrationProjectsStepState state() const;

    PageActionButton* doneButton() const { return m_done; }
    // The switch of the project; null for a project without one or whose
    // row is far from the viewport.
    QCheckBox* projectSwitch(const QString& projectID) const;
    // The switches of the rows near the viewport, in the order shown.
    QList<QCheckBox*> projectSwitches() const;
    IntegrationProjectsStepSwitchList* switchList() const { return m_switchList; }

    // Reads the switched-off projects from disk and redraws.
    void reload();
    // Saves the project's switch; a project without a folder keeps its
    // switch as it was.
    void setProjectOn(const QString& projectID, bool isOn);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::shared_ptr<duzudevi::ProjectModel>> orderedProjects() const;
    std::shared_ptr<duzudevi::ProjectModel> project(const QString& projectID) const;
    IntegrationProjectsStepState stateOf(const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& ordered) const;
    void redraw();

    QString m_integrationID;
    std::function<void()> m_onDone;
    QPointer<duzudevi::ProjectsManager> m_projects;
    IntegrationsModel& m_model;
    ProjectIconStore& m_icons;
    std::optional<QString> m_metaFolder;
    QSet<QString> m_offProjectIDs;

    PageActionButton* m_done;
    QWidget* m_content;
    InsetGroupedSection* m_integrationSection;
    QLabel* m_name;
    QLabel* m_subtitle;
    QLabel* m_sectionHeader;
    InsetGroupedSection* m_everyChatSection;
    QLabel* m_everyChatLine;
    InsetGroupedSection* m_switchSection;
    IntegrationProjectsStepSwitchList* m_switchList;
};

} // namespace vosk
