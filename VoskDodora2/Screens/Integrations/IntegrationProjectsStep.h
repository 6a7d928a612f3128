#pragma once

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
class QVBoxLayout;

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class IntegrationsModel;
class ProjectIconStore;
class VoskToolbarIconButton;
struct IntegrationProjectsStepState;

// The last page of adding an integration, pushed by the adding sheet on its
// own stack: the integration just added and one switch per project, each
// saved to the project's "integrations.json" the moment it is flipped. Done
// only ends the flow; the page has no back control. The switched-off
// projects are read again each time the page is shown and after a failed
// save. GUI thread only.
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

    VoskToolbarIconButton* doneButton() const { return m_done; }
    // The switch of the project; null for a project without one.
    QCheckBox* projectSwitch(const QString& projectID) const;
    // The projects' switches in the order shown.
    QList<QCheckBox*> projectSwitches() const;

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
    void redraw();
    void rebuildSwitches(const IntegrationProjectsStepState& state);

    QString m_integrationID;
    std::function<void()> m_onDone;
    QPointer<duzudevi::ProjectsManager> m_projects;
    IntegrationsModel& m_model;
    ProjectIconStore& m_icons;
    std::optional<QString> m_metaFolder;
    QSet<QString> m_offProjectIDs;

    VoskToolbarIconButton* m_done;
    QWidget* m_content;
    QWidget* m_integrationRow;
    QLabel* m_name;
    QLabel* m_subtitle;
    QWidget* m_iconSlot;
    QWidget* m_projectsSection;
    QLabel* m_sectionHeader;
    QLabel* m_everyChatLine;
    QVBoxLayout* m_switchRows;
    // The rows as last built, by project id, to reuse on redraw.
    std::vector<std::pair<QString, QCheckBox*>> m_switches;
};

} // namespace vosk
