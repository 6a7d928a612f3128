#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Names of entries that no command or file tool of a chat changes: what lies
// there is run or trusted by other programs (git runs the hooks and commands
// its config names; coding agents read their settings; cloud tools their
// credentials). The shell's sandbox keeps them read-only and the file tools
// refuse to write at or below them; the git tools still write ".git".
namespace duzudevi::ProtectedNames {

// ".git", ".codex", ".agents", ".aws", in this order.
const QStringList& names();

// The first component of the path that is exactly a protected name; none when
// no component is. Every component counts, the last one included.
std::optional<QString> componentIn(const QString& path);

} // namespace duzudevi::ProtectedNames
