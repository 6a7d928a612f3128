/*
 * Answers a list_files call by matching a glob pattern against the entries below one or more start
 * folders and wording the matches for the model. The arguments are checked first; then the named
 * folder, or the scope's search roots when none is named, is resolved and scanned. One FileListing
 * serves all start folders, so its matches, its stop at the scan limit and its slow-pattern flag
 * count for the whole call. A start that is not a folder or does not open ends the call when it is
 * the sole one and is passed over when there are several.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/Paths.h"
#include "Projects/ProjectContextManager.h"
#include "Text/CanonicalText.h"
#include "ToolEngine/FileListing.h"

#include <QFileInfo>
#include <algorithm>

namespace duzudevi {

namespace {

constexpr qint64 listDefaultLimit = 200;
constexpr qint64 listLargestLimit = 1000;
constexpr qsizetype listNamedFoldersNotEntered = 8;
const QString listToolName = QStringLiteral("list_files");
const QString wholeProjectLabel = QStringLiteral("the project");

ToolExecutionResult listAnswer(bool success, const QString& message)
{
    return ToolExecutionResult::text(listToolName, success, message);
}

// Blanks and tabs and the other space separators; a line break stays.
QString listTrimmedOfSpaces(const QString& text)
{
    const auto isSpace = [](QChar character) { return character == u'\t' || character.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Gives nothing when parameters is not an object, the key is absent or its value is not a string.
// A string of blanks comes back empty, not absent, so callers test for that themselves.
std::optional<QString> listStringArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto argument = parameters.find(key);
    if (argument == parameters.end() || !argument->is_string())
        return std::nullopt;
    return listTrimmedOfSpaces(QString::fromStdString(argument->get<std::string>()));
}

// Without a usable integer in max_results the limit is 200. Other values are pulled into 1 to 1000
// instead of being refused: 0 becomes 1 and 5000 becomes 1000. The limit cuts the shown list, not
// the scan.
qint64 listShownLimit(const Json& parameters)
{
    const std::optional<Json> value = parameters.is_object() && parameters.contains("max_results")
        ? std::optional<Json>(parameters.at("max_results"))
        : std::nullopt;
    const std::optional<qint64> limit = VidivToolManager::integerArgument(value);
    if (!limit)
        return listDefaultLimit;
    return std::clamp<qint64>(*limit, 1, listLargestLimit);
}

// Code point order after canonical composition, never the locale's.
QStringList listSortedByCodePoints(const QStringList& texts)
{
    // Keys are computed once here, not again on each comparison. The sort is stable, so texts with
    // equal keys keep the order they came in.
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        keyed.emplace_back(CanonicalText::orderKey(text), text);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    QStringList sorted;
    sorted.reserve(texts.size());
    for (const auto& [key, text] : keyed)
        sorted.append(text);
    return sorted;
}

QString listNotAFolderRefusal(const QString& named)
{
    return named + QStringLiteral(" is not a folder in the project. Pass a folder as path, or leave it out to start at the project root.");
}

// The heading counts all matches, not those shown: 250 matches with a limit of 200 give "Found 250
// matches", 200 lines and "... 50 more not shown".
QString listMatchesText(const QStringList& found, const QString& pattern, const QString& labels, qint64 limit)
{
    if (found.isEmpty())
        return QStringLiteral("Nothing matches '") + pattern + QStringLiteral("' in ") + labels + u'.';
    const QStringList sorted = listSortedByCodePoints(found);
    const qsizetype count = sorted.size();
    QString text = QStringLiteral("Found ") + QString::number(count) + (count == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"))
        + QStringLiteral(" for '") + pattern + QStringLiteral("' in ") + labels + QStringLiteral(":\n")
        + sorted.mid(0, limit).join(u'\n');
    if (count > limit)
        text += QStringLiteral("\n... ") + QString::number(count - limit)
            + QStringLiteral(" more not shown; narrow the pattern or raise max_results.");
    return text;
}

// The caller must pass a list with entries, as an empty one would still produce the sentence. At
// most eight folders are named, the first in sorted order: ten give eight names and " and 2 more".
QString foldersNotEnteredNote(const QStringList& folders)
{
    const QStringList sorted = listSortedByCodePoints(folders);
    QString note = QStringLiteral("\nNot looked inside: ") + sorted.mid(0, listNamedFoldersNotEntered).join(QStringLiteral(", "));
    if (sorted.size() > listNamedFoldersNotEntered)
        note += QStringLiteral(" and ") + QString::number(sorted.size() - listNamedFoldersNotEntered) + QStringLiteral(" more");
    return note + QStringLiteral(". Pass one as path to list what is in it.");
}

struct StartChoice {
    QString path;
    // How a refusal names the folder when it is the only one.
    QString named;
};

// Where a start folder lies within its scope folder, or a refusal.
struct PreparedStart {
    FileListing::StartFolder folder;
    std::optional<QString> refusal;
    // Set when the path does not lead to a folder. With a single start a refusal is set too, so
    // the caller must look at refusal first.
    bool skip = false;
};

PreparedStart prepareStart(const StartChoice& choice, const AgentScope& scope, bool single)
{
    PreparedStart prepared;
    const std::optional<QString> resolved = AgentScope::canonicalPath(Paths::standardized(choice.path));
    if (!resolved || !QFileInfo(*resolved).isDir()) {
        prepared.skip = true;
        if (single)
            prepared.refusal = listNotAFolderRefusal(choice.named);
        return prepared;
    }
    const QString scopeFolder = scope.folderContaining(choice.path).value_or(choice.path);
    const QString scopeResolved = AgentScope::canonicalPath(Paths::standardized(scopeFolder)).value_or(scopeFolder);
    // Components are counted from the scope folder, so a folder name above the project has no
    // effect on the two tests that use them. Both sides are canonical, as a link in one of them
    // could hide that one lies inside the other.
    const QStringList components = Paths::relativeInside(scopeResolved, *resolved).value_or(QString()).split(u'/', Qt::SkipEmptyParts);
    // Whole components are compared: src/.git/hooks is refused, .github is not.
    if (components.contains(QStringLiteral(".git"))) {
        prepared.refusal = QStringLiteral(".git is left to the git tools; list_files does not look inside it.");
        return prepared;
    }
    const QString display = scope.displayPath(choice.path);
    prepared.folder.resolvedPath = *resolved;
    prepared.folder.displayPath = display == QStringLiteral(".") ? QString() : display;
    const QSet<QString>& excluded = ProjectContextManager::defaultExcludedDirectories();
    // False when the start is itself an excluded folder or lies in one, so a path argument can
    // reach what a listing from the project root leaves out.
    prepared.folder.skipsExcludedFolders = std::none_of(components.begin(), components.end(),
                                                        [&excluded](const QString& component) { return excluded.contains(component); });
    return prepared;
}

// The refusal names the folder the model gave, or the scope's own folder by its display path.
std::vector<StartChoice> startChoices(const std::optional<QString>& pathText, const QString& resolved, const AgentScope& scope)
{
    if (pathText)
        return {{resolved, *pathText}};
    std::vector<StartChoice> choices;
    for (const QString& folder : scope.searchRoots()) {
        const QString display = scope.displayPath(folder);
        choices.push_back({folder, display == QStringLiteral(".") ? QStringLiteral("The project's folder") : display});
    }
    return choices;
}

} // namespace

std::optional<GlobPattern> VidivToolManager::globRegex(const QString& glob)
{
    return GlobPattern::compile(glob);
}

ToolExecutionResult VidivToolManager::listFiles(const Json& parameters, const AgentScope& scope)
{
    const std::optional<QString> pattern = listStringArgument(parameters, "pattern");
    if (!pattern || pattern->isEmpty())
        return listAnswer(false, QStringLiteral("Missing required parameter: pattern"));
    std::optional<GlobPattern> glob = globRegex(*pattern);
    if (!glob)
        return listAnswer(false, u'\'' + *pattern + QStringLiteral("' is not a glob pattern list_files can use: check its { } and [ ]."));

    std::optional<QString> pathText = listStringArgument(parameters, "path");
    // An empty path or "." counts as no path, which selects the search roots rather than one
    // folder.
    if (pathText && (pathText->isEmpty() || *pathText == QStringLiteral(".")))
        pathText.reset();
    QString resolved;
    if (pathText) {
        const std::optional<QString> inReach = resolvePath(*pathText, scope);
        if (!inReach)
            return listAnswer(false, reachRefusal(*pathText, scope));
        resolved = *inReach;
    }
    const qint64 limit = listShownLimit(parameters);

    const std::vector<StartChoice> choices = startChoices(pathText, resolved, scope);
    // This counts the choices, so a project with one search root gets the same outright refusals
    // as a named path.
    const bool single = choices.size() == 1;
    FileListing listing(std::move(*glob));
    QStringList labels;
    for (const StartChoice& choice : choices) {
        // Both flags belong to the shared listing: once one is set, the remaining folders are not
        // scanned and do not appear in labels.
        if (listing.stopped() || listing.tooSlow())
            break;
        const PreparedStart start = prepareStart(choice, scope, single);
        if (start.refusal)
            return listAnswer(false, *start.refusal);
        if (start.skip)
            continue;
        const QString label = start.folder.displayPath.isEmpty() ? wholeProjectLabel : start.folder.displayPath;
        if (listing.scan(start.folder) == FileListing::Outcome::notOpened) {
            if (single)
                return listAnswer(false, QStringLiteral("Could not list ") + label + u'.');
            continue;
        }
        // Reached after a scan that opened the folder, so the answer names just the places looked
        // at.
        labels.append(label);
    }
    // A slow pattern discards the matches found so far, while reaching the scan limit keeps them
    // and adds a note.
    if (listing.tooSlow())
        return listAnswer(false, u'\'' + *pattern + QStringLiteral("' takes too long to match; use fewer * and ** in it."));

    QString text = listMatchesText(listing.matches(), *pattern, labels.isEmpty() ? wholeProjectLabel : labels.join(QStringLiteral(", ")), limit);
    if (listing.stopped())
        text += QStringLiteral("\nStopped after looking at ") + QString::number(FileListing::scanLimit)
            + QStringLiteral(" entries; narrow the pattern or start in a smaller folder.");
    if (!listing.foldersNotEntered().isEmpty())
        text += foldersNotEnteredNote(listing.foldersNotEntered());
    return listAnswer(true, text);
}

} // namespace duzudevi
