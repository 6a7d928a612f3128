/*
 * Lays out an icon beside two lines of text, the name over the branch, and afterwards updates only
 * the branch. The name is taken from the project once, in the constructor, while refreshBranch
 * runs there and again on each show.
 */
#include "Screens/ProjectFiles/UsedFolderRowLabel.h"

#include "Projects/ProjectModel.h"
#include "Screens/ProjectFiles/BranchLabel.h"
#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/ProjectFiles/UsedFolderBranch.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

UsedFolderRowLabel::UsedFolderRowLabel(duzudevi::ProjectModel* project, ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_icon(new ProjectIcon(project, iconSide, iconCornerRadius, false, icons, this))
    , m_name(FileEntryLines::plain(project ? project->name() : QString(), font(), FileEntryLines::Tone::primary, this))
    , m_branch(new BranchLabel(QString(), TextStyles::monospacedFont(TextStyle::Caption), this))
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->addWidget(m_name);
    texts->addWidget(m_branch);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the texts all the width the icon leaves.
    layout->addLayout(texts, 1);

    // One element for assistive technology: its name says what the parts do.
    FileEntryLines::hideParts(this);
    // The parts are hidden from assistive technology by now, so this call has to give the row its
    // own accessible name.
    refreshBranch();
}

void UsedFolderRowLabel::refreshBranch()
{
    // Null once the project is destroyed, as m_project is a QPointer.
    UsedFolderBranch::show(m_project, *m_branch, *this);
}

void UsedFolderRowLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshBranch();
}

} // namespace vosk
