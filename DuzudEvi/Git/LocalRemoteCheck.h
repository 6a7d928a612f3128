#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi::LocalRemoteCheck {

// Whether libgit2 would reach the address through the file system: a
// file:// address, or anything without a network scheme and without the ":"
// of the short SSH form (a path, relative ones against the working folder).
bool isLocalAddress(const QString& address);

// The folder a local address names, as libgit2 reads it, links resolved
// (a file:// address percent-decoded with an optional "localhost" host, a
// relative path against the process's working folder). Nothing for a
// file:// address libgit2 refuses.
std::optional<QString> localRemoteFolder(const QString& address);

// Throws GitError::refused unless the address is a network address or a local
// one whose folder, with links resolved, lies inside one of the folders.
void requireAllowedAddress(const QString& address, const QStringList& writableFolders);

} // namespace duzudevi::LocalRemoteCheck
