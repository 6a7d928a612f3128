#pragma once

#include <QByteArray>
#include <QString>

#include <git2.h>

#include <memory>

namespace duzudevi::LibGit2Repository {

// Owners of libgit2 handles: each frees its handle when the operation that
// took it ends, on every path. An empty owner frees nothing.
template<class Handle, void (*free)(Handle*)>
struct LibGit2Free {
    void operator()(Handle* handle) const { free(handle); }
};

template<class Handle, void (*free)(Handle*)>
using LibGit2Owner = std::unique_ptr<Handle, LibGit2Free<Handle, free>>;

using RepositoryHandle = LibGit2Owner<git_repository, git_repository_free>;
using ReferenceHandle = LibGit2Owner<git_reference, git_reference_free>;
using ObjectHandle = LibGit2Owner<git_object, git_object_free>;
using CommitHandle = LibGit2Owner<git_commit, git_commit_free>;
using AnnotatedCommitHandle = LibGit2Owner<git_annotated_commit, git_annotated_commit_free>;
using TreeHandle = LibGit2Owner<git_tree, git_tree_free>;
using TreeEntryHandle = LibGit2Owner<git_tree_entry, git_tree_entry_free>;
using IndexHandle = LibGit2Owner<git_index, git_index_free>;
using StatusListHandle = LibGit2Owner<git_status_list, git_status_list_free>;
using DiffHandle = LibGit2Owner<git_diff, git_diff_free>;
using DiffStatsHandle = LibGit2Owner<git_diff_stats, git_diff_stats_free>;
using PatchHandle = LibGit2Owner<git_patch, git_patch_free>;
using PathspecHandle = LibGit2Owner<git_pathspec, git_pathspec_free>;
using BranchIteratorHandle = LibGit2Owner<git_branch_iterator, git_branch_iterator_free>;
using SignatureHandle = LibGit2Owner<git_signature, git_signature_free>;
using ConflictIteratorHandle = LibGit2Owner<git_index_conflict_iterator, git_index_conflict_iterator_free>;

// A buffer libgit2 fills; disposed when the owner goes.
class OwnedBuffer {
public:
    OwnedBuffer() = default;
    ~OwnedBuffer() { git_buf_dispose(&m_buffer); }
    OwnedBuffer(const OwnedBuffer&) = delete;
    OwnedBuffer& operator=(const OwnedBuffer&) = delete;

    git_buf* get() { return &m_buffer; }
    QByteArray bytes() const { return QByteArray(m_buffer.ptr, qsizetype(m_buffer.size)); }
    // The bytes read as UTF-8, invalid sequences as replacement characters.
    QString text() const
    {
        if (m_buffer.ptr == nullptr || m_buffer.size == 0)
            return QString();
        return QString::fromUtf8(m_buffer.ptr, qsizetype(m_buffer.size));
    }

private:
    git_buf m_buffer = GIT_BUF_INIT;
};

} // namespace duzudevi::LibGit2Repository
