/*
 * Walks a start folder with the fts calls and sorts what it meets into glob matches and folders
 * listed but not entered. The scan drives the walk and hands each entry to the visit step, which
 * answers whether the walk goes on and whether a folder is entered. Entry count, matching time and
 * results stay in the object, so further scans add to the same lists and draw on the same two
 * budgets.
 */
#include "ToolEngine/FileListing.h"

#include "Projects/ProjectContextManager.h"

#include <QElapsedTimer>
#include <QFile>

#include <fts.h>
#include <memory>

namespace duzudevi {

namespace {

const QString listingGitFolderName = QStringLiteral(".git");
const QString listingFinderMetadataName = QStringLiteral(".DS_Store");

struct ListingTreeCloser {
    void operator()(FTS* tree) const { ::fts_close(tree); }
};

bool isListingFolderEntry(const FTSENT& entry)
{
    return entry.fts_info == FTS_D || entry.fts_info == FTS_DNR || entry.fts_info == FTS_DC;
}

} // namespace

FileListing::FileListing(GlobPattern pattern)
    : m_pattern(std::move(pattern))
{
}

FileListing::Outcome FileListing::scan(const StartFolder& folder)
{
    QByteArray start = QFile::encodeName(folder.resolvedPath);
    char* roots[] = {start.data(), nullptr};
    // Physical: links are reported as themselves. No stat for what the folder
    // entry already tells is no folder.
    const std::unique_ptr<FTS, ListingTreeCloser> tree(::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR | FTS_NOSTAT, nullptr));
    if (!tree)
        return Outcome::notOpened;
    // The first entry read is the start folder itself; a file or a link there counts as not
    // opened.
    const FTSENT* top = ::fts_read(tree.get());
    if (!top || top->fts_info != FTS_D)
        return Outcome::notOpened;
    // For "/a/b" this is 5, so "/a/b/c/d" gives "c/d"; for "/" it is 1, as no second slash
    // follows.
    const qsizetype prefixLength = start.size() + (start.endsWith('/') ? 0 : 1);
    while (FTSENT* entry = ::fts_read(tree.get())) {
        // A folder comes up again after its contents; skipping that keeps it from being counted
        // and matched twice.
        if (entry->fts_info == FTS_DP || entry->fts_level == FTS_ROOTLEVEL)
            continue;
        const QString relativePath = QFile::decodeName(QByteArray(entry->fts_path + prefixLength));
        bool enter = true;
        const bool goesOn = visit(folder, relativePath, QFile::decodeName(entry->fts_name), isListingFolderEntry(*entry), enter);
        if (!goesOn)
            break;
        // Has to be set before the next read, which would otherwise go down into the folder.
        if (!enter)
            ::fts_set(tree.get(), entry, FTS_SKIP);
    }
    // Also the answer when a budget ended the walk early; stopped() and tooSlow() tell that apart.
    return Outcome::listed;
}

bool FileListing::visit(const StartFolder& folder, const QString& relativePath, const QString& name, bool isFolder, bool& enter)
{
    // The entry numbered 50000 is still visited; only one more sets the flag.
    if (m_entries + 1 > scanLimit) {
        m_stopped = true;
        return false;
    }
    ++m_entries;
    const QString displayPath = folder.displayPath.isEmpty() ? relativePath : folder.displayPath + u'/' + relativePath;
    if (name == listingGitFolderName) {
        enter = false;
        return true;
    }
    if (name == listingFinderMetadataName)
        return true;
    // An excluded folder is still matched below, so it can stand in both lists.
    if (isFolder && folder.skipsExcludedFolders && ProjectContextManager::defaultExcludedDirectories().contains(name)) {
        enter = false;
        m_foldersNotEntered.append(displayPath + u'/');
    }
    QElapsedTimer matching;
    matching.start();
    GlobPattern::Match outcome = m_pattern.match(relativePath);
    m_matchingNanoseconds += matching.nsecsElapsed();
    // The budget outweighs the answer just found: a match that overruns it is dropped, even on a
    // yes.
    if (m_matchingNanoseconds > matchingBudgetNanoseconds)
        outcome = GlobPattern::Match::tooSlow;
    switch (outcome) {
    case GlobPattern::Match::yes:
        m_matches.append(isFolder ? displayPath + u'/' : displayPath);
        return true;
    case GlobPattern::Match::no:
        return true;
    case GlobPattern::Match::tooSlow:
        m_tooSlow = true;
        return false;
    }
    return true;
}

} // namespace duzudevi
