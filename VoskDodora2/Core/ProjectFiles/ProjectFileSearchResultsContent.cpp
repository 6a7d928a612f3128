/*
 * Reduces the search's three flags to one kind; indexing with an error and no results yet still
 * gives searching, not unavailable.
 */
#include "Core/ProjectFiles/ProjectFileSearchResultsContent.h"

namespace vosk::ProjectFileSearchResultsContent {

Kind kindFor(const State& state)
{
    if (state.isIndexing && !state.hasResults)
        return Kind::searching;
    if (state.hasError)
        return Kind::unavailable;
    if (state.hasResults)
        return Kind::results;
    return Kind::noMatches;
}

} // namespace vosk::ProjectFileSearchResultsContent
