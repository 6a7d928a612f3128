#pragma once

#include "Screens/ProjectFiles/FileEntryCard.h"

#include <QPointer>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class BranchLabel;
class ProjectIcon;
class ProjectIconStore;

// Another project folder this project uses, as a card at the project's top:
// the project's icon, its name and the branch its folder is on. The branch
// is read from the folder again each time the card comes on screen. A label
// only: the screen that places it handles taps.
class UsedFolderCard final : public FileEntryCard {
    Q_OBJECT

public:
    UsedFolderCard(duzudevi::ProjectModel* project, ProjectIconStore& icons, QWidget* parent = nullptr);

    ProjectIcon* icon() const { return m_icon; }
    // Hidden while the folder has no branch.
    BranchLabel* branchLabel() const { return m_branch; }
    void refreshBranch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<duzudevi::ProjectModel> m_project;
    ProjectIcon* m_icon;
    BranchLabel* m_branch;
};

} // namespace vosk
