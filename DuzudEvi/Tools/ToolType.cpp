/*
 * Answers questions about the library's tools: which there are, what name each goes by, what the
 * model is told about it and whether a call needs a project. The list takes its members and their
 * order from EnumStrings<ToolType>, and names are converted through the shared enum helpers. The
 * descriptions and the project rule are switches over the same enum. Only github_repo has its
 * arguments looked at, since the answer for it depends on the action.
 */
#include "Tools/ToolType.h"

namespace duzudevi {

namespace {

// github_repo's listing actions work without a project.
bool isGithubRepoListing(const Json& parameters)
{
    // Arguments that are no object, and an action that is missing or not a string, count as no
    // listing; toolNeedsProject then asks for a project.
    if (!parameters.is_object())
        return false;
    const auto action = parameters.find("action");
    if (action == parameters.end() || !action->is_string())
        return false;
    const std::string& text = action->get_ref<const std::string&>();
    return text == "list" || text == "owners";
}

} // namespace

// The reference is to one constant table that lives as long as the program, so a caller may keep
// it.
const std::array<ToolType, 27>& allToolTypes()
{
    // The lambda runs at compile time, as constexpr demands, so nothing is computed on the first
    // call.
    static constexpr std::array<ToolType, 27> tools = [] {
        std::array<ToolType, 27> ordered{};
        // The loop is bound by the written size of 27, not by the length of EnumStrings' table, so
        // a new tool means changing the number in the return type and here. A table that is too
        // short fails to compile, because reading past its end is no constant expression; a longer
        // one would have its last entries left out silently.
        for (size_t index = 0; index < ordered.size(); ++index)
            ordered[index] = EnumStrings<ToolType>::values[index].first;
        return ordered;
    }();
    return tools;
}

QString toolWireName(ToolType tool)
{
    return enumToString(tool);
}

// Gives none for a name that is no library tool, which is how the status lines tell those tools
// from others.
std::optional<ToolType> toolTypeNamed(const QString& wireName)
{
    return enumFromString<ToolType>(wireName);
}

QString toolDescription(ToolType tool)
{
    // These texts are instructions to the model, not labels for the person. Rules such as reading
    // a file before modifying it are stated in them, so a change of wording can change which tool
    // the model picks and how it calls it.
    switch (tool) {
    case ToolType::readFile:
        return QStringLiteral("Read a project file with line numbers, up to 2,000 lines at a time; offset and limit read other parts of a longer file. Images come back as pictures to look at. You MUST read a file before modifying it to see its current state. Use the file tree in the project context to identify file paths.");
    case ToolType::modifyFile:
        return QStringLiteral("Modify existing files (you must not use this tool when the file is not already present)");
    case ToolType::createFile:
        return QStringLiteral("Create new files (you must use this tool when creating new files)");
    case ToolType::deleteFile:
        return QStringLiteral("Delete files (you must use this tool to delete existing files that are present)");
    case ToolType::moveFile:
        return QStringLiteral("Move, rename or copy a file or directory within the project, whatever it contains, without reading it. Never overwrites.");
    case ToolType::searchFiles:
        // The model takes paths and line numbers from this output on to read_file, so the format
        // described here must change together with the search output.
        return QStringLiteral("Search file contents across the project, dotfiles included, using a regex pattern. Returns matching lines formatted as '{path}:{line} | {content}', optionally with surrounding lines, or just the matching files. Use to locate symbols, usages, or strings when file paths aren't known. Line numbers match read_file's scheme so results feed directly into read_file.");
    case ToolType::listFiles:
        return QStringLiteral("Find files and folders by name with a glob pattern, including inside dependency and build folders when started there.");
    case ToolType::webFetch:
        return QStringLiteral("Read a web page or text file from the internet as plain text: documentation, API references, changelogs, issues.");
    case ToolType::downloadFile:
        return QStringLiteral("Save a file from the web into the project, byte for byte: an image, font, icon or vendored library.");
    case ToolType::gitInit:
        return QStringLiteral("Create a git repository at the project root (git init), with main as the first branch.");
    case ToolType::gitStatus:
        return QStringLiteral("Show the current branch and every staged, unstaged, untracked and conflicted file (git status).");
    case ToolType::gitDiff:
        return QStringLiteral("Show uncommitted changes as a unified diff: unstaged by default, staged, or the working tree against a revision (git diff).");
    case ToolType::gitLog:
        return QStringLiteral("List commits newest first, optionally from a revision or limited to a path (git log).");
    case ToolType::gitShow:
        return QStringLiteral("Show one commit's message, author, date and patch (git show).");
    case ToolType::gitCommit:
        return QStringLiteral("Stage the given paths, or every change, and commit them with a message (git add -A + git commit).");
    case ToolType::gitBranch:
        return QStringLiteral("List, create, switch to or delete local branches (git branch / git switch).");
    case ToolType::gitRestore:
        return QStringLiteral("Discard uncommitted changes to tracked files, putting back the committed version (git restore). Destructive.");
    case ToolType::gitMerge:
        return QStringLiteral("Merge a branch or revision into the current branch, or abort a merge that stopped on conflicts (git merge).");
    case ToolType::gitRemote:
        return QStringLiteral("List, add, remove or re-point the repository's remotes (git remote).");
    case ToolType::gitFetch:
        return QStringLiteral("Download a remote's new commits and update its remote-tracking branches (git fetch).");
    case ToolType::gitPull:
        return QStringLiteral("Fetch and merge the current branch's upstream (git pull).");
    case ToolType::gitPush:
        return QStringLiteral("Push the current branch to its remote, never forcing (git push).");
    case ToolType::githubPR:
        return QStringLiteral("Open, view, list, check out, comment on, update and merge pull requests on GitHub.");
    case ToolType::githubChecks:
        return QStringLiteral("CI results on GitHub for a commit, branch or pull request, failed GitHub Actions logs, and re-runs.");
    case ToolType::githubRepo:
        return QStringLiteral("List the GitHub repositories the account can reach, private ones included; create a GitHub repository for a repository that has none, add it as a remote and push to it; list the account and organizations one can go under.");
    case ToolType::askUser:
        return QStringLiteral("Ask the user one or more questions. Each can be: free text (no options), single-select radio buttons (options), or multi-select checkboxes (options + multi_select: true). All responses are returned to continue the conversation.");
    case ToolType::compactContext:
        return QStringLiteral("Compact the conversation: everything so far is replaced, before your next round, by a summary of it, so the chat fits the context window again. Call it only when the user asks you to compact, summarise or free up the context, or says the chat is getting too long.");
    }
    // Each of the 27 tools returns above; an empty text is left for a value outside the enum.
    return {};
}

bool toolNeedsProject(ToolType tool, const Json& parameters)
{
    switch (tool) {
    case ToolType::webFetch:
    case ToolType::askUser:
    case ToolType::compactContext:
        return false;
    // The one tool judged by its arguments: "list" and "owners" give false, while "create" gives
    // true.
    case ToolType::githubRepo:
        return !isGithubRepoListing(parameters);
    // A tool added to the enum counts as needing a project until it is named above.
    default:
        return true;
    }
}

} // namespace duzudevi
