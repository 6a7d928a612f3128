/*
 * Builds the diffstat text in two passes over the files. The first pass measures all of them into
 * one StatLayout, because the name column, the count column and the bar scale depend on the
 * longest name and the largest change. The second pass writes a line per file from that layout,
 * and the totals follow. The layout must come from the same list that is written, since the
 * padding subtracts each name's length from the longest one.
 */
#include "Git/DiffStatText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace duzudevi::LibGit2Repository {

namespace {

constexpr const char* renameSeparator = " => ";
// The narrowest bar libgit2 scales to.
constexpr size_t narrowestBar = 7;

// The length of the folders both paths share, with its "/".
size_t commonFolderLength(const char* one, const char* two)
{
    // Only a slash at the same position in both paths moves the separator, so a shared start of a
    // name does not count: src/ab.c and src/ac.c share 4 characters, not 5.
    const char* separator = nullptr;
    const char* first = one;
    for (const char* second = two; *first != '\0' && *second != '\0'; ++first, ++second) {
        if (*first == '/' && *second == '/')
            separator = first;
        else if (*first != *second)
            break;
    }
    return separator != nullptr ? size_t(separator - one) + 1 : 0;
}

bool isRename(const git_diff_delta& delta)
{
    // A delta that lacks one of its paths is no rename, so code past this check may read both.
    return delta.old_file.path != nullptr && delta.new_file.path != nullptr
           && std::strcmp(delta.old_file.path, delta.new_file.path) != 0;
}

// The file's name as the stat shows it.
std::string shownName(const git_diff_delta& delta)
{
    const char* oldPath = delta.old_file.path;
    const char* newPath = delta.new_file.path;
    if (!isRename(delta))
        return newPath != nullptr ? newPath : oldPath;
    const size_t common = commonFolderLength(oldPath, newPath);
    if (common == 0)
        return std::string(oldPath) + renameSeparator + newPath;
    return std::string(oldPath, common) + "{" + (oldPath + common) + renameSeparator + (newPath + common) + "}";
}

int digitsOf(size_t value)
{
    // Zero counts as one digit; 9 gives 1 and 10 gives 2.
    int count = 1;
    for (size_t place = 10; value >= place; place *= 10)
        ++count;
    return count;
}

// The length a file's name counts for: both paths of a rename, without the
// separator, which the other names make room for instead.
size_t measuredNameLength(const git_diff_delta& delta)
{
    const size_t newLength = std::strlen(delta.new_file.path);
    return isRename(delta) ? newLength + std::strlen(delta.old_file.path) : newLength;
}

struct StatLayout {
    size_t longestName = 0;
    bool hasRenames = false;
    size_t mostLines = 0;
    int countDigits = 1;
    // 0: one character per changed line.
    size_t barWidth = 0;
};

StatLayout layoutOf(const std::vector<DiffStatFile>& files, size_t width)
{
    StatLayout layout;
    for (const DiffStatFile& file : files) {
        layout.longestName = std::max(layout.longestName, measuredNameLength(*file.delta));
        layout.hasRenames = layout.hasRenames || isRename(*file.delta);
        layout.mostLines = std::max(layout.mostLines, file.insertions + file.deletions);
    }
    // The column is sized for one more than the largest count, so a largest count of 9 already
    // gets two digits.
    layout.countDigits = digitsOf(layout.mostLines + 1);
    if (width > 0) {
        // The 5 equals the fixed characters of a line: the leading space, the three of the column
        // separator and the space before the bar. With a width of 80, a longest name of 20 and 2
        // digits, 53 remain for the bar.
        const size_t taken = layout.longestName + size_t(layout.countDigits) + 5;
        if (width > taken)
            width -= taken;
        width = std::max(width, narrowestBar);
    }
    // Scaling starts once the largest change reaches the bar's room: with 53 columns, 40 lines are
    // drawn one for one, while 53 or more are scaled. A nonzero barWidth therefore implies a
    // nonzero mostLines, which appendBar divides by.
    layout.barWidth = width > layout.mostLines ? 0 : width;
    return layout;
}

// The spaces after a name, as libgit2 counts them: a rename with shared
// folders comes out shorter than the others.
size_t paddingAfter(const git_diff_delta& delta, const StatLayout& layout)
{
    if (isRename(delta))
        return layout.longestName - measuredNameLength(delta);
    // A rename without shared folders shows four characters more than it is measured by, so other
    // names get those four as padding. Beside "a.c => b.c", measured as 6 and shown as 10,
    // "main.c" is followed by 4 spaces.
    const size_t separatorRoom = layout.hasRenames ? std::strlen(renameSeparator) : 0;
    return layout.longestName - measuredNameLength(delta) + separatorRoom;
}

void appendBar(std::string& text, const DiffStatFile& file, const StatLayout& layout)
{
    if (layout.barWidth == 0) {
        text.append(file.insertions, '+');
        text.append(file.deletions, '-');
        return;
    }
    const size_t total = file.insertions + file.deletions;
    // Adding half the divisor rounds to the nearest: 10 of at most 100 lines in a bar of 50 give
    // (500 + 50) / 100 = 5. With 7 insertions among the 10, plus is 3 and minus takes the
    // remaining 2.
    const size_t full = (total * layout.barWidth + layout.mostLines / 2) / layout.mostLines;
    const size_t plus = full * file.insertions / total;
    const size_t minus = full - plus;
    // Each sign gets at least one character, so the bar can exceed full: a full of 0 is drawn as
    // "+-".
    text.append(std::max<size_t>(plus, 1), '+');
    text.append(std::max<size_t>(minus, 1), '-');
}

void appendFileLine(std::string& text, const DiffStatFile& file, const StatLayout& layout)
{
    text += ' ';
    text += shownName(*file.delta);
    text.append(paddingAfter(*file.delta, layout), ' ');
    text += " | ";
    // The longest text written here is the binary one, at most 54 characters with two 20-character
    // numbers.
    char number[64];
    if ((file.delta->flags & GIT_DIFF_FLAG_BINARY) != 0) {
        std::snprintf(number, sizeof number, "Bin %" PRId64 " -> %" PRId64 " bytes", int64_t(file.delta->old_file.size),
                      int64_t(file.delta->new_file.size));
        text += number;
    } else {
        const size_t total = file.insertions + file.deletions;
        std::snprintf(number, sizeof number, "%*zu", layout.countDigits, total);
        text += number;
        // A file without changed lines, such as a pure rename, ends after its 0; appendBar divides
        // by the total and must not be called for it.
        if (total > 0) {
            text += ' ';
            appendBar(text, file, layout);
        }
    }
    text += '\n';
}

// ", 3 insertions(+)" and the like.
void appendCount(std::string& text, const char* before, size_t count, const char* noun, const char* after)
{
    text += before;
    text += std::to_string(count);
    text += ' ';
    text += noun;
    if (count != 1)
        text += 's';
    text += after;
}

} // namespace

std::string diffStatText(const std::vector<DiffStatFile>& files, size_t width)
{
    size_t insertions = 0;
    size_t deletions = 0;
    for (const DiffStatFile& file : files) {
        insertions += file.insertions;
        deletions += file.deletions;
    }
    const StatLayout layout = layoutOf(files, width);
    std::string text;
    for (const DiffStatFile& file : files)
        appendFileLine(text, file, layout);
    appendCount(text, " ", files.size(), "file", " changed");
    // A zero count is left out only when the other one is not zero; when both are zero, both are
    // written.
    if (insertions != 0 || deletions == 0)
        appendCount(text, ", ", insertions, "insertion", "(+)");
    if (deletions != 0 || insertions == 0)
        appendCount(text, ", ", deletions, "deletion", "(-)");
    text += '\n';
    return text;
}

} // namespace duzudevi::LibGit2Repository
