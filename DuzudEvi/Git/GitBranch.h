#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// A local or remote-tracking branch.
struct GitBranch {
    QString name;
    bool isRemote = false;
    // HEAD is on this branch.
    bool isHead = false;
    // The tip's first 7 hexadecimal digits.
    std::optional<QString> shortSHA;
    // The tip commit's summary line.
    std::optional<QString> summary;
    // Short name of the configured upstream.
    std::optional<QString> upstream;
    // Commit counts against the upstream.
    qint64 ahead = 0;
    qint64 behind = 0;
};

} // namespace duzudevi
