#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <memory>
#include <vector>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

// The repositories a workspace's chat reaches, and those of them that can
// be run: their owner's run configuration records a type for them.
namespace RunnableRepositories {

// The project's repositories as its workspace shows them; none for a lone chat.
std::vector<ScopedRepository> reached(const std::shared_ptr<duzudevi::ProjectModel>& project,
                                      const duzudevi::ProjectsManager& projects);
// The reached repositories, in their order, whose owner's run configuration
// holds an entry under their owner key (an empty one holds none).
std::vector<ScopedRepository> runnable(const std::vector<ScopedRepository>& reached);

} // namespace RunnableRepositories

} // namespace vosk
