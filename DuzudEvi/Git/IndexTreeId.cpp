#include "Git/IndexTreeId.h"

#include "Git/LibGit2Repository.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace duzudevi::LibGit2Repository {

namespace {

constexpr unsigned int folderMode = 040000;

// An entry as a tree records it: the mode in octal, the name, the raw id.
void appendTreeEntry(std::string& tree, unsigned int mode, std::string_view name, const git_oid& id)
{
    char octal[12];
    const std::to_chars_result written = std::to_chars(std::begin(octal), std::end(octal), mode, 8);
    tree.append(octal, written.ptr);
    tree.push_back(' ');
    tree.append(name);
    tree.push_back('\0');
    tree.append(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ);
}

// The tree of the folder whose entries start at the position and all begin
// with the prefix (empty, or a path ending in "/"); moves the position past
// them. The index's order of paths is the order a tree lists its entries in,
// a folder sorting as its name with "/" after it.
git_oid folderTreeId(const std::vector<const git_index_entry*>& entries, size_t& position, std::string_view prefix)
{
    std::string tree;
    while (position < entries.size()) {
        const std::string_view path(entries[position]->path);
        if (!path.starts_with(prefix))
            break;
        const std::string_view rest = path.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            appendTreeEntry(tree, entries[position]->mode, rest, entries[position]->id);
            ++position;
            continue;
        }
        const git_oid folder = folderTreeId(entries, position, path.substr(0, prefix.size() + slash + 1));
        appendTreeEntry(tree, folderMode, rest.substr(0, slash), folder);
    }
    git_oid id;
    check(git_odb_hash(&id, tree.data(), tree.size(), GIT_OBJECT_TREE), "odb_hash");
    return id;
}

bool belongsInTree(const git_index_entry& entry)
{
    return git_index_entry_stage(&entry) == 0 && (entry.flags_extended & GIT_INDEX_ENTRY_INTENT_TO_ADD) == 0;
}

} // namespace

std::optional<git_oid> indexTreeId(git_index* index)
{
    const size_t count = git_index_entrycount(index);
    std::vector<const git_index_entry*> entries;
    entries.reserve(count);
    for (size_t position = 0; position < count; ++position) {
        const git_index_entry* entry = git_index_get_byindex(index, position);
        if (entry == nullptr || !belongsInTree(*entry))
            return std::nullopt;
        entries.push_back(entry);
    }
    size_t position = 0;
    return folderTreeId(entries, position, {});
}

bool treeMatchesIndex(git_tree* tree, git_index* index)
{
    if (tree == nullptr)
        return false;
    const std::optional<git_oid> indexTree = indexTreeId(index);
    return indexTree && git_oid_equal(&*indexTree, git_tree_id(tree)) != 0;
}

} // namespace duzudevi::LibGit2Repository
