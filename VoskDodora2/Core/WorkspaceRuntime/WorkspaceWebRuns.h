#pragma once

#include "Core/LocalRuns/RunOutcome.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include "Foundation/Date.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace vosk {

class BrowserSessions;
class LocalRuns;
class WebPageSession;
class WorkspaceState;

// One workspace's web runs: starts a repository's local run as the
// person's own and, once it is up, opens its page in the chat's browser and
// brings the browser forward; with nothing to start, asks the agent to work
// out how (the page opens in this chat once the agent has it up). Also
// opens a published site's preview in the chat's browser, waiting while the
// browser layer moves over a page it would replace. A signed preview link
// is loaded, never logged: what this logs of an address has no query.
// Failed and refused runs show nothing here: the Run bar tells them. Main
// thread.
class WorkspaceWebRuns final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // Starts the repository's run for the chat as the person's own.
        std::function<QCoro::Task<RunOutcome>(ScopedRepository repository, QString chatID)> startRun;
        LocalRuns* runs;
        BrowserSessions* browsers;
        // The address to load for a preview link, signed in apart from the
        // chat's page when a token can be had.
        std::function<QCoro::Task<QUrl>(QUrl url, QString chatID)> pageToOpen;
        WorkspaceCapture capture;
        std::function<duzudevi::Date()> now;
        // Sends the prompt the workspace wrote, from "run_request", with the
        // workspace's completion.
        std::function<void(const QString& prompt)> sendRunRequest;

        // LocalRuns, the chats' browsers and the product analytics.
        static Services application(const WorkspaceState& state, std::function<void(const QString&)> sendRunRequest);
    };

    struct Hooks {
        std::function<void()> hideSimulator;
        // Presents the chat's browser.
        std::function<void()> presentBrowser;
    };

    WorkspaceWebRuns(WorkspaceState& state, Services services, Hooks hooks, QObject* parent = nullptr);

    // Starts the run; what follows waits for its outcome.
    void startWebRun(const WebRunTarget& target);
    // Makes the chat's browser the visible runtime for a run of the type.
    void showWebPage(RepoType type);
    // Signs the preview link, then opens it.
    void openSignedPreview(const PendingPreviewOpen& open);
    // Loads a preview that waited for the browser layer to rest.
    void loadPendingPreview();

    // The page opened for the person: it takes the keyboard in the front
    // host that shows it.
    static void bringForward(WebPageSession& page);

private:
    QCoro::Task<> runAndShow(WebRunTarget target);
    QCoro::Task<> signAndOpen(PendingPreviewOpen open);
    void showRunPage(const WebRunTarget& target, const RunUp& up);
    void askAgentToStart(const ScopedRepository& repository);
    void openPreview(const PendingPreviewOpen& open, const QUrl& url);
    void loadIntoChatPage(const QUrl& url);

    WorkspaceState& m_state;
    Services m_services;
    Hooks m_hooks;
};

} // namespace vosk
