#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepoType.h"

namespace vosk {

// A web app or game to run and show in the chat's browser.
struct WebRunTarget {
    ScopedRepository repository;
    RepoType type = RepoType::webApp;

    bool operator==(const WebRunTarget&) const = default;
};

} // namespace vosk
