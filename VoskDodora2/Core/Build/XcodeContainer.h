#pragma once

#include <QString>
#include <optional>

namespace vosk {

// What an iOS build of a repository builds: its Xcode workspace and project,
// as paths relative to the owner folder.
struct XcodeContainer {
    std::optional<QString> workspace;
    std::optional<QString> project;

    // Looks at the repository folder's top level, then one folder down
    // (hidden entries skipped); none when neither kind is found.
    static std::optional<XcodeContainer> find(const QString& ownerKey, const QString& owner);

    bool operator==(const XcodeContainer&) const = default;
};

} // namespace vosk
