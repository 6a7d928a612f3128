/*
 * Ranks the states by order of the checks: a query wins even during loading, and an error hides
 * entries already there.
 */
#include "Core/ProjectFiles/ProjectFileDirectoryContent.h"

namespace vosk::ProjectFileDirectoryContent {

Kind kindFor(const State& state)
{
    if (state.hasQueryTokens)
        return Kind::searchResults;
    if (state.isLoading)
        return Kind::loading;
    if (state.hasError)
        return Kind::error;
    if (state.hasItems || state.hasUsedProjects)
        return Kind::entries;
    return Kind::empty;
}

} // namespace vosk::ProjectFileDirectoryContent
