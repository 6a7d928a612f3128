#pragma once

#include "ToolEngine/GlobPattern.h"

#include <QString>
#include <QStringList>

namespace duzudevi {

// One list_files scan over one or more start folders: the entries whose path
// below their start folder matches the glob, the folders it listed without
// entering, and whether its entry budget ran out. Links are entries of their
// own, never followed.
class FileListing {
public:
    static constexpr qint64 scanLimit = 50000;
    // Each match is bounded on its own, but tens of thousands of slow ones would still hold the batch.
    static constexpr qint64 matchingBudgetNanoseconds = 10'000'000'000;

    explicit FileListing(GlobPattern pattern);

    struct StartFolder {
        // The folder with its links resolved.
        QString resolvedPath;
        // How the folder is shown; empty for the project root.
        QString displayPath;
        // False inside a dependency or build folder the caller started in.
        bool skipsExcludedFolders = true;
    };
    enum class Outcome { listed, notOpened };
    Outcome scan(const StartFolder& folder);

    // Matches in the order found, folders ending in "/".
    const QStringList& matches() const { return m_matches; }
    // Excluded folders listed but not entered, each ending in "/".
    const QStringList& foldersNotEntered() const { return m_foldersNotEntered; }
    // The scan limit ended the scan: the caller starts no further folder.
    bool stopped() const { return m_stopped; }
    // A match ran past its step limit, or all matches together past the
    // call's matching budget; the scan ended there.
    bool tooSlow() const { return m_tooSlow; }

private:
    // Whether the walk goes on.
    bool visit(const StartFolder& folder, const QString& relativePath, const QString& name, bool isFolder, bool& enter);

    GlobPattern m_pattern;
    qint64 m_entries = 0;
    QStringList m_matches;
    QStringList m_foldersNotEntered;
    bool m_stopped = false;
    bool m_tooSlow = false;
    qint64 m_matchingNanoseconds = 0;
};

} // namespace duzudevi
