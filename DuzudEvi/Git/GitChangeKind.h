#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace duzudevi {

// How one file changed in a repository's status. Each kind has the text git
// itself prints for it, which also names the kind when read back.
enum class GitChangeKind { added, modified, deleted, renamed, typeChanged };

QString gitChangeKindText(GitChangeKind kind);
// Only the texts of gitChangeKindText name a kind ("new file", not "added").
std::optional<GitChangeKind> gitChangeKindFromText(const QString& text);

} // namespace duzudevi

// Hashed by its text, so a kind and its text hash alike.
template<>
struct std::hash<duzudevi::GitChangeKind> {
    std::size_t operator()(duzudevi::GitChangeKind kind) const noexcept;
};
