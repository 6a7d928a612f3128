#pragma once

#include "Core/Application/PrivateCopyFolder.h"

#include <QString>

// The file work of folder additions. Every call throws on failure and never
// replaces anything.
namespace vosk::FolderAdditionFiles {

// Makes an empty file (or a folder when asFolder) named with the validated
// name directly inside folder; intermediate folders are never made. Throws
// FolderAdditionError (invalidName, alreadyExists with the trimmed name) or
// duzudevi::FileSystemError.
void createItem(const QString& folder, const QString& name, bool asFolder);

// The first free path for an item named name in folder: the name itself,
// then "base 2.ext", "base 3.ext" … ("Makefile 2" without an extension).
QString uniqueDestination(const QString& name, const QString& folder);

// Copies the file at source to its free destination in folder.
void copyIntoFolder(const QString& source, const QString& folder);

// A picked photo copied to a private folder of its own (PrivateCopyFolder),
// so the copy into the project reads a file nobody else changes meanwhile.
// The copy goes with the value.
class PickedPhoto {
public:
    // Throws when the temporary copy cannot be made; nothing stays behind then.
    static PickedPhoto receive(const QString& source);

    const QString& url() const { return m_url; }

private:
    PickedPhoto(PrivateCopyFolder folder, QString url);

    PrivateCopyFolder m_folder;
    QString m_url;
};

} // namespace vosk::FolderAdditionFiles
