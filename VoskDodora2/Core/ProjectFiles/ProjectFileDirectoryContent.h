#pragma once

namespace vosk {

// What a folder screen shows in its body, decided from its state each time
// that state changes; the first case that holds wins.
namespace ProjectFileDirectoryContent {

enum class Kind {
    // The query has a word: the search results stand in for the listing.
    searchResults,
    // The first listing has not answered yet.
    loading,
    // The last listing failed.
    error,
    // Entries or used projects to show.
    entries,
    // Nothing at all in the folder.
    empty,
};

struct State {
    bool hasQueryTokens = false;
    bool isLoading = false;
    bool hasError = false;
    bool hasItems = false;
    bool hasUsedProjects = false;
};

Kind kindFor(const State& state);

} // namespace ProjectFileDirectoryContent

} // namespace vosk
