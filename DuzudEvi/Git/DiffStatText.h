#pragma once

#include <git2.h>

#include <cstddef>
#include <string>
#include <vector>

namespace duzudevi::LibGit2Repository {

// One file of a diffstat: its delta (after its patch was made, so that the
// binary flag and the sizes are known) and its changed lines.
struct DiffStatFile {
    const git_diff_delta* delta;
    size_t insertions;
    size_t deletions;
};

// The diffstat libgit2 writes for GIT_DIFF_STATS_FULL, laid out for the
// width: a line per file with its name (a rename as "old => new", inside
// braces after the folders both share), the count of changed lines and a bar
// of + and - scaled to fit the width, "Bin old -> new bytes" for a binary
// file, then the totals; names padded as libgit2 pads them. Made from counts
// taken with the patches, so that the files are not read a second time as
// libgit2's own stats would.
std::string diffStatText(const std::vector<DiffStatFile>& files, size_t width);

} // namespace duzudevi::LibGit2Repository
