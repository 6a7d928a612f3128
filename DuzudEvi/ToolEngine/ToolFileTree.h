#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-item operations of the file tools, each on a name inside a folder the
// caller opened with ToolFileWrites::openFolder. Symbolic links are items of
// their own here: they are removed, copied and moved as links, never followed.
// Failures come back as plain sentences; success is nothing.
namespace duzudevi::ToolFileTree {

// Removes a file or link, or a folder with everything in it.
std::optional<QString> removeItem(int folder, const QByteArray& name);
// The same, failing before it enters a folder more than mostLevels below the
// item: a tree someone else made cannot exhaust the descriptors or the stack.
std::optional<QString> removeItem(int folder, const QByteArray& name, int mostLevels);

// Copies an item to a name that must be free, keeping permission bits; a
// failed copy removes what it made.
std::optional<QString> copyItem(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName);

// Moves an item to a name that must be free; across file systems it is copied
// and the source then removed.
std::optional<QString> moveItem(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName);

} // namespace duzudevi::ToolFileTree
