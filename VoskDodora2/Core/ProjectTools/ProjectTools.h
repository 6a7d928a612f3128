#pragma once

#include "Core/AccessRequests/AccessRequestAnswer.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The agent's tools over the person's projects: "list_projects",
// "create_project", "clone_repository" and "use_project", offered in every
// chat, and the texts and file views their runners share. Every failure is
// an outcome for the model; nothing here throws to the caller.
namespace vosk::ProjectTools {

// The four tool names.
const QSet<QString>& toolNames();
// Their definitions, in the order list_projects, create_project,
// clone_repository, use_project; built once.
const std::vector<duzudevi::Json>& toolDefinitions();

// Finds the chat that made the call, refuses calls that its own agent did
// not make, and runs the named tool on the main thread. Any thread.
QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation);
// The status line of a running or finished call; none for other names.
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);

// What the agent reads when a question did not end in Allow; none for
// `allowed` and `allowedAlways`. `what` names what was asked.
std::optional<QString> answerText(AccessRequestAnswer answer, const QString& what);
// "owner/repo" on GitHub, "host/path" elsewhere; no trailing "/" or ".git".
QString repositoryDisplayName(const QUrl& url);
// Whether the address's host is GitHub's web host.
bool isGitHubAddress(const QUrl& url);
// "https://" + host + "/" + path, lower-cased: one key for every spelling of
// an address.
QString repositoryKey(const QUrl& url);
// The folder's tree for the agent, at most 200 entries; "(no files)\n" for
// an empty folder. Any thread.
QString fileTreeText(const QString& folder);
// "\n" and the folder's anchor files (README and the like), or empty. Any thread.
QString anchorText(const QString& folder);
// "\n\nIts files:\n", the tree and the anchor files: what the agent reads
// about a folder it now reaches. Read on a worker thread, as the tree of a
// large repository takes a while to list.
QCoro::Task<QString> reachedFilesText(QString folder);
// The answer of every project tool while the app's projects are gone.
const PackToolOutcome& projectsUnavailable();

} // namespace vosk::ProjectTools
