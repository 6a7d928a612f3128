#pragma once

#include "Core/ChatLookup/ChatLookup.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <memory>

namespace vosk::tests {

// Real chats and projects for a test: the shared chat store over the
// environment's "app/ZRChats", the project "Garden" under "app/UserProjects",
// and the chat lookup pointed at the projects found there. With projects
// anywhere, folders elsewhere can be added as projects.
inline std::unique_ptr<duzudevi::ProjectsManager> openChatsAndGardenProject(
    ScopedProjectsEnvironment& environment, const std::shared_ptr<duzudevi::ProjectLocations>& locations,
    bool projectsAnywhere = false)
{
    auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
    duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
    duzudevi::ProjectLocations::setSharedForTesting(locations);
    environment.temp.makeFolder("app/UserProjects/Garden");
    auto projects = std::make_unique<duzudevi::ProjectsManager>(
        projectsAnywhere, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
    ChatLookup::setProjectsManager(projects.get());
    return projects;
}

// Undoes openChatsAndGardenProject.
inline void closeChatsAndProjects(std::unique_ptr<duzudevi::ProjectsManager>& projects)
{
    ChatLookup::setProjectsManager(nullptr);
    projects.reset();
    duzudevi::ChatStore::resetSharedForTesting();
    duzudevi::ProjectLocations::setSharedForTesting(nullptr);
}

} // namespace vosk::tests
