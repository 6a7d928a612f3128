#pragma once

#include "AgentLoop/ToolManagerProtocol.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PublicAddresses.h"
#include "Git/GitBranch.h"
#include "Git/GitCommitValues.h"
#include "Git/GitMergeResult.h"
#include "Git/GitRemoteLimits.h"
#include "Git/GitRemoteValues.h"
#include "Git/GitStatus.h"
#include "Git/ProjectFileCoordinator.h"
#include "Git/ScopeLayout.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "GitHub/GitHubRepository.h"
#include "Json/Json.h"
#include "Logging/VidivLogger.h"
#include "Storage/AgentScope.h"
#include "ToolEngine/ChecksCommit.h"
#include "ToolEngine/GlobPattern.h"
#include "ToolEngine/OutsideWriteApproval.h"
#include "ToolEngine/PullRequestPreflight.h"
#include "ToolEngine/PullRequestTarget.h"
#include "Tools/ToolExecutionResult.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class QHostAddress;

namespace duzudevi {

class BatchThreads;
class WebTools;

// What a tool call declares it will touch before it runs under claims.
using FileAccess = ProjectFileCoordinator::Access;

// The agent library's tool engine: runs the calls of one model reply one
// after another, each under the project's file claims it needs, and answers
// each with a result. Also holds the rules the tools share for their
// arguments (paths within a chat's reach, whole numbers, the repository a git
// tool acts on). One engine serves every chat; its operations may be called
// from any thread.
class VidivToolManager final : public IncrementalToolManagerProtocol {
public:
    // github_pr actions
    // Each works on the pull requests of one GitHub repository and answers the
    // sentence the model reads; a refusal throws GitHubToolError, and GitHub's
    // own failures (GitHubAPIError) pass through unchanged unless an action
    // words them itself. The tool's preflight (the call's repository, its
    // current branch, one pull request read by number) is handed in.
    // Opens a pull request from the current branch of the repository folder,
    // pushing it first (within the limits) when GitHub lacks its commits.
    // The limits' cancellation also stops its GitHub requests.
    static QCoro::Task<QString> createPullRequest(Json arguments, PullRequestTarget target, QString repository,
                                                  GitRemoteLimits limits, PullRequestPreflight preflight);
    // Why GitHub refused (422) to open a pull request from head into base;
    // looks up the existing one when that is the reason. Never throws.
    static QCoro::Task<QString> createRefusalText(GitHubAPIError error, QString head, QString base, QString owner,
                                                  QString name, CancellationToken cancellation = {});
    static QCoro::Task<QString> listPullRequests(Json arguments, QString owner, QString name,
                                                 CancellationToken cancellation = {});
    // Brings a pull request's head into the repository folder: its own branch
    // when it lives in the target repository, else "pr-<number>" from
    // GitHub's pull request ref. Fetches within the limits, whose
    // cancellation also stops its GitHub request.
    static QCoro::Task<QString> checkoutPullRequest(qint64 number, PullRequestTarget target, QString repository,
                                                    GitRemoteLimits limits, PullRequestPreflight preflight);
    static QCoro::Task<QString> commentOnPullRequest(qint64 number, Json arguments, QString owner, QString name,
                                                     CancellationToken cancellation = {});
    static QCoro::Task<QString> updatePullRequest(qint64 number, Json arguments, QString owner, QString name,
                                                  PullRequestPreflight preflight, CancellationToken cancellation = {});
    static QCoro::Task<QString> mergePullRequest(qint64 number, Json arguments, PullRequestTarget target,
                                                 PullRequestPreflight preflight, CancellationToken cancellation = {});
    // Why GitHub refused a merge, in words the model can act on.
    static QString mergeRefusalText(const GitHubAPIError& error, qint64 number, const QString& method,
                                    const QString& base, const PullRequestTarget& target);
    // Deletes a merged pull request's head branch on GitHub; answers one
    // sentence for every outcome and never throws.
    static QCoro::Task<QString> deleteMergedBranch(Json head, QString headBranch, QString owner, QString name,
                                                   CancellationToken cancellation = {});

    // Tools whose calls can be stopped while they run.
    static const std::set<ToolType>& cancellableTools();

    // The web tools reach the public internet only; tests hand in ones that
    // also reach their servers on this computer.
    explicit VidivToolManager(std::shared_ptr<VidivLogger> logger,
                              std::shared_ptr<OutsideWriteApproval> outsideWriteApproval = nullptr,
                              std::shared_ptr<const WebTools> webTools = nullptr);
    // Waits for the batches still running.
    ~VidivToolManager() override;
    VidivToolManager(const VidivToolManager&) = delete;
    VidivToolManager& operator=(const VidivToolManager&) = delete;

    // Each batch runs on a thread of its own; the completion is called on
    // the application's main thread.
    void executeTools(std::vector<AgentTool> tools, AgentScope scope, BatchCompletion completion) override;
    void executeTools(std::vector<AgentTool> tools, AgentScope scope, ToolCompletionReport onToolCompleted,
                      BatchCompletion completion) override;
    std::vector<Json> toolDefinitions() override;
    std::vector<Json> toolDefinitions(const AgentScope& scope) override;
    std::vector<Json> toolDefinitions(const AgentScope& scope, ToolLoading loading) override;
    std::vector<DeferredToolGroup> deferredToolGroups(const AgentScope& scope) override;
    std::optional<QString> statusText(const AgentTool& tool, bool completed) override;
    QString systemPrompt(const AgentScope& scope) override;
    QString systemPrompt(const AgentScope& scope, ToolLoading loading) override;
    std::shared_ptr<ProjectContextManager> projectContextManager() override;
    // Stops running calls of the cancellable tools; one that has not started
    // yet answers "Stopped." when its turn comes. Other calls run on.
    void cancel(const std::vector<AgentTool>& tools) override;

    // Runs one call and answers it; never throws.
    QCoro::Task<ToolExecutionResult> dispatch(AgentTool call, AgentScope scope);

    // What the call will touch; none for tools that run without claims.
    static std::optional<FileAccess> fileAccess(ToolType type, const Json& parameters, const AgentScope& scope);
    // The standardized path of a path argument, when it is a string within reach.
    static QStringList reachableURLs(const char* key, const Json& parameters, const AgentScope& scope);
    // The folders outside the chat's folders where the call would change
    // files, each once: the real folders written, so a link in the path
    // leads the question to where the change would land.
    static QStringList outsideWriteFolders(ToolType type, const Json& parameters, const AgentScope& scope);
    // The real paths the call would change (a final link followed where the
    // tool writes through it), in the order the outside-write check asks about them.
    static QStringList writeTargets(ToolType type, const Json& parameters, const AgentScope& scope);
    // Why the call may not change what it names: the application's own state
    // lies there. None when it may.
    static std::optional<QString> appStateRefusal(ToolType type, const Json& parameters, const AgentScope& scope);
    // Why the call may not change what it names: the path, as named or as it
    // really lies, is at or below a name that no file tool changes (".git"
    // and the others the shell's sandbox protects). None when it may.
    static std::optional<QString> protectedNameRefusal(ToolType type, const Json& parameters, const AgentScope& scope);
    // Why no tool may change files in the folder: it lies in the
    // application's own data (outside the tools' folders there) or in its
    // settings. None when it may. For approvals of outside folders, which
    // must never grant these.
    static std::optional<QString> appStateFolderRefusal(const QString& folder, const AgentScope& scope);

    // The standardized absolute path the model's path text names, or none
    // when it lies outside the chat's reach. Only the reach test looks
    // through symbolic links; the path handed back is not resolved.
    static std::optional<QString> resolvePath(const QString& path, const AgentScope& scope);
    // Why resolvePath gave nothing, and what the chat can reach instead; the
    // path is quoted exactly as the model sent it.
    static QString reachRefusal(const QString& path, const AgentScope& scope);
    // A whole number from an argument: an integer, a number cut toward zero,
    // or a string of decimal digits with one optional sign and surrounding
    // blanks or tabs. None for anything else, and for values past 64 bits.
    static std::optional<qint64> integerArgument(const std::optional<Json>& value);

    // The "repository" argument normalized; none when absent, not a string, or ".".
    static std::optional<QString> repositoryArgument(const Json& parameters);
    // The folder a git or GitHub tool acts on. Throws ToolRepositoryError
    // naming the repositories the chat reaches when the choice is ambiguous
    // or impossible. forInit lets git_init name a folder that is no
    // repository yet.
    static QString chooseRepository(const Json& parameters, const AgentScope& scope, bool forInit);
    static QString reachedRepositoriesSentence(const std::vector<ScopeLayout::Repository>& repositories);
    static QString separateRepositoriesRefusal(const std::vector<ScopeLayout::Repository>& repositories, bool forInit);

    // The git tools. runGitTool chooses the repository a call acts on, runs
    // the tool on it and answers; it never throws. Each tool's operation
    // takes the call's parameters and the repository folder, gives its answer
    // and throws the failure the model reads as it stands. Cancelling stops
    // a transfer with a remote, or a wait for GitHub sign-in.
    static QCoro::Task<ToolExecutionResult> runGitTool(ToolType tool, Json parameters, AgentScope scope,
                                                       CancellationToken cancellation = CancellationToken());
    static QCoro::Task<QString> gitStatus(QString repository);
    // Each repository's status under its name, one after the other; a
    // failure becomes its block's text. Never throws.
    static QCoro::Task<QString> gitStatusOfEveryRepository(std::vector<ScopeLayout::Repository> repositories);
    static QCoro::Task<QString> gitDiff(Json parameters, QString repository);
    static QCoro::Task<QString> gitLog(Json parameters, QString repository);
    static QCoro::Task<QString> gitShow(Json parameters, QString repository);
    static QCoro::Task<QString> gitCommit(Json parameters, QString repository);
    static QCoro::Task<QString> gitBranch(Json parameters, QString repository);
    static QCoro::Task<QString> gitRestore(Json parameters, QString repository);
    static QCoro::Task<QString> gitMerge(Json parameters, QString repository);
    // The tools that reach remotes take the chat's limits: a remote that is
    // a local folder must lie in one of the folders the chat may write.
    static QCoro::Task<QString> gitRemote(Json parameters, QString repository, QStringList writableFolders);
    static QCoro::Task<QString> gitFetch(Json parameters, QString repository, GitRemoteLimits limits);
    static QCoro::Task<QString> gitPull(Json parameters, QString repository, GitRemoteLimits limits);
    static QCoro::Task<QString> gitPush(Json parameters, QString repository, GitRemoteLimits limits);
    // Throws GitToolInputError unless the address has a form the remote
    // tools can reach: https, http, file, an absolute path, or GitHub's SSH forms.
    static void checkRemoteURL(const QString& url);
    // The references a fetch moved, as "git fetch" reports them.
    static QString fetchSummary(const QString& remote, const std::vector<GitRefUpdate>& updates);
    // The branch a push sent, as "git push" reports it.
    static QString pushSummary(const GitPushResult& result);

    // How the git tools lay out what they read.
    static QString gitStatusText(const GitStatus& status);
    static QString trackingLine(const QString& upstream, qint64 ahead, qint64 behind);
    // A blank line, the title and the items indented, at most 200 of them.
    static void appendSection(const QString& title, const QStringList& items, QStringList& lines);
    // The commit's date in its own time zone, in the QDateTime format given.
    static QString commitDateText(const GitCommitInfo& commit, const QString& format);
    // That zone as git writes it: "+0200", "-0530".
    static QString commitZoneText(const GitCommitInfo& commit);
    // One branch of git_branch's list: "*" marks the current one.
    static QString branchLine(const GitBranch& branch);
    // How a merge of the source (the revision as the call named it) ended;
    // shared by git_merge and git_pull.
    static QString mergeSummary(const GitMergeResult& result, const QString& source);
    // A long answer cut to its first 60,000 characters (as the person counts
    // them), with a closing line that says so and how to ask for less.
    static QString truncatedOutput(const QString& text, const QString& hint);

    // How the git tools read their arguments; a null value pointer is an
    // argument the call did not give.
    // A text argument trimmed; none when empty or not text.
    static std::optional<QString> trimmedGitParameter(const Json* value);
    // Only the boolean true turns a flag on.
    static bool gitFlagParameter(const Json* value);
    // An integer, however written as a JSON number; never text.
    static std::optional<qint64> gitIntegerParameter(const Json* value);
    // "paths" as paths from the repository's top, in the order given; empty
    // for the whole repository. Throws GitToolInputError.
    static QStringList repositoryPaths(const Json* value, const QString& repository);
    // The path from the repository's top, none for the top itself. Throws
    // GitToolInputError when the path leads out of the repository.
    static std::optional<QString> repositoryRelativePath(const QString& path, const QString& repository);

    // github_pr: target, pull request number and view
    // What every github_pr and github_checks action settles before it talks
    // to GitHub, and the view action. Refusals are GitHubToolError sentences
    // for the model; git and GitHub failures pass through unchanged. Text
    // arguments are read with trimmedGitParameter, numbers with
    // integerArgument.
    // The GitHub repository behind the "remote" argument's remote ("origin"
    // when not given) of the repository folder.
    static QCoro::Task<PullRequestTarget> resolvePullRequestTarget(Json parameters, QString repository);
    // The checked-out branch and the status it was read from.
    struct CurrentBranch {
        QString name;
        GitStatus status;
    };
    // Refuses a branch without commits and a detached HEAD.
    static QCoro::Task<CurrentBranch> currentBranch(QString repository);
    // The branch's name on GitHub: its upstream's name when the upstream is
    // on the target's remote, else the local name.
    static QString headBranchName(const QString& branch, const std::optional<QString>& upstream, const QString& remote);
    // The "number" argument; none when the call leaves it out. Throws
    // GitHubToolError when it is there but no positive integer.
    static std::optional<qint64> numberParameter(const Json& parameters);
    // The pull request a view, comment, update or merge call means: the
    // "number" argument, else the open pull request of the current branch.
    static QCoro::Task<qint64> pullRequestNumber(Json parameters, PullRequestTarget target, QString repository,
                                                 CancellationToken cancellation = {});
    // GitHub's pull request object (an empty object for an unreadable
    // answer). Refuses a number that names an issue.
    static QCoro::Task<Json> fetchPullRequest(qint64 number, GitHubRepository repository,
                                              CancellationToken cancellation = {});
    // "merged", "closed", "open (draft)" or "open".
    static QString pullRequestStateText(const Json& pullRequest);
    // Whether the pull request can be merged into the base branch, in words.
    static QString mergeableText(const Json& pullRequest, const QString& baseBranch);
    // "approved", "requested changes", "was dismissed" or "commented".
    static QString reviewStateText(const std::optional<QString>& state);
    // The object's "user" "login", or "?".
    static QString authorLogin(const Json& object);
    // One "@login verdict" per reviewer, by each one's latest deciding
    // review, in the order the reviewers first decided.
    static QStringList reviewerSummary(const std::vector<Json>& reviews);
    // Review comments under the integer "in_reply_to_id" they answer; 0 for
    // the rest. Each list keeps the input order.
    static std::map<qint64, std::vector<Json>> repliesByParent(const std::vector<Json>& comments);

    // One page (of up to 100) of what the pull request view and the checks
    // summary read; the body is left unparsed. repositoryPath is
    // GitHubRepository::apiPath; what names the pull request or commit.
    static QCoro::Task<GitHubAPI::Response> pullRequestFiles(QString repositoryPath, qint64 number, QString what,
                                                             GitHubRepository repository,
                                                             CancellationToken cancellation = {});
    static QCoro::Task<GitHubAPI::Response> issueComments(QString repositoryPath, qint64 number, QString what,
                                                          GitHubRepository repository,
                                                          CancellationToken cancellation = {});
    static QCoro::Task<GitHubAPI::Response> reviewComments(QString repositoryPath, qint64 number, QString what,
                                                           GitHubRepository repository,
                                                           CancellationToken cancellation = {});
    static QCoro::Task<GitHubAPI::Response> reviews(QString repositoryPath, qint64 number, QString what,
                                                    GitHubRepository repository, CancellationToken cancellation = {});
    static QCoro::Task<GitHubAPI::Response> checkRuns(GitHubRepository repository, QString sha, QString what,
                                                      CancellationToken cancellation = {});
    static QCoro::Task<GitHubAPI::Response> combinedStatus(GitHubRepository repository, QString sha, QString what,
                                                           CancellationToken cancellation = {});
    // A pull request's review comments that start a thread, and those that
    // answer another (an integer "in_reply_to_id"), each in input order.
    static std::vector<Json> topLevelReviewComments(const std::vector<Json>& comments);
    static std::vector<Json> reviewCommentReplies(const std::vector<Json>& comments);

    // The one-line account of a commit's checks the view prints after
    // "Checks: " (head sha, owner, name); it must not throw.
    using PullRequestChecksLine =
        std::function<QCoro::Task<QString>(QString sha, QString owner, QString name, CancellationToken cancellation)>;
    // github_pr view: everything about one pull request in one text. Reads
    // the pull request, then its files, conversation, review comments,
    // reviews and checks line at the same time; the first failed read ends it.
    static QCoro::Task<QString> viewPullRequest(qint64 number, GitHubRepository repository,
                                                PullRequestChecksLine checksLine, CancellationToken cancellation = {});

    // Checks the questions of an ask_user call; the loop raises the cards.
    static ToolExecutionResult askUser(const Json& input);

    // The file tools. Each takes the call's parameters and the chat's scope,
    // runs on the batch's thread under the claims the engine took for it,
    // and turns every failure into a failed result: none throws.
    static ToolExecutionResult listFiles(const Json& parameters, const AgentScope& scope);
    // The glob of a list_files call compiled; none when it cannot be used.
    static std::optional<GlobPattern> globRegex(const QString& glob);
    static ToolExecutionResult readFile(const Json& parameters, const AgentScope& scope);
    // The tools that change files take the folders outside the chat's
    // folders that the person allowed the call to change (the outside-write
    // check's); without them a call changes files only in the chat's folders.
    // What a call changes is judged again as it is written (ToolWriteReach).
    static ToolExecutionResult modifyFile(const Json& parameters, const AgentScope& scope,
                                          const QStringList& allowedFolders = {});
    static ToolExecutionResult createFile(const Json& parameters, const AgentScope& scope,
                                          const QStringList& allowedFolders = {});
    static ToolExecutionResult deleteFile(const Json& parameters, const AgentScope& scope,
                                          const QStringList& allowedFolders = {});
    static ToolExecutionResult moveFile(const Json& parameters, const AgentScope& scope,
                                        const QStringList& allowedFolders = {});
    static ToolExecutionResult searchFiles(const Json& parameters, const AgentScope& scope);

    // github_repo actions and the GitHub tools' shared checks
    // Every successful answer of a GitHub tool passes through the cap: at
    // most 60,000 characters as a person counts them, then a line that says
    // it was cut.
    static QString capToolOutput(const QString& text);
    // The signed-in GitHub account's login. Throws the signed-out
    // GitHubAPIError, before any request, when there is no token or no account.
    static QString requireGitHubLogin();
    // An account or organization name as the owner argument may give it:
    // 1 to 39 ASCII letters, digits or "-".
    static bool isValidOwnerName(const QString& owner);
    // The owner argument with one leading "@" taken off.
    static QString ownerWithoutAt(const QString& owner);
    // A GitHub tool's text argument, trimmed; none when missing, not text or
    // empty.
    static std::optional<QString> stringParameter(const Json& arguments, const char* key);
    // github_repo list: the repositories the account can reach, most recently
    // pushed first, narrowed by the "owner", "visibility" and "query"
    // arguments. Refusals are GitHubToolError; failed requests pass through.
    static QCoro::Task<QString> listGitHubRepositories(Json arguments, CancellationToken cancellation = {});
    // github_repo owners: the account and the organizations a new repository
    // can go under.
    static QCoro::Task<QString> listGitHubOwners(CancellationToken cancellation = {});
    // Whether a repository of GitHub's list belongs to the owner (letter case
    // ignored) and mentions the query in its name, description or topics.
    static bool repositoryMatches(const Json& repository, const std::optional<QString>& owner,
                                  const std::optional<QString>& query);
    // One repository of the list: its name and tags, then its description.
    static QStringList repositoryLines(const Json& repository);
    // github_repo create: a new GitHub repository for the repository folder,
    // added as a remote and sent the current branch. Everything checked
    // locally is refused (GitHubToolError) before GitHub is asked; once the
    // repository exists, later failures are lines of the answer. The remote
    // is added and pushed to under the limits of git_push.
    static QCoro::Task<QString> createGitHubRepository(Json arguments, QString repository, GitRemoteLimits limits);

    // What the web tools may reach, as Foundation/PublicAddresses.h judges it.
    static std::optional<QUrl> publicHTTPSURL(const QString& text) { return PublicAddresses::publicHTTPSURL(text); }
    static bool isPrivateHost(const QString& host) { return PublicAddresses::isPrivateHost(host); }
    static bool isPrivateIPv4(const std::array<quint8, 4>& octets) { return PublicAddresses::isPrivateIPv4(octets); }
    static bool isPrivateAddress(const QHostAddress& address) { return PublicAddresses::isPrivateAddress(address); }
    static bool isPrivateURLHost(const QUrl& url) { return PublicAddresses::isPrivateURLHost(url); }
    static bool isLinkLocalHost(const QString& host) { return PublicAddresses::isLinkLocalHost(host); }

    // github_checks: checks, statuses and job logs
    // The word for a check run's state ("failed", "running", "passed", ...)
    // from its "status" and "conclusion".
    static QString checkState(const std::optional<QString>& status, const std::optional<QString>& conclusion);
    // How long a check run took ("42s", "3m 5s") from its raw "started_at"
    // and "completed_at" (null when missing); none unless both are
    // internet date-times to the whole second.
    static std::optional<QString> checkDuration(const Json* startedAt, const Json* completedAt);
    // One annotation of a check run as an indented line.
    static QString annotationLine(const Json& annotation);
    // The first 30 annotations of a check run as lines; none when they
    // cannot be read. Never throws.
    static QCoro::Task<QStringList> checkRunAnnotations(qint64 checkRunId, GitHubRepository repository);
    // github_checks status: what CI reported for the commit, check runs and
    // commit statuses merged into counted lines with failure details and the
    // hints for the next step. subject names what is reported on; notes go
    // under the summary line. Throws the failure of either read.
    static QCoro::Task<QString> checksSummary(QString sha, QString subject, QStringList notes,
                                              GitHubRepository repository, CancellationToken cancellation = {});
    // The checks of a commit counted on one line, for the pull request view;
    // an unreadable answer becomes "could not be read (...)". Never throws.
    static QCoro::Task<QString> pullRequestChecksLine(QString sha, QString owner, QString name,
                                                      CancellationToken cancellation = {});
    // Which commit a status call means: the head of the "number" pull
    // request, else the "ref" branch, tag or commit, else the last pushed
    // commit of the current branch. Refusals are GitHubToolError sentences.
    static QCoro::Task<ChecksCommit> checksTarget(Json parameters, PullRequestTarget target, QString repository);
    // With a pull request number: the head of the fetched pull request.
    static ChecksCommit checksTargetOfPullRequest(qint64 number, const Json& pullRequest);
    // With a ref (trimmed): that branch, tag or commit of the local
    // repository, else the one of the same name on the remote.
    static QCoro::Task<ChecksCommit> checksTargetOfRef(QString ref, QString remote, QString repository);
    // Otherwise: the last pushed commit of the current branch, given its name
    // and the repository's status.
    static QCoro::Task<ChecksCommit> checksTargetOfBranch(QString branch, GitStatus status, QString repository);
    // github_checks logs: an Actions job's log around its errors and at its
    // end, with the failed steps; a job still running answers without a log.
    static QCoro::Task<QString> jobLog(qint64 jobId, GitHubRepository repository);
    // The lines around each error line and the end of the log, timestamps
    // removed, the end kept within characterLimit characters.
    static QString trimJobLog(const QString& log, qsizetype characterLimit);

    // The GitHub tools' entry and action routing
    // runGitHubTool chooses the repository (github_pr and github_checks),
    // runs the tool, caps a successful answer, logs a failure once as
    // "GitHub tool failed", and after a GitHub sign-in the call needed runs
    // it once more. It never throws. Cancelling stops the call's requests,
    // transfers and its wait for sign-in.
    QCoro::Task<ToolExecutionResult> runGitHubTool(ToolType tool, Json parameters, AgentScope scope,
                                                   CancellationToken cancellation = CancellationToken());
    // Each tool checks its "action" first, then settles the GitHub
    // repository behind the call's remote, then reads the arguments its
    // action routes on, and answers with the action's text. Refusals are
    // GitHubToolError; the actions' failures pass through unchanged. The
    // limits are those of git_push: the chat's writable folders and the
    // call's cancellation.
    static QCoro::Task<QString> githubPR(Json parameters, QString repository, GitRemoteLimits limits);
    static QCoro::Task<QString> githubChecks(Json parameters, QString repository, GitRemoteLimits limits);
    static QCoro::Task<QString> githubRepo(Json parameters, AgentScope scope, CancellationToken cancellation);
    // The questions the pull request actions share, answered by the tool's
    // own target, branch and pull request reads.
    static PullRequestPreflight pullRequestPreflight();
    // github_checks rerun: asks GitHub to run the Actions job once more.
    static QCoro::Task<QString> rerunJob(qint64 jobId, GitHubRepository repository, CancellationToken cancellation);

private:
    struct BatchMemory;

    // An answer the engine gives itself, without running the tool.
    static ToolExecutionResult engineAnswer(const AgentTool& call, bool success, QString message);

    QCoro::Task<> runBatch(std::vector<AgentTool> tools, AgentScope scope, ToolCompletionReport onToolCompleted,
                           BatchCompletion completion);
    QCoro::Task<ToolExecutionResult> runCall(AgentTool call, AgentScope scope, std::shared_ptr<BatchMemory> memory);
    QCoro::Task<ToolExecutionResult> dispatchAnsweringFailures(AgentTool call, AgentScope scope);
    void reportFinished(const AgentTool& call, const ToolExecutionResult& result);
    // allowedFolders: the outside folders the person allowed the call to change.
    QCoro::Task<ToolExecutionResult> runTool(AgentTool call, ToolType type, AgentScope scope,
                                             CancellationToken cancellation, QStringList allowedFolders);
    QCoro::Task<ToolExecutionResult> runInOwnTask(AgentTool call, ToolType type, AgentScope scope);
    // Asks about each outside folder in turn; the first refusal, or none when all were allowed.
    QCoro::Task<std::optional<QString>> checkOutsideWrites(AgentTool call, QStringList folders, AgentScope scope);
    // Forgets cancellations meant for calls of a batch that never started.
    void forgetCancellations(const std::vector<AgentTool>& tools);

    std::shared_ptr<VidivLogger> m_logger;
    std::shared_ptr<OutsideWriteApproval> m_outsideWriteApproval;
    std::shared_ptr<const WebTools> m_webTools;
    std::mutex m_cancellableCallsMutex;
    std::map<QString, CancellationToken> m_runningCancellableCalls;
    std::set<QString> m_cancelledBeforeStart;
    std::unique_ptr<BatchThreads> m_batchThreads;
};

} // namespace duzudevi
