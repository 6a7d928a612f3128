#pragma once

#include "ToolEngine/SearchFileWalk.h"
#include "ToolEngine/SearchRegex.h"
#include "ToolEngine/SearchedFile.h"

#include <functional>
#include <string>

namespace duzudevi {

// Searches the files of one walk on several threads while the walk goes on,
// and hands the results back one by one in the walk's order, so the answer
// is the one a search of one file after another gives. Stopping early stops
// the walk and the searches under way; no file more than a short way ahead
// of the one handed back is started.
class SearchPipeline {
public:
    // Runs the walk, calling found for each file (on a thread of its own).
    using Walk = std::function<void(const SearchFileWalk::Found& found)>;
    // Takes each file's result in walk order; false stops the search.
    using Take = std::function<bool(const std::string& path, const SearchedFile& file)>;

    SearchPipeline(const SearchRegex& regex, SearchedFile::Rules rules, unsigned threadCount);

    // Returns once every result is taken or take stopped the search.
    void run(const Walk& walk, const Take& take);

private:
    struct Shared;

    void searchFiles(Shared& shared) const;
    static void walkFiles(Shared& shared, const Walk& walk);
    static void takeResults(Shared& shared, const Take& take);

    SearchRegex m_regex;
    SearchedFile::Rules m_rules;
    unsigned m_threadCount;
};

} // namespace duzudevi
