/*
 * Builds the card once from an icon, the project's name and an empty branch label, and afterwards
 * updates only the branch. The constructor and showEvent both go through refreshBranch, so the
 * label and the accessible name are already set before the first show.
 */
#include "Screens/ProjectFiles/UsedFolderCard.h"

#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/BranchLabel.h"
#include "Screens/ProjectFiles/UsedFolderBranch.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/TextStyles.h"

namespace vosk {

UsedFolderCard::UsedFolderCard(duzudevi::ProjectModel* project, ProjectIconStore& icons, QWidget* parent)
    : FileEntryCard(project ? project->name() : QString(), parent)
    , m_project(project)
    , m_icon(new ProjectIcon(project, tileSide, tileCornerRadius, false, icons, this))
    , m_branch(new BranchLabel(QString(), TextStyles::monospacedFont(TextStyle::Footnote), this))
{
    setParts(m_icon, m_branch, QString());
    refreshBranch();
}

void UsedFolderCard::refreshBranch()
{
    // m_project turns null once the project is destroyed, so a card that outlives it passes null
    // here.
    UsedFolderBranch::show(m_project, *m_branch, *this);
}

void UsedFolderCard::showEvent(QShowEvent* event)
{
    FileEntryCard::showEvent(event);
    refreshBranch();
}

} // namespace vosk
