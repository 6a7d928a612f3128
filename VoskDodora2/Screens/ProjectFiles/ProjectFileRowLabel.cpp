/*
 * Builds a folder row by giving the base row the entry's name, kind and size text before the entry
 * is moved into the label.
 */
#include "Screens/ProjectFiles/ProjectFileRowLabel.h"

#include "Screens/ProjectFiles/FileEntryText.h"

namespace vosk {

ProjectFileRowLabel::ProjectFileRowLabel(ProjectFileSystemItem item, QWidget* parent)
    : FileEntryRow(item.name(), item.isDirectory, FileEntryText::sizeText(item.isDirectory, item.byteCount), false,
                   parent)
    , m_item(std::move(item))
{
}

} // namespace vosk
