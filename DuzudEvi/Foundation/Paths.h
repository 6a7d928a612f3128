#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace duzudevi::Paths {

// Paths are QStrings in '/' form. Three forms are compared:
// - standardized: lexical only; "." removed, ".." applied, no trailing "/"
//   (except for "/" itself); no file-system access. A relative path stays relative.
// - resolved: standardized, then symbolic links of the existing leading part
//   resolved; a missing tail is kept as written.
// - canonical: the item is looked up without following a final link; missing
//   trailing components are set aside until an existing item is found; that
//   item must exist with links followed (a dangling link gives nothing), its
//   links are resolved and the set-aside tail appended again.
QString standardized(const QString& path);
QString resolved(const QString& path);
std::optional<QString> canonical(const QString& path);

// True when path equals folder or lies below it. Never a bare prefix test:
// "/a/bc" is not inside "/a/b". Both paths are compared as given.
bool contains(const QString& folder, const QString& path);

// The remainder of path below folder ("" when equal), or nothing when the
// path is not inside the folder.
std::optional<QString> relativeInside(const QString& folder, const QString& path);

QString lastComponent(const QString& path);
// The text after the last "." of the last component, not counting a leading
// one: "" for "Makefile", ".bashrc" and "notes.".
QString extension(const QString& path);
QString parent(const QString& path);
QString appending(const QString& folder, const QString& component);

QString homeFolder();

// The path as the standard library's file system calls take it: the bytes the
// file system names it by, as QFile encodes them.
std::filesystem::path fileSystemPath(const QString& path);

// Whether anything is at the path, a dangling link included.
bool existsWithoutFollowing(const QString& path);

} // namespace duzudevi::Paths
