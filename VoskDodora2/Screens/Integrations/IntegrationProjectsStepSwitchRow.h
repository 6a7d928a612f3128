#pragma once

#include "Screens/Integrations/IntegrationProjectsStepState.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class ProjectIcon;
class ProjectIconStore;

// One project's row of the projects step: its icon, its name on one line and
// its switch. The list binds a row to one project after another as it
// scrolls, so the row reports flips with the project it shows now.
class IntegrationProjectsStepSwitchRow final : public QWidget {
    Q_OBJECT

public:
    // Where the hairline under a row starts: past the icon, under the name.
    static constexpr int separatorInset = 16 + 30 + 12;

    explicit IntegrationProjectsStepSwitchRow(ProjectIconStore& icons, QWidget* parent = nullptr);

    void bind(const IntegrationProjectsStepState::Row& row, duzudevi::ProjectModel* project);

    const QString& projectID() const { return m_projectID; }
    QCheckBox* toggle() const { return m_toggle; }

signals:
    void flipped(QString projectID, bool isOn);

private:
    QString m_projectID;
    ProjectIcon* m_icon;
    QLabel* m_name;
    QCheckBox* m_toggle;
};

} // namespace vosk
