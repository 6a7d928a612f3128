/*
 * Lays out a folder screen's bottom bar once, in the constructor, from the left: branch chip,
 * "Add" button, stretch, search field. At a project's top the first two are not built, so their
 * accessors stay null and a caller must check them.
 */
#include "Screens/ProjectFiles/DirectoryBottomBar.h"

#include "Screens/FolderAdditions/FolderAdditionMenuItems.h"
#include "Screens/ProjectFiles/FilesBarSearchField.h"
#include "Screens/Repositories/BranchButton.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QHBoxLayout>
#include <QMenu>

namespace vosk {

DirectoryBottomBar::DirectoryBottomBar(bool isScreenRoot, const QString& searchPrompt,
                                       ProjectBranchState* branchState,
                                       std::function<void(FolderAddition)> onAddition, QWidget* parent)
    : QWidget(parent), m_search(new FilesBarSearchField(searchPrompt, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(insetX, insetY, insetX, insetY);
    layout->setSpacing(spacing);
    if (!isScreenRoot) {
        // Hidden, with its spacing, while the folder is in no repository.
        m_branch = new BranchButton(branchState, false, this);
        layout->addWidget(m_branch);
        m_add = new VoskToolbarIconButton(QStringLiteral("Add"), QStringLiteral("plus"), false, false, false, false, {},
                                          this);
        // The button is the menu's parent because setMenu takes no ownership; the menu then ends
        // with the button.
        m_addMenu = new QMenu(m_add);
        FolderAdditionMenuItems(std::move(onAddition)).addTo(*m_addMenu);
        m_add->setMenu(m_addMenu);
        // A press opens the menu at once; the button has no action of its own.
        m_add->setPopupMode(QToolButton::InstantPopup);
        layout->addWidget(m_add);
    }
    // Takes the spare width, so the search field keeps to the far end even when nothing stands
    // before it.
    layout->addStretch(1);
    layout->addWidget(m_search);
}

} // namespace vosk
