#pragma once

namespace vosk {

// What the results of a files search show, decided each time the search
// publishes; the first case that holds wins. An error hides results already
// known; results found so far show while the index is still being built.
namespace ProjectFileSearchResultsContent {

enum class Kind { searching, unavailable, results, noMatches };

struct State {
    bool isIndexing = false;
    bool hasResults = false;
    bool hasError = false;
};

Kind kindFor(const State& state);

} // namespace ProjectFileSearchResultsContent

} // namespace vosk
