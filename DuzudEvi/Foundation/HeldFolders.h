#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

#include <memory>
#include <optional>

// A chat's folder can lie below a folder that the chat's commands can write
// (a project in /tmp/work/site): a command cannot move the folder itself,
// but it can move its parent and leave a link, or another folder, in its
// place. So the app opens each such folder once by descriptor, the first
// time it checks it in this process, and works beneath that descriptor from
// then on; a path that leads elsewhere later leads no change there.
namespace duzudevi::HeldFolders {

// A held folder, and where a path lies below it.
struct Reach {
    std::shared_ptr<const FileDescriptor> folder; // O_PATH
    QString below; // relative, empty for the folder itself
};

// Holds the folder at the path (standardized; the links above its own name
// resolved, its own name not followed) when it is not held yet. Answers
// false when the path now leads to another folder than the one held, or to
// none: the folder was moved or replaced since. A folder that cannot be
// opened is not held, and answers true while it stays so.
bool leadsToHeld(const QString& path);

// The held folder at the standardized path or the nearest one above it.
std::optional<Reach> reaching(const QString& path);

} // namespace duzudevi::HeldFolders
