#pragma once

#include <QString>

#include <utility>

namespace vosk {

// The branch action that runs on a repository; at most one at a time.
struct BranchActivity {
    enum class Kind { publishing, pushing, switching, fetching, pulling, creating };

    Kind kind = Kind::fetching;
    // The branch published, pushed or switched to; "" for the others.
    QString branch;

    static BranchActivity publishing(QString branch) { return {Kind::publishing, std::move(branch)}; }
    static BranchActivity pushing(QString branch) { return {Kind::pushing, std::move(branch)}; }
    static BranchActivity switching(QString branch) { return {Kind::switching, std::move(branch)}; }
    static BranchActivity fetching() { return {Kind::fetching, {}}; }
    static BranchActivity pulling() { return {Kind::pulling, {}}; }
    static BranchActivity creating() { return {Kind::creating, {}}; }

    // How analytics names the action: "publish", "switch_branch"...
    QString actionName() const;

    bool operator==(const BranchActivity&) const = default;
};

} // namespace vosk
