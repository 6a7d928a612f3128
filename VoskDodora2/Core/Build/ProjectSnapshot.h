#pragma once

#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshotEntry.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// What of a chat's folders goes to a remote build machine: every file and
// relative link below the layout's folders, after the ignore rules, sorted
// by path. Made synchronously from the disk, so callers make it on a worker.
struct ProjectSnapshot {
    // The layout's library with links resolved; entry paths are below it.
    QString baseURL;
    // The root relative to the library ("App", "Projects/App").
    QString rootName;
    std::vector<ProjectSnapshotEntry> entries;

    // Never fails: what cannot be read is left out (and logged when it still exists).
    static ProjectSnapshot make(const BuildLayout& layout);
    // The lower-case hexadecimal SHA-256 of the regular file's bytes, never
    // through a link; none when it cannot be opened or read.
    static std::optional<QString> fileSHA256(const QString& path);

    // 64 lower-case hexadecimal digits over the entries and the arguments;
    // modification times and sizes do not count.
    QString fingerprint(const XcodeBuildArguments& arguments) const;

    bool operator==(const ProjectSnapshot&) const = default;
};

} // namespace vosk
