#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class BranchLabel;
class ProjectIcon;
class ProjectIconStore;

// Another project folder this project uses, as a row of a folder's list:
// the project's small icon, its name and the branch its folder is on, read
// again each time the row comes on screen. Read by assistive technology as
// one element. A label only: the list handles taps.
class UsedFolderRowLabel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int iconSide = 30;
    static constexpr int iconCornerRadius = 7;
    static constexpr int lineSpacing = 2;

    UsedFolderRowLabel(duzudevi::ProjectModel* project, ProjectIconStore& icons, QWidget* parent = nullptr);

    ProjectIcon* icon() const { return m_icon; }
    QLabel* nameLabel() const { return m_name; }
    // Hidden while the folder has no branch.
    BranchLabel* branchLabel() const { return m_branch; }
    void refreshBranch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<duzudevi::ProjectModel> m_project;
    ProjectIcon* m_icon;
    QLabel* m_name;
    BranchLabel* m_branch;
};

} // namespace vosk
