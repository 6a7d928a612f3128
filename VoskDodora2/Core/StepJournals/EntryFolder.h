#pragma once

#include "Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace vosk {

// The folder that holds an entry beneath a boundary, opened once without
// following a symbolic link on the way: every look and change at the entry
// and at the hidden names beside it goes through it, so a folder swapped
// for a link fails the change instead of leading outside.
class EntryFolder {
public:
    EntryFolder(const QString& boundary, const QString& relativePath);

    // Why the folder could not be opened; none when it was.
    const std::optional<QString>& failure() const { return m_failure; }
    // Whether it could not be opened because it is not there: nothing below
    // it is left to change.
    bool missing() const { return m_missing; }
    int descriptor() const { return m_folder.get(); }
    // The entry's place (the path given when it lies outside), for messages.
    const QString& path() const { return m_path; }

    // What lies at the name of a path in this folder, a final link not
    // followed; none when nothing does.
    std::optional<struct stat> statusOf(const QString& relativePath) const;
    bool holds(const QString& relativePath) const { return statusOf(relativePath).has_value(); }
    bool holdsFile(const QString& relativePath) const;

    static QByteArray nameOf(const QString& relativePath);

private:
    duzudevi::FileDescriptor m_folder;
    QString m_path;
    std::optional<QString> m_failure;
    bool m_missing = false;
};

} // namespace vosk
