#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <optional>

namespace vosk {

// When a pack applies: to every chat, or to the repositories of one type.
struct PackScope {
    // None for a pack that applies to every chat.
    std::optional<RepoType> repoType;

    static PackScope always() { return {}; }
    static PackScope forRepoType(RepoType type) { return {type}; }

    bool isAlways() const { return !repoType.has_value(); }

    bool operator==(const PackScope&) const = default;
};

} // namespace vosk
