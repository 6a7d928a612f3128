#pragma once

#include "Core/ProjectFiles/ProjectFileSystemItem.h"
#include "Screens/ProjectFiles/FileEntryRow.h"

namespace vosk {

// One entry of a folder's list: its name and, for a file, its size. A label
// only: the list that places it handles taps and menus.
class ProjectFileRowLabel final : public FileEntryRow {
    Q_OBJECT

public:
    explicit ProjectFileRowLabel(ProjectFileSystemItem item, QWidget* parent = nullptr);

    const ProjectFileSystemItem& item() const { return m_item; }

private:
    ProjectFileSystemItem m_item;
};

} // namespace vosk
