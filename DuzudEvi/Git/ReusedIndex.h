#pragma once

#include "Git/LibGit2Handles.h"

#include <ctime>
#include <string>

namespace duzudevi::LibGit2Repository {

// The repository's index for an operation that only reads it. Reading the
// index of a large repository costs more than comparing its files, so the
// last few indexes read are kept between operations, and one is read again
// only when its file's checksum changed; a repository without an index file
// reads afresh. The repository uses this index until the owner goes, which
// hands it back for the next operation. An owner never changes the index.
class ReusedIndex {
public:
    explicit ReusedIndex(git_repository* repository);
    ~ReusedIndex();
    ReusedIndex(const ReusedIndex&) = delete;
    ReusedIndex& operator=(const ReusedIndex&) = delete;

    git_index* get() const { return m_index.get(); }
    // When the file this index was read from had last been written, taken
    // before the read (racy git: see workingFolderSuspects).
    timespec fileWritten() const { return m_fileWritten; }

private:
    git_repository* m_repository;
    std::string m_gitFolder;
    IndexHandle m_index;
    timespec m_fileWritten{};
};

} // namespace duzudevi::LibGit2Repository
