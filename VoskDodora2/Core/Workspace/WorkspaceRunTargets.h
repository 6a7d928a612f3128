#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>

#include <functional>
#include <vector>

// Which of a chat's repositories its workspace offers to run, and how the
// Run button, the Run menu and the menu bar title them.
namespace vosk::WorkspaceRunTargets {

// Whether the repository's owner project records a type for it.
using HasRecordedType = std::function<bool(const ScopedRepository& repository)>;

// The reached repositories whose type is recorded, in the same order.
std::vector<ScopedRepository> runnable(const std::vector<ScopedRepository>& reached,
                                       const HasRecordedType& hasRecordedType);

// What is offered: the runnable repositories when there are any, else every
// reached one (running an untyped one first asks for its type).
const std::vector<ScopedRepository>& candidates(const std::vector<ScopedRepository>& reached,
                                                const std::vector<ScopedRepository>& runnable);

// The repository's display name, with an ellipsis when choosing it first
// asks for its type.
QString title(const ScopedRepository& repository, bool hasRecordedType);

// The type is recorded when the owner's run configuration has an entry
// under the repository's key there.
bool hasRecordedTypeOnDisk(const ScopedRepository& repository);

} // namespace vosk::WorkspaceRunTargets
