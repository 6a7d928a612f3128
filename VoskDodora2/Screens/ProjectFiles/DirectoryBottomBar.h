#pragma once

#include "Core/FolderAdditions/FolderAddition.h"

#include <QWidget>

#include <functional>

class QMenu;

namespace vosk {

class BranchButton;
class FilesBarSearchField;
class ProjectBranchState;
class VoskToolbarIconButton;

// The bar below a folder screen. Below a project's top: the branch chip of
// the folder's repository (only while the branch state knows a head), the
// "Add" menu of the ways to add to the folder, and the search field. At the
// top of a project, whose host offers its own way to add, only the field.
class DirectoryBottomBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int insetX = 12;
    static constexpr int insetY = 8;

    // branchState and onAddition are used only below a project's top.
    DirectoryBottomBar(bool isScreenRoot, const QString& searchPrompt, ProjectBranchState* branchState,
                       std::function<void(FolderAddition)> onAddition, QWidget* parent = nullptr);

    // Null at a project's top.
    BranchButton* branchButton() const { return m_branch; }
    VoskToolbarIconButton* addButton() const { return m_add; }
    QMenu* addMenu() const { return m_addMenu; }
    FilesBarSearchField* searchField() const { return m_search; }

private:
    BranchButton* m_branch = nullptr;
    VoskToolbarIconButton* m_add = nullptr;
    QMenu* m_addMenu = nullptr;
    FilesBarSearchField* m_search;
};

} // namespace vosk
