/*
 * Runs search_files: reads the arguments, settles where to start, compiles the pattern, and
 * searches the files below the roots on several threads. A SearchFileWalk supplies the files, a
 * SearchPipeline matches them, and a SearchReport gathers the hits into the answer. A bad path or
 * pattern is answered before the walk begins. Once the pipeline has run, searchFolders checks for
 * a root that could not be listed, a file that ended the search and a name the glob could not be
 * matched against, and only then reports the hits.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectContextManager.h"
#include "ToolEngine/SearchDisplayPaths.h"
#include "ToolEngine/SearchFileWalk.h"
#include "ToolEngine/SearchPipeline.h"
#include "ToolEngine/SearchReport.h"

#include <QFile>
#include <QThread>

namespace duzudevi {

namespace {

constexpr qint64 defaultSearchResults = 100;
constexpr qint64 mostSearchResults = 500;
constexpr qint64 mostSearchContextLines = 10;

ToolExecutionResult searchFilesResult(bool success, QString message)
{
    ToolExecutionResult result;
    result.toolName = QStringLiteral("search_files");
    result.success = success;
    result.message = std::move(message);
    return result;
}

std::optional<Json> searchArgument(const Json& parameters, const char* name)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto found = parameters.find(name);
    if (found == parameters.end())
        return std::nullopt;
    return *found;
}

// A string argument that is there and not empty.
std::optional<QString> searchTextArgument(const Json& parameters, const char* name)
{
    const std::optional<Json> value = searchArgument(parameters, name);
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

qint64 searchCountArgument(const Json& parameters, const char* name, qint64 fallback, qint64 least, qint64 most)
{
    // Values out of range are moved to the nearest bound, not refused: max_results 0 becomes 1 and
    // 9999 becomes 500, and context_lines -3 becomes 0. An unreadable value gives the fallback.
    const std::optional<qint64> value = VidivToolManager::integerArgument(searchArgument(parameters, name));
    return std::clamp(value.value_or(fallback), least, most);
}

// The file name pattern of a glob: every character literal but "*" (any run
// of characters) and "?" (any one), the whole name matched.
QString searchGlobPattern(const QString& glob)
{
    QString pattern = QStringLiteral("^");
    for (const QChar character : glob) {
        if (character == u'*')
            pattern += QStringLiteral(".*");
        else if (character == u'?')
            pattern += u'.';
        else if (character.unicode() < 0x80 && !character.isLetterOrNumber())
            pattern += u'\\' + QString(character);
        else
            pattern += character;
    }
    return pattern + u'$';
}

// Compiles the glob without regard to case, so "*.CPP" also takes main.cpp. No result means no
// filter: that is the answer without a glob, and also for a glob that does not compile, which is
// logged while the search goes on over all names.
std::optional<SearchRegex> searchNameFilter(const std::optional<QString>& glob)
{
    if (!glob)
        return std::nullopt;
    const QString pattern = searchGlobPattern(*glob);
    // A file name is matched once, through ICU alone.
    auto compiled = SearchRegex::compile(pattern, false, SearchRegex::Engines::icuOnly);
    if (SearchRegex* filter = std::get_if<SearchRegex>(&compiled))
        return *filter;
    Vidiv::logger()->log(VidivLogLevel::info,
                         QStringLiteral("search_files file_glob could not be compiled; glob filter ignored"),
                         {{QStringLiteral("action"), QStringLiteral("tool_search_files")},
                          {QStringLiteral("tool"), QStringLiteral("search_files")},
                          {QStringLiteral("file_glob"), *glob},
                          {QStringLiteral("glob_pattern"), pattern}});
    return std::nullopt;
}

// A search that starts inside a dependency, build or cache folder searches
// everything below it but .git.
QSet<QString> searchExcludedFolderNames(const std::optional<QString>& start, const AgentScope& scope)
{
    const QSet<QString>& excluded = ProjectContextManager::defaultExcludedDirectories();
    if (start) {
        // One excluded name anywhere in the start's display path is enough. If "build" is among
        // the defaults, a start at "build/gen" excludes only .git; keeping the full set there
        // could hide the very folders the caller asked for.
        for (const QString& piece : scope.displayPath(*start).split(u'/', Qt::SkipEmptyParts)) {
            if (excluded.contains(piece))
                return {QStringLiteral(".git")};
        }
    }
    return excluded;
}

QString searchStoppedMessage(const QString& pattern, const QString& displayPath, const SearchedFile& file,
                             std::chrono::milliseconds timeLimit)
{
    // Two outcomes end a search: running out of time, and a matching failure whose text is in
    // file.failure. The time is shown in whole seconds with any rest cut off, so 2500 ms reads as
    // 2.
    if (file.state == SearchedFile::State::tooSlow)
        return QStringLiteral("The pattern '%1' took longer than %2 seconds on %3, so the search was stopped. Simplify "
                              "the pattern (nested repeats such as (a+)+ can take forever on some lines), or narrow "
                              "path or file_glob.")
            .arg(pattern)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count())
            .arg(displayPath);
    return QStringLiteral("The pattern '%1' could not be matched in %2 (%3), so the search was stopped. Simplify the "
                          "pattern, or narrow path or file_glob.")
        .arg(pattern, displayPath, file.failure);
}

QString searchGlobStoppedMessage(const QString& glob, const QString& name, std::chrono::milliseconds timeLimit)
{
    return QStringLiteral("The file_glob '%1' could not be matched against the file name '%2' within %3 seconds, so "
                          "the search was stopped. Use fewer '*' in file_glob.")
        .arg(glob, name)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count());
}

// The arguments of one call after defaults and bounds are applied. Only a missing pattern makes
// read give up; other values that are absent or of the wrong type fall back to a default.
struct SearchFilesArguments {
    QString pattern;
    std::optional<QString> path;
    std::optional<QString> glob;
    bool caseSensitive = false;
    qint64 contextLines = 0;
    SearchReport::Mode mode = SearchReport::Mode::content;
    qint64 maxResults = defaultSearchResults;

    // Nothing without a pattern.
    static std::optional<SearchFilesArguments> read(const Json& parameters)
    {
        const std::optional<QString> pattern = searchTextArgument(parameters, "pattern");
        if (!pattern)
            return std::nullopt;
        SearchFilesArguments arguments;
        arguments.pattern = *pattern;
        arguments.path = searchTextArgument(parameters, "path");
        arguments.glob = searchTextArgument(parameters, "file_glob");
        // Only the JSON boolean true turns this on. An absent value, the string "true" and the
        // number 1 all leave the search insensitive to case.
        arguments.caseSensitive = searchArgument(parameters, "case_sensitive") == Json(true);
        arguments.contextLines = searchCountArgument(parameters, "context_lines", 0, 0, mostSearchContextLines);
        // Any other output_mode, a misspelt one included, keeps the content mode.
        if (searchArgument(parameters, "output_mode") == Json("files_with_matches"))
            arguments.mode = SearchReport::Mode::filesWithMatches;
        arguments.maxResults =
            searchCountArgument(parameters, "max_results", defaultSearchResults, 1, mostSearchResults);
        return arguments;
    }

    SearchedFile::Rules rules() const
    {
        SearchedFile::Rules rules;
        rules.collectLines = mode == SearchReport::Mode::content;
        // The limit for the whole answer also serves as the limit for each file, since one file
        // can at most fill the answer alone.
        rules.maxMatches = maxResults;
        rules.contextLines = contextLines;
        rules.requiredText = SearchRequiredText::of(pattern, caseSensitive);
        return rules;
    }
};

// Walks the roots in order and gathers what the files hold into the answer.
ToolExecutionResult searchFolders(const SearchFilesArguments& arguments, const SearchRegex& regex,
                                  const QStringList& roots, const QSet<QString>& excludedFolderNames,
                                  const AgentScope& scope)
{
    const SearchedFile::Rules rules = arguments.rules();
    const SearchDisplayPaths displayPaths(scope);
    // The glob filter gets the same time limit as the matching of a file, which is why both stop
    // messages below quote rules.timeLimit.
    SearchFileWalk walk(excludedFolderNames, searchNameFilter(arguments.glob), rules.timeLimit);
    walk.start(roots);
    SearchReport report(arguments.mode, arguments.maxResults, arguments.contextLines);
    std::optional<QString> stopReason;

    const auto walkStep = [&walk](const SearchFileWalk::Found& found) { return walk.step(found); };
    const auto helpWalk = [&walk] { return walk.listAhead(); };
    // Returns false once a file has ended the search, and otherwise passes on what report.add
    // says. The three callbacks hold references to locals of this function, so nothing may call
    // them after it returns.
    const auto takeFile = [&](const std::string& filePath, const SearchedFile& file) {
        // A file without hits is dropped before its display path is worked out. One that ended the
        // search has to get through even without hits, or its stop reason would be lost.
        if (!file.hasMatches() && !file.endedSearch())
            return true;
        const QString displayPath = displayPaths.displayPath(QFile::decodeName(QByteArray::fromStdString(filePath)));
        if (file.endedSearch()) {
            stopReason = searchStoppedMessage(arguments.pattern, displayPath, file, rules.timeLimit);
            return false;
        }
        return report.add(displayPath, file);
    };
    // One thread for each core this process may run on.
    SearchPipeline(regex, rules, unsigned(QThread::idealThreadCount())).run(walkStep, helpWalk, takeFile);

    // An unlisted root is an error only when it was the only one. With several roots the search
    // answers with what the others gave and does not mention it.
    if (roots.size() == 1 && walk.unlistedRootCount() == 1)
        return searchFilesResult(false,
                                 QStringLiteral("Could not enumerate directory: ") + scope.displayPath(roots.first()));
    // A stopped search is reported as a failure, and the hits gathered up to then are left out of
    // the answer.
    if (stopReason)
        return searchFilesResult(false, *stopReason);
    // The glob is dereferenced here, which relies on the walk reporting such a name only when it
    // was given a filter.
    if (walk.unfilteredName())
        return searchFilesResult(false,
                                 searchGlobStoppedMessage(*arguments.glob, *walk.unfilteredName(), rules.timeLimit));
    // A search that ran through is a success whether or not it found anything.
    return searchFilesResult(true, report.message(arguments.pattern));
}

} // namespace

ToolExecutionResult VidivToolManager::searchFiles(const Json& parameters, const AgentScope& scope)
{
    const std::optional<SearchFilesArguments> arguments = SearchFilesArguments::read(parameters);
    if (!arguments)
        return searchFilesResult(false, QStringLiteral("Missing required parameter: pattern"));

    std::optional<QString> start;
    if (arguments->path) {
        // Reach is settled before the pattern is compiled, so a call with both a bad path and a
        // bad pattern hears about the path.
        start = resolvePath(*arguments->path, scope);
        if (!start)
            return searchFilesResult(false, reachRefusal(*arguments->path, scope));
    }
    QStringList roots;
    // Without a path the search covers all search roots of the scope. The roots are resolved, but
    // start keeps the form resolvePath gave it, and searchExcludedFolderNames works from that
    // form.
    for (const QString& folder : start ? QStringList{*start} : scope.searchRoots())
        roots.append(Paths::resolved(folder));

    auto compiled = SearchRegex::compile(arguments->pattern, arguments->caseSensitive);
    // The log gets the full description of the error and the pattern, while the caller gets the
    // shorter description. Returning here is what makes the std::get below valid.
    if (const SearchRegex::CompileError* error = std::get_if<SearchRegex::CompileError>(&compiled)) {
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("search_files received an invalid regex pattern"),
                             {{QStringLiteral("action"), QStringLiteral("tool_search_files")},
                              {QStringLiteral("tool"), QStringLiteral("search_files")},
                              {QStringLiteral("error"), error->fullDescription},
                              {QStringLiteral("pattern"), arguments->pattern}});
        return searchFilesResult(false, QStringLiteral("Invalid regex pattern: ") + error->description);
    }
    return searchFolders(*arguments, std::get<SearchRegex>(compiled), roots, searchExcludedFolderNames(start, scope),
                         scope);
}

} // namespace duzudevi
