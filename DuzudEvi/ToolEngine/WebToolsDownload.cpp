/*
 * Downloads one public resource and saves it as a new file. The arguments, the reach of the path
 * and the absence of an existing file are settled before the network is used, and the answer's
 * status, size and type before anything is written. The save then runs under a write claim from
 * ProjectFileCoordinator and creates the file exclusively, since something may have appeared at
 * the destination during the download. Refusals and failures along the way come back as
 * unsuccessful results.
 */
#include "ToolEngine/WebTools.h"

#include "Foundation/Paths.h"
#include "Git/ProjectFileCoordinator.h"
#include "Projects/ContextTextFormatting.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolWriteReach.h"
#include "ToolEngine/VidivToolManager.h"
#include "ToolEngine/WebContentType.h"

#include <QFile>

#include <sys/stat.h>

namespace duzudevi {

namespace {

const QString downloadToolName = QStringLiteral("download_file");
// Starts with a space because it is appended to a finished sentence.
const QString nothingSaved = QStringLiteral(" Nothing was saved.");

bool anythingIsAt(const QString& path)
{
    struct stat item {};
    // lstat does not follow a symbolic link, so a link whose target is missing still counts as
    // something there.
    return ::lstat(QFile::encodeName(path).constData(), &item) == 0;
}

bool isWebPageType(const std::optional<QString>& mimeType)
{
    // A response without a type is not taken for a web page, so it may be saved under any
    // extension.
    return mimeType
        && (*mimeType == QLatin1StringView("text/html") || *mimeType == QLatin1StringView("application/xhtml+xml"));
}

bool hasWebPageExtension(const QString& path)
{
    const QString name = Paths::lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot must not be the first character: "Page.HTML" gives "html", while ".html" and "page"
    // give no extension.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    return extension == QLatin1StringView("html") || extension == QLatin1StringView("htm")
        || extension == QLatin1StringView("xhtml");
}

// The missing folders first; the file itself only once whole, and never over
// anything that appeared there since the tool looked.
QCoro::Task<std::optional<QString>> saveDownload(QByteArray body, QString destination)
{
    // No value means success; otherwise it is the message to report. If the folders cannot be
    // made, the write is not tried.
    std::optional<QString> failure = ToolFileWrites::makeFolders(Paths::parent(destination));
    if (!failure)
        failure = ToolFileWrites::createExclusively(destination, body);
    co_return failure;
}

} // namespace

QCoro::Task<ToolExecutionResult> WebTools::downloadFile(Json parameters, AgentScope scope, QStringList allowedFolders) const
{
    // A missing argument and an empty one are treated alike. Only the URL is trimmed, since spaces
    // can belong to a file name.
    const QString urlText = ToolTargetPath::stringArgument(parameters, "url").value_or(QString()).trimmed();
    const QString pathText = ToolTargetPath::stringArgument(parameters, "file_path").value_or(QString());
    if (urlText.isEmpty() || pathText.isEmpty())
        co_return ToolExecutionResult::text(downloadToolName, false, QStringLiteral("Missing required parameters: url and file_path"));
    const std::optional<ToolTargetPath::Target> target = ToolTargetPath::withinReach(pathText, scope);
    // The scope folder itself is no destination, whichever form of the path names it.
    if (!target || scope.isScopeFolder(target->resolved) || scope.isScopeFolder(target->acting))
        co_return ToolExecutionResult::text(downloadToolName, false, VidivToolManager::reachRefusal(pathText, scope));
    if (const std::optional<QString> refusal = ToolWriteReach(scope, allowedFolders).targetRefusal(*target, pathText))
        co_return ToolExecutionResult::text(downloadToolName, false, *refusal);
    // Looked at before the fetch, so a name already taken costs no download. The exclusive create
    // covers the time from here to the save.
    if (anythingIsAt(target->acting)) {
        co_return ToolExecutionResult::text(downloadToolName, false,
                         pathText + QStringLiteral(" already exists. download_file does not overwrite; delete it first "
                                                   "if it should be replaced."));
    }
    // Built ahead because two cases share it: text that is no public https URL, and a host whose
    // looked-up address is refused.
    const QString refusal = addressRefusal(urlText, QStringLiteral("download_file can fetch"));
    const std::optional<QUrl> url = VidivToolManager::publicHTTPSURL(urlText);
    if (!url)
        co_return ToolExecutionResult::text(downloadToolName, false, refusal);

    WebFetchResult fetched;
    try {
        // With allowPartial false, an oversized resource comes back marked truncated and without a
        // body, so a cut file is never saved.
        fetched = co_await m_fetcher.fetch(*url, downloadAccept, downloadByteLimit, false);
    } catch (const WebAddressRefusedError&) {
        // Stands before the general handler so that a refused address keeps its own wording and is
        // not logged as a failed request.
        co_return ToolExecutionResult::text(downloadToolName, false, refusal);
    } catch (const std::exception& error) {
        logFailure(downloadToolName, QStringLiteral("download_file request failed"), UserFacingError::descriptionOf(error),
                   QStringLiteral("host"), url->host());
        co_return ToolExecutionResult::text(downloadToolName, false, QStringLiteral("Could not download ") + shown(*url)
                                                      + QStringLiteral(": ") + descriptionWithoutFullStop(error) + u'.'
                                                      + nothingSaved);
    }

    const HttpResponse& response = fetched.response;
    const QString finalURL = shown(response.url);
    const WebContentType type = WebContentType::of(response);
    // Reached by a redirect the fetch would not follow and by other 3xx statuses such as 304.
    // Tested before isSuccess so that the message can name the target.
    if (response.status >= 300 && response.status <= 399) {
        co_return ToolExecutionResult::text(downloadToolName, false,
                         finalURL + QStringLiteral(" redirects to ") + redirectLocation(response)
                             + QStringLiteral(", which download_file does not follow: it only fetches public https "
                                              "addresses.")
                             + nothingSaved);
    }
    if (!response.isSuccess())
        co_return ToolExecutionResult::text(downloadToolName, false, statusSentence(response) + u'.' + nothingSaved);
    // Comes after the status tests, so an error answer with a huge body is reported by its status.
    // The 50 MB in the text is downloadByteLimit, 50 * 1024 * 1024 bytes; the two must change
    // together.
    if (fetched.truncated) {
        co_return ToolExecutionResult::text(downloadToolName, false,
                         finalURL + QStringLiteral(" is larger than 50 MB, the most download_file saves.") + nothingSaved);
    }
    // A page is saved only under a name that asks for one: text/html is refused for report.pdf and
    // accepted for index.htm.
    if (isWebPageType(type.mimeType) && !hasWebPageExtension(target->acting)) {
        co_return ToolExecutionResult::text(downloadToolName, false,
                         finalURL + QStringLiteral(" returned a web page, not the file itself.") + nothingSaved
                             + QStringLiteral(" Use a direct link to the file, such as a raw.githubusercontent.com URL "
                                              "or a release asset."));
    }

    // The body is copied, not moved, because its size is still needed for the success message.
    // saveDownload takes its arguments by value and so does not depend on the lambda's captures.
    const auto save = [body = fetched.body, destination = target->acting] { return saveDownload(body, destination); };
    QCoro::Task<std::optional<QString>> saving = ProjectFileCoordinator::shared().withClaims(
        ProjectFileCoordinator::Access::write({target->resolved}), scope.searchRoots(), save);
    const std::optional<QString> saveFailure = co_await std::move(saving);
    // The message does not claim that nothing was saved, since missing folders may have been made
    // before the write failed.
    if (saveFailure) {
        logFailure(downloadToolName, QStringLiteral("download_file could not save"), *saveFailure,
                   QStringLiteral("file_path"), pathText);
        co_return ToolExecutionResult::text(downloadToolName, false, QStringLiteral("Downloaded ") + finalURL
                                                      + QStringLiteral(" but could not save it to ") + pathText
                                                      + QStringLiteral(": ") + *saveFailure);
    }
    // One arg call fills all four places, so percent signs in the URL or the path stay as they
    // are.
    co_return ToolExecutionResult::text(downloadToolName, true,
                     QStringLiteral("Downloaded %1 to %2 (%3, %4).")
                         .arg(finalURL, pathText, type.mimeType.value_or(QStringLiteral("unknown type")),
                              formatByteCount(fetched.body.size())),
                     target->resolved);
}

} // namespace duzudevi
