#pragma once

#include "ToolEngine/SearchFileWalk.h"
#include "ToolEngine/SearchRegex.h"
#include "ToolEngine/SearchedFile.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace duzudevi {

// Searches the files of one walk on several threads while the walk goes on,
// and hands the results back one by one in the walk's order, so the answer
// is the one a search of one file after another gives. Stopping early stops
// the walk and the searches under way; no file more than a short way ahead
// of the one handed back is started. The calling thread is one of the
// searching threads, and the searching threads walk and hand the results
// back themselves: on threads of their own, the walk and the taking of
// results woke up thousands of times a search, and on a busy machine the
// searching threads waited for them while they waited for a core. The
// other searching threads have descriptor tables of their own, so the
// callbacks open and close what they use and hand no descriptor on.
class SearchPipeline {
public:
    // Goes on with the walk a piece at a time (SearchFileWalk::step), calling
    // found for each file; false once the walk is over. Called on one
    // searching thread at a time.
    using Walk = std::function<bool(const SearchFileWalk::Found& found)>;
    // Does a piece of the walk's work on a searching thread; false when
    // there is none now (SearchFileWalk::listAhead).
    using HelpWalk = std::function<bool()>;
    // Takes each file's result in walk order, one at a time, on whichever
    // searching thread finds it next; false stops the search.
    using Take = std::function<bool(const std::string& path, const SearchedFile& file)>;

    SearchPipeline(const SearchRegex& regex, SearchedFile::Rules rules, unsigned threadCount);

    // Returns once every result is taken or take stopped the search.
    void run(const Walk& walk, const HelpWalk& helpWalk, const Take& take);

private:
    struct SearchSlot;
    struct Shared;

    void searchFiles(Shared& shared, const Walk& walk, const HelpWalk& helpWalk, const Take& take) const;
    static void walkPiece(Shared& shared, const Walk& walk, std::vector<std::string>& found,
                          std::unique_lock<std::mutex>& lock);
    static void takeReadyResults(Shared& shared, const Take& take, std::vector<SearchSlot>& ready,
                                 std::unique_lock<std::mutex>& lock);

    SearchRegex m_regex;
    SearchedFile::Rules m_rules;
    unsigned m_threadCount;
};

} // namespace duzudevi
