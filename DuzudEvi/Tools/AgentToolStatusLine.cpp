/*
 * Turns a tool call's name and JSON arguments into a short English line. The name is resolved to a
 * library tool, a switch picks that tool's wording, and the running and finished texts are built
 * together; each public entry point then hands out the one it needs. The streaming path gathers
 * the arguments received so far into a small object and goes through the same switch, adding a
 * byte count when a file is being written. Missing or mistyped arguments lead to a general word
 * such as "file", so an incomplete call still gets its line. No state is kept between calls.
 */
#include "Tools/AgentToolStatusLine.h"

#include "Foundation/Paths.h"
#include "Tools/AgentTool.h"
#include "Tools/ToolType.h"

#include <QStringList>
#include <QUrl>

namespace duzudevi {

namespace {

// The two lines of one call: while it runs and once it is done.
struct StatusTexts {
    QString running;
    QString done;
};

// "Reading " + object + "..." and "Read " + object, the form of most tools.
StatusTexts acting(const QString& runningVerb, const QString& doneVerb, const QString& object)
{
    return {runningVerb + u' ' + object + QStringLiteral("..."), doneVerb + u' ' + object};
}

// Parameters count only with the JSON type a tool expects; any other value
// is as good as missing.
std::optional<QString> stringParameter(const Json& parameters, const char* key)
{
    // Arguments that are an array, a plain value or null hold no named values, so the lookup comes
    // back empty.
    if (!parameters.is_object())
        return std::nullopt;
    const auto value = parameters.find(key);
    if (value == parameters.end() || !value->is_string())
        return std::nullopt;
    // get_ref reads the stored string in place, and the text is converted from UTF-8. It relies on
    // the is_string check above, since it throws for a value of another type.
    return QString::fromStdString(value->get_ref<const std::string&>());
}

// The fallback stands in when the key is absent or its value is not a string. An empty string is a
// value and is returned as it is.
QString stringParameterOr(const Json& parameters, const char* key, const QString& fallback)
{
    return stringParameter(parameters, key).value_or(fallback);
}

bool isTrue(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return false;
    const auto value = parameters.find(key);
    // The order of the checks matters: the end iterator must not be dereferenced, and get<bool> is
    // reached only for a real boolean. The string "true" and the number 1 therefore count as
    // false.
    return value != parameters.end() && value->is_boolean() && value->get<bool>();
}

// A missing action matches none of the named ones.
QString action(const Json& parameters)
{
    // The null string leads each caller to its general wording; checksTexts, for example, then
    // says "Checking CI...".
    return stringParameterOr(parameters, "action", QString());
}

QString fileWord(const Json& parameters)
{
    const std::optional<QString> path = stringParameter(parameters, "file_path");
    // Only the last component shows, so "src/main.cpp" gives "main.cpp". The plain word also
    // serves while a streaming call has not yet sent its path.
    return path ? Paths::lastComponent(*path) : QStringLiteral("file");
}

QString moveWord(const Json& parameters)
{
    const std::optional<QString> source = stringParameter(parameters, "source_path");
    const std::optional<QString> destination = stringParameter(parameters, "destination_path");
    // Both ends are needed for a text such as "a.txt to b.txt"; with either one missing, the line
    // names neither.
    if (!source || !destination)
        return QStringLiteral("file");
    return Paths::lastComponent(*source) + QStringLiteral(" to ") + Paths::lastComponent(*destination);
}

// The host of the "url" parameter; models often leave out the scheme.
QString pageWord(const Json& parameters)
{
    std::optional<QString> address = stringParameter(parameters, "url");
    if (!address)
        return QStringLiteral("web page");
    // Without a scheme QUrl takes the text for a relative path and finds no host in it. An address
    // that already has "://" keeps its own scheme.
    if (!address->contains(QStringLiteral("://")))
        address->prepend(QStringLiteral("https://"));
    // Strict parsing makes a malformed address invalid instead of repairing it, and an invalid URL
    // has an empty host, which leads to "web page". Port, path and query do not show.
    const QString host = QUrl(*address, QUrl::StrictMode).host();
    return host.isEmpty() ? QStringLiteral("web page") : host;
}

// "paths" may be a list of strings or one string.
QStringList restoredPaths(const Json& parameters)
{
    // The single string is tried first; for a list stringParameter gives nothing, and the array is
    // handled below.
    if (const std::optional<QString> single = stringParameter(parameters, "paths"))
        return {*single};
    if (!parameters.is_object())
        return {};
    const auto value = parameters.find("paths");
    if (value == parameters.end() || !value->is_array())
        return {};
    QStringList paths;
    for (const Json& element : *value) {
        // One element that is not a string voids the whole list, so no count is shown that leaves
        // entries out.
        if (!element.is_string())
            return {};
        paths.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return paths;
}

QString pathsWord(const Json& parameters)
{
    const QStringList paths = restoredPaths(parameters);
    // A "." names the whole current directory, so "a.txt" together with "." reads as "all files"
    // and not as "2 paths". An empty list, which also stands for missing or unusable paths, reads
    // the same.
    if (paths.isEmpty() || paths.contains(QStringLiteral(".")))
        return QStringLiteral("all files");
    // A single path is shown in full, unlike the file names above. Several become a count of the
    // entries, so three give "3 paths".
    if (paths.size() == 1)
        return paths.first();
    return QString::number(paths.size()) + QStringLiteral(" paths");
}

// " #12", or nothing when the call names no pull request.
QString numberWord(const Json& parameters)
{
    if (!parameters.is_object())
        return QString();
    const auto value = parameters.find("number");
    if (value == parameters.end() || !value->is_number_integer())
        return QString();
    // The JSON parser stores non-negative integers as unsigned and negative ones as signed;
    // reading each in its own type keeps values above the qint64 range intact. The number 12 gives
    // " #12", while 12.0 and the string "12" were turned away by the check above.
    const QString number = value->is_number_unsigned() ? QString::number(value->get<quint64>())
                                                       : QString::number(value->get<qint64>());
    // The leading space is part of the result, so a caller can append it directly and has no stray
    // space when there is no number.
    return QStringLiteral(" #") + number;
}

// The first line of a commit message that has text; blank leading lines and
// the whitespace around the line do not show.
std::optional<QString> commitSubject(const Json& parameters)
{
    const std::optional<QString> message = stringParameter(parameters, "message");
    if (!message)
        return std::nullopt;
    for (const QString& line : message->split(u'\n')) {
        // Given "\n  Fix crash \nDetails", the first line is empty and skipped, and the second
        // gives "Fix crash". Trimming also removes the "\r" of Windows line ends.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

StatusTexts commitTexts(const Json& parameters)
{
    const std::optional<QString> subject = commitSubject(parameters);
    // The subject appears only in the finished line, for instance "Committed: Fix crash"; a
    // message without text leaves plain "Committed".
    return {QStringLiteral("Committing..."),
            subject ? QStringLiteral("Committed: ") + *subject : QStringLiteral("Committed")};
}

StatusTexts moveTexts(const Json& parameters)
{
    const QString move = moveWord(parameters);
    // Only a boolean true makes this a copy. A missing or mistyped "copy" counts as a move.
    if (isTrue(parameters, "copy"))
        return acting(QStringLiteral("Copying"), QStringLiteral("Copied"), move);
    return acting(QStringLiteral("Moving"), QStringLiteral("Moved"), move);
}

StatusTexts branchTexts(const Json& parameters)
{
    const QString which = action(parameters);
    // Used by create, switch and delete alone. Without a name a switch reads "Switching to
    // branch...".
    const QString name = stringParameterOr(parameters, "name", QStringLiteral("branch"));
    if (which == u"list")
        return {QStringLiteral("Listing branches..."), QStringLiteral("Listed branches")};
    if (which == u"create")
        return acting(QStringLiteral("Creating branch"), QStringLiteral("Created branch"), name);
    if (which == u"switch")
        return acting(QStringLiteral("Switching to"), QStringLiteral("Switched to"), name);
    if (which == u"delete")
        return acting(QStringLiteral("Deleting branch"), QStringLiteral("Deleted branch"), name);
    // Reached for a missing or unknown action, so the wording names no particular change.
    return {QStringLiteral("Updating branches..."), QStringLiteral("Updated branches")};
}

StatusTexts mergeTexts(const Json& parameters)
{
    // Checked before the revision is read: an abort is shown as such even if the call names a
    // revision too.
    if (isTrue(parameters, "abort"))
        return {QStringLiteral("Aborting merge..."), QStringLiteral("Aborted merge")};
    return acting(QStringLiteral("Merging"), QStringLiteral("Merged"),
                  stringParameterOr(parameters, "revision", QStringLiteral("branch")));
}

StatusTexts remoteTexts(const Json& parameters)
{
    // The running line is the same whatever the action; only the finished one sets a listing apart
    // from a change.
    return {QStringLiteral("Updating remotes..."),
            action(parameters) == u"list" ? QStringLiteral("Listed remotes") : QStringLiteral("Updated remotes")};
}

StatusTexts pullRequestTexts(const Json& parameters)
{
    const QString which = action(parameters);
    if (which == u"create")
        return {QStringLiteral("Opening pull request..."), QStringLiteral("Opened pull request")};
    if (which == u"list")
        return {QStringLiteral("Listing pull requests..."), QStringLiteral("Listed pull requests")};

    // The actions handled above concern no single pull request. The ones below do, so a checkout
    // of number 12 reads "Checking out pull request #12...".
    const QString object = QStringLiteral("pull request") + numberWord(parameters);
    if (which == u"checkout")
        return acting(QStringLiteral("Checking out"), QStringLiteral("Checked out"), object);
    if (which == u"comment")
        return acting(QStringLiteral("Commenting on"), QStringLiteral("Commented on"), object);
    if (which == u"update")
        return acting(QStringLiteral("Updating"), QStringLiteral("Updated"), object);
    if (which == u"merge")
        return acting(QStringLiteral("Merging"), QStringLiteral("Merged"), object);
    // Any other action, a missing one included, is worded as reading the pull request.
    return acting(QStringLiteral("Reading"), QStringLiteral("Read"), object);
}

StatusTexts checksTexts(const Json& parameters)
{
    const QString which = action(parameters);
    if (which == u"logs")
        return {QStringLiteral("Reading CI log..."), QStringLiteral("Read CI log")};
    if (which == u"rerun")
        return {QStringLiteral("Re-running CI job..."), QStringLiteral("Re-ran CI job")};
    return {QStringLiteral("Checking CI..."), QStringLiteral("Checked CI")};
}

StatusTexts repositoryTexts(const Json& parameters)
{
    const QString which = action(parameters);
    if (which == u"create") {
        // With the name "demo" the finished line is "Created demo on GitHub"; without a string
        // name the general wording below is used.
        if (const std::optional<QString> name = stringParameter(parameters, "name"))
            return {QStringLiteral("Creating ") + *name + QStringLiteral(" on GitHub..."),
                    QStringLiteral("Created ") + *name + QStringLiteral(" on GitHub")};
        return {QStringLiteral("Creating GitHub repository..."), QStringLiteral("Created GitHub repository")};
    }
    if (which == u"list")
        return {QStringLiteral("Listing GitHub repositories..."), QStringLiteral("Listed GitHub repositories")};
    // The "owners" action ends up here, and so does a missing or unknown one.
    return {QStringLiteral("Listing GitHub organizations..."), QStringLiteral("Listed GitHub organizations")};
}

// None for "ask_user": its call shows as a question card instead.
std::optional<StatusTexts> statusTexts(ToolType tool, const Json& parameters)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a tool without texts. The return after the switch covers a value outside the enum.
    switch (tool) {
    case ToolType::readFile:
        return acting(QStringLiteral("Reading"), QStringLiteral("Read"), fileWord(parameters));
    case ToolType::modifyFile:
        return acting(QStringLiteral("Modifying"), QStringLiteral("Modified"), fileWord(parameters));
    case ToolType::createFile:
        return acting(QStringLiteral("Creating"), QStringLiteral("Created"), fileWord(parameters));
    case ToolType::deleteFile:
        return acting(QStringLiteral("Deleting"), QStringLiteral("Deleted"), fileWord(parameters));
    case ToolType::moveFile:
        return moveTexts(parameters);
    case ToolType::searchFiles:
        return acting(QStringLiteral("Searching for"), QStringLiteral("Searched for"),
                      stringParameterOr(parameters, "pattern", QStringLiteral("pattern")));
    // The glob takes the place of the word "files", so "*.cpp" gives "Listing *.cpp..." and a call
    // without a pattern gives "Listing files...".
    case ToolType::listFiles:
        return acting(QStringLiteral("Listing"), QStringLiteral("Listed"),
                      stringParameterOr(parameters, "pattern", QStringLiteral("files")));
    case ToolType::webFetch:
        return acting(QStringLiteral("Reading"), QStringLiteral("Read"), pageWord(parameters));
    case ToolType::downloadFile:
        return acting(QStringLiteral("Downloading"), QStringLiteral("Downloaded"), fileWord(parameters));
    case ToolType::gitInit:
        return StatusTexts{QStringLiteral("Creating git repository..."), QStringLiteral("Created git repository")};
    case ToolType::gitStatus:
        return StatusTexts{QStringLiteral("Checking git status..."), QStringLiteral("Checked git status")};
    case ToolType::gitDiff:
        return StatusTexts{QStringLiteral("Reading diff..."), QStringLiteral("Read diff")};
    case ToolType::gitLog:
        return StatusTexts{QStringLiteral("Reading git history..."), QStringLiteral("Read git history")};
    // HEAD is what git show itself takes when it is given no revision.
    case ToolType::gitShow:
        return acting(QStringLiteral("Reading commit"), QStringLiteral("Read commit"),
                      stringParameterOr(parameters, "revision", QStringLiteral("HEAD")));
    case ToolType::gitCommit:
        return commitTexts(parameters);
    case ToolType::gitBranch:
        return branchTexts(parameters);
    case ToolType::gitRestore:
        return acting(QStringLiteral("Discarding changes to"), QStringLiteral("Discarded changes to"),
                      pathsWord(parameters));
    case ToolType::gitMerge:
        return mergeTexts(parameters);
    case ToolType::gitRemote:
        return remoteTexts(parameters);
    case ToolType::gitFetch:
        return acting(QStringLiteral("Fetching"), QStringLiteral("Fetched"),
                      stringParameterOr(parameters, "remote", QStringLiteral("origin")));
    case ToolType::gitPull:
        return StatusTexts{QStringLiteral("Pulling..."), QStringLiteral("Pulled")};
    case ToolType::gitPush:
        return StatusTexts{QStringLiteral("Pushing..."), QStringLiteral("Pushed")};
    case ToolType::githubPR:
        return pullRequestTexts(parameters);
    case ToolType::githubChecks:
        return checksTexts(parameters);
    case ToolType::githubRepo:
        return repositoryTexts(parameters);
    case ToolType::askUser:
        return std::nullopt;
    // The finished text speaks of something still to come, because the call only asks for the
    // compaction, which takes place before the next round.
    case ToolType::compactContext:
        return StatusTexts{QStringLiteral("Asking to compact the context..."),
                           QStringLiteral("Compacting the context before the next round")};
    }
    return std::nullopt;
}

std::optional<StatusTexts> statusTexts(const QString& toolName, const Json& parameters)
{
    // A name that is not a library tool ends here, before its parameters are looked at.
    const std::optional<ToolType> tool = toolTypeNamed(toolName);
    if (!tool)
        return std::nullopt;
    return statusTexts(*tool, parameters);
}

// The arguments known so far of a call that is still streaming.
Json streamedParameters(const AgentToolStreamProgress& progress)
{
    // The keys must be the ones the lookups above read, so that a streamed call is worded like a
    // complete one. A part not yet received stays absent: a file read starts as "Reading file..."
    // and shows the name once the path is in.
    Json parameters = Json::object();
    if (progress.filePath)
        parameters["file_path"] = *progress.filePath;
    if (progress.pattern)
        parameters["pattern"] = *progress.pattern;
    return parameters;
}

// The tools whose arguments carry a whole file, so the growing size is news.
bool writesFileContent(const QString& toolName)
{
    const std::optional<ToolType> tool = toolTypeNamed(toolName);
    // For an unknown name the optional is empty and compares unequal to both tools, so no separate
    // check is needed.
    return tool == ToolType::modifyFile || tool == ToolType::createFile;
}

} // namespace

// Picks one of the two texts built together; completedText picks the other, so both have no line
// for the same tools.
std::optional<QString> AgentToolStatusLine::runningText(const QString& toolName, const Json& parameters)
{
    const std::optional<StatusTexts> texts = statusTexts(toolName, parameters);
    if (!texts)
        return std::nullopt;
    return texts->running;
}

std::optional<QString> AgentToolStatusLine::completedText(const AgentTool& tool)
{
    const std::optional<StatusTexts> texts = statusTexts(tool.name, tool.parameters);
    if (!texts)
        return std::nullopt;
    return texts->done;
}

std::optional<QString> AgentToolStatusLine::streamingText(const AgentToolStreamProgress& progress)
{
    const QString byteCount = byteCountText(progress.bytes);
    // A known tool name settles the wording. Without one the file path is the next hint, and with
    // neither the line shows just that data is arriving.
    if (!progress.toolName.isEmpty()) {
        const std::optional<QString> running = runningText(progress.toolName, streamedParameters(progress));
        // A named tool without texts gets no line while streaming either; the path wording below
        // is not tried for it.
        if (!running)
            return std::nullopt;
        // Creating main.cpp with 2048 bytes received reads "Creating main.cpp... 2.0 KB". Other
        // tools show their running line without a size.
        return writesFileContent(progress.toolName) ? *running + u' ' + byteCount : *running;
    }
    if (progress.filePath)
        return QStringLiteral("Writing ") + Paths::lastComponent(*progress.filePath) + QStringLiteral("... ")
            + byteCount;
    return QStringLiteral("Working... ") + byteCount;
}

QString AgentToolStatusLine::byteCountText(qint64 bytes)
{
    // Units step by 1024, so 1023 stays "1023 bytes" and 1024 becomes "1.0 KB".
    if (bytes > 1023) {
        const double kilobytes = double(bytes) / 1024.0;
        if (kilobytes < 1024.0)
            return QString::number(kilobytes, 'f', 1) + QStringLiteral(" KB");
        // 1572864 bytes are 1536 kilobytes and read "1.5 MB". This is the largest unit, so bigger
        // sizes only get a bigger number. QString::number ignores the locale, so the decimal sign
        // is a point everywhere.
        return QString::number(kilobytes / 1024.0, 'f', 1) + QStringLiteral(" MB");
    }
    // Only exactly one takes the singular; zero reads "0 bytes".
    if (bytes == 1)
        return QStringLiteral("1 byte");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace duzudevi
