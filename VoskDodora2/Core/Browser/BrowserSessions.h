#pragma once

#include "Core/Browser/RestartableDelay.h"
#include "Core/Browser/WebPageState.h"
#include "Core/Browser/WebPageViewport.h"
#include "Core/ToolCalls/ToolCallContext.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vosk {

class WebPageSession;

// The chats' browser pages, at most one per chat, shared by the person and
// the agent: a page is made on first use, kept while a screen presents it,
// and ended 420 seconds after its last use otherwise, or when its chat's
// browser ends. Calls without a chat share the page under "default". The
// registry owns its pages. Main thread.
class BrowserSessions : public QObject {
    Q_OBJECT

public:
    // Makes a page; none while the app has no browser (no engine on this
    // computer).
    using SessionMaker = std::function<std::unique_ptr<WebPageSession>(WebPageViewport viewport, bool landscape)>;

    static constexpr std::chrono::seconds idleExpiry{420};
    static const QString defaultChatKey;
    // The presenter a screen registers while it keeps a chat's browser on
    // out of view, so the page is not ended for lack of use.
    static const QString awayPresenter;

    explicit BrowserSessions(QObject* parent = nullptr);
    ~BrowserSessions() override;

    static BrowserSessions& shared();

    // The application gives the real browser's maker at launch; tests give
    // a fake engine's, and their own sleep.
    void setSessionMaker(SessionMaker maker) { m_maker = std::move(maker); }
    bool canMakeSessions() const { return bool(m_maker); }
    void setSleep(RestartableDelay::Sleep sleep) { m_sleep = std::move(sleep); }

    // The chat a tool call's page belongs to: the chat the person sees, also
    // for a sub-agent's call; "default" without a call.
    static QString keyFor(const std::optional<ToolCallContext>& context);

    // Lookup only: the expiry is not touched.
    WebPageSession* session(const QString& chatKey) const;
    // The state of the chat's page, read as a value; lookup only.
    std::optional<WebPageState> state(const QString& chatKey) const;
    // The chat's page, whose expiry restarts; none when it has none.
    WebPageSession* existingSession(const std::optional<ToolCallContext>& context);
    // The state of the chat's page, for readers that need no page object.
    std::optional<WebPageState> existingState(const ToolCallContext& context);
    // The chat's page, made when it has none (desktop and upright unless
    // given); an existing page takes the viewport, then the landscape flag.
    // The expiry restarts. None while the app has no browser.
    WebPageSession* openSession(const std::optional<ToolCallContext>& context,
                                std::optional<WebPageViewport> viewport = std::nullopt,
                                std::optional<bool> landscape = std::nullopt);
    // Opens the chat's page for the person and reports "browser_opened".
    WebPageSession* show(const QString& chatKey);
    // Opens the chat's page in the desktop viewport for a run of its web app
    // or game, reporting "browser_opened" first.
    WebPageSession* showForRun(const QString& chatKey, bool isGame);

    // A screen starts or stops presenting the chat's browser. The expiry
    // restarts when the chat has a page.
    void setPresented(bool shown, const QString& chatKey, const QString& presenter);
    void scheduleExpiry(const QString& chatKey);
    // Ends the chat's browser: its expiry and presenters go, its page is
    // taken off the list and torn down.
    void endSession(const QString& chatKey);
    // The key under which this very page is registered.
    std::optional<QString> chatKey(const WebPageSession* session) const;
    QStringList chatKeys() const;
    bool hasExpiry(const QString& chatKey) const;

    // Who is opening a browser right now ("pull_tab", "agent_run_row"), for
    // the opening's report; none outside an opening.
    const std::optional<QString>& openingSource() const { return m_openingSource; }
    void setOpeningSource(std::optional<QString> source) { m_openingSource = std::move(source); }

signals:
    // A page was added or ended.
    void sessionsChanged();
    // A registered page's published state changed.
    void pageChanged(const QString& chatKey);

private:
    struct Opening {
        bool hadPage = false;
        bool agentHoldsPage = false;
        std::optional<WebPageViewport> viewport;
    };

    Opening openingOf(const QString& chatKey) const;
    static void reportOpening(const QString& chatKey, const QString& source, const Opening& before,
                              WebPageViewport viewport);

    SessionMaker m_maker;
    RestartableDelay::Sleep m_sleep;
    std::map<QString, std::unique_ptr<WebPageSession>> m_sessions;
    std::map<QString, std::unique_ptr<RestartableDelay>> m_expiries;
    QHash<QString, QSet<QString>> m_presented;
    std::optional<QString> m_openingSource;
};

} // namespace vosk
