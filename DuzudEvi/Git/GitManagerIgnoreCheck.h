#pragma once

#include "Git/LibGit2Repository.h"

#include <QString>

#include <type_traits>

namespace duzudevi::GitManager {

// Opens the repository at the folder and calls the body once, on this thread
// and outside the repository's queue, with a test that tells whether git
// ignores a path (relative to the working folder; a folder is tested with a
// trailing "/"; a failing check answers false). The test must not be kept
// past the body. Throws LibGit2Error "repository_open" or the body's error.
template<class Body>
std::invoke_result_t<Body&, const LibGit2Repository::IgnoreTest&> withIgnoreCheck(const QString& repository, Body body)
{
    return LibGit2Repository::withIgnoreCheck(repository, std::move(body));
}

} // namespace duzudevi::GitManager
