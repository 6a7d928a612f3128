#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vosk {

// One file or symbolic link a build machine receives.
struct ProjectSnapshotEntry {
    // "/"-separated, relative to the snapshot's base folder.
    QString path;
    // 0 for a link.
    int64_t size = 0;
    // Lower-case hexadecimal; empty for a link.
    QString sha256;
    // 493 (0755) when any execute bit is set, else 420 (0644); links 420.
    int64_t mode = 420;
    // Exactly as stored in the link (always relative); only for a link.
    std::optional<QString> linkTarget;

    bool operator==(const ProjectSnapshotEntry&) const = default;
};

} // namespace vosk
