#pragma once

#include "FolderSnapshot.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// A copy of a repository's folder made outside the repository, for a link
// swapped in for the folder to lead to: whatever follows the link writes
// here instead. changes() compares every name below it, with each file's
// bytes and each link's target (links are never followed), against what was
// there when the copy was made.
class DecoyFolder {
public:
    // Copies the folder's contents to the decoy path, which must not exist yet.
    DecoyFolder(const QString& folder, const QString& decoy);

    const QString& path() const { return m_snapshot.folder(); }
    // The names changed, made or gone since the copy; empty when none.
    QStringList changes() const;

private:
    FolderSnapshot m_snapshot;
};

} // namespace testsupport
