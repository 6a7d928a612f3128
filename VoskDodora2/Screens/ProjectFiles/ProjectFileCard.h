#pragma once

#include "Core/ProjectFiles/ProjectFileSystemItem.h"
#include "Screens/ProjectFiles/FileEntryCard.h"
#include "Screens/FileDetail/FileEntrySymbol.h"

class QLabel;

namespace vosk {

class BranchLabel;
class FileEntryTile;

// An entry at a project's top as a card: a repository shows its type's
// image and its branch, another folder or a file its symbol and size. A
// label only: the screen that places it handles taps and menus.
class ProjectFileCard final : public FileEntryCard {
    Q_OBJECT

public:
    struct Icon {
        QString image;
        FileEntrySymbol::Tone tone = FileEntrySymbol::Tone::secondary;

        bool operator==(const Icon&) const = default;
    };

    // The repository type's image, the repository picture for a repository
    // of no known type, else the entry's own symbol.
    static Icon iconFor(const ProjectFileSystemItem& item);
    // "App, Game repository, on main" for a repository; the name and, for a
    // file with a size, the size otherwise.
    static QString accessibilityText(const ProjectFileSystemItem& item);

    explicit ProjectFileCard(ProjectFileSystemItem item, QWidget* parent = nullptr);

    const ProjectFileSystemItem& item() const { return m_item; }
    FileEntryTile* tile() const { return m_tile; }
    // The line under the name: the branch for a repository, else the size
    // when there is one; null when the card has no such line.
    BranchLabel* branchLabel() const { return m_branch; }
    QLabel* sizeLabel() const { return m_size; }

private:
    ProjectFileSystemItem m_item;
    FileEntryTile* m_tile;
    BranchLabel* m_branch = nullptr;
    QLabel* m_size = nullptr;
};

} // namespace vosk
