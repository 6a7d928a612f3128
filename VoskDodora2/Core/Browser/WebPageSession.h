#pragma once

#include "Core/Browser/NavigationObserver.h"
#include "Core/Browser/WebPageFrame.h"
#include "Core/Browser/WebPageMode.h"
#include "Core/Browser/WebPageState.h"
#include "Core/Browser/WebPageUserScript.h"
#include "Core/Browser/WebPageViewport.h"
#include "Core/ToolCalls/ToolCallContext.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "RuntimeLog/AppRuntimeLogBridge.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class WebPageEngine;
class WebPagePlacement;

// One in-app browser page, shared by the person and the agent: a single
// engine page whose state the chrome observes. `changed()` follows every
// assignment of a published value. The agent takes a hold on the page while
// it works; a held page is locked for the person until they unlock it. GUI
// thread.
class WebPageSession : public QObject {
    Q_OBJECT

public:
    using Viewport = WebPageViewport;
    using Mode = WebPageMode;
    using Frame = WebPageFrame;
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    static constexpr QSize desktopPageSize{1280, 800};
    // Always upright; a landscape phone page swaps it.
    static constexpr QSize phoneViewportSize{393, 852};
    static const QString desktopUserAgent;
    static const QString phoneUserAgent;
    // How long a click or a form gets to start a load before the agent's wait looks.
    static constexpr std::chrono::milliseconds loadStartGrace{400};

    // A desktop page always starts upright; `landscape` turns only a phone page.
    WebPageSession(std::unique_ptr<WebPageEngine> engine, Viewport viewport, bool landscape,
        QObject* parent = nullptr);
    ~WebPageSession() override;

    // Published values.
    const std::optional<QUrl>& url() const { return m_url; }
    const QString& title() const { return m_title; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool isLoadingPage() const { return m_isLoadingPage; }
    // 0 to 1 while loading, 1 otherwise.
    double loadProgress() const { return m_loadProgress; }
    // An agent action is running.
    bool isBusy() const { return m_isBusy; }
    Viewport viewport() const { return m_viewport; }
    bool isLandscape() const { return m_isLandscape; }
    // The desktop page is shown turned by the chrome (the page does not know).
    bool isStageTurned() const { return m_isStageTurned; }
    QSize pageSize() const { return m_pageSize; }
    const std::optional<Frame>& latestFrame() const { return m_latestFrame; }
    bool isShownToUser() const { return m_isShownToUser; }
    const std::optional<QUuid>& shownHostToken() const { return m_shownHostToken; }
    // The page as it looked when it left a host view.
    const std::optional<QImage>& handOffPicture() const { return m_handOffPicture; }
    const std::optional<ToolCallContext>& lastActor() const { return m_lastActor; }
    bool isHeldByAgent() const { return m_isHeldByAgent; }
    bool isUnlockedByUser() const { return m_isUnlockedByUser; }

    // Plain assignments: they change the value and notify, nothing more;
    // busy also tells the engine that page dialogs are answered for the agent.
    void setBusy(bool busy);
    void setPageSize(QSize size);
    void setLatestFrame(std::optional<Frame> frame);
    void setShownToUser(bool shown);
    void setShownHostToken(std::optional<QUuid> token);
    void setHandOffPicture(std::optional<QImage> picture);

    // No address, or an "about:" one: the start page shows.
    bool isBlank() const;
    // Held by the agent and not unlocked: the person may not use the page.
    bool isLockedForUser() const { return m_isHeldByAgent && !m_isUnlockedByUser; }
    Mode mode() const;
    bool isTornDown() const { return m_isTornDown; }
    // The published values the app's other parts read, as one value.
    WebPageState state() const;

    // Each does nothing during an agent action or when nothing would change.
    void setViewport(Viewport viewport);
    void setLandscape(bool landscape);
    // Only for a desktop page.
    void setStageTurned(bool turned);

    // The agent's hold.
    void beginAgentAction(std::optional<ToolCallContext> actor);
    void noteAgentAction();
    // A release is refused while an action runs; a release locks the page again.
    void setHeldByAgent(bool held);
    // Only on a held page; told to analytics for the session's chat.
    void setUnlockedByUser(bool unlocked);
    // When the agent last acted, on the boot clock; none before it did.
    const std::optional<std::chrono::nanoseconds>& lastAction() const { return m_lastAction; }

    // Copies the page's address, title and history, then its loading state.
    void syncPageState();
    void updateLoadingState();
    // Ends the session: the page stops, leaves every window and is never
    // placed again; a pending load wait ends with a cancellation.
    void tearDown();

    // The person's navigation; each is refused while the page is locked for them.
    void load(const QUrl& url);
    // Back in the history, or to the start page from the first page.
    void goBack();
    void goForward();
    void reload();
    // A load with no hold check and no state copy, for a caller that waits for it.
    void startLoad(const QUrl& url);

    // The agent's navigation. Throws WebPageFailure::loadFailed when the page
    // cannot go back or the load fails.
    QCoro::Task<> goBackAndWait();
    // Gives a click or a form a moment to start a load, then waits for it.
    QCoro::Task<> waitForCurrentLoad(duzudevi::CancellationToken cancellation);
    NavigationObserver& navigation() { return *m_navigation; }

    // A picture of the page at `scale` pixels per point; throws
    // WebPageFailure::snapshotFailed with the mode at the time.
    QCoro::Task<QImage> snapshot(double scale);
    // Runs `body` as an async function body with the arguments as named
    // parameters and gives its result; throws WebPageFailure::scriptFailed.
    // The agent's scripts run in the isolated world, where page code cannot
    // change what they see.
    QCoro::Task<QVariant> evaluate(QString body, QVariantMap arguments, WebPageWorld world = WebPageWorld::isolated);
    // Lets the page finish drawing; never fails.
    QCoro::Task<> settle();

    // What the page printed to its console and the errors it did not catch.
    duzudevi::AppRuntimeLogBridge& log() { return m_log; }
    WebPageEngine& engine() { return *m_engine; }

    // Where the page lives; without one it is drawn in the stage at its size.
    void setPlacement(std::unique_ptr<WebPagePlacement> placement);
    WebPagePlacement* placement() const { return m_placement.get(); }
    void updatePlacement();

    // The chat whose page this is, for its analytics; none for hidden pages.
    void setChatKey(std::optional<QString> chatKey) { m_chatKey = std::move(chatKey); }
    // The mode the browse tool last told the agent about.
    std::optional<Mode> lastReportedMode;

    // Tests move time by hand.
    void setClock(duzudevi::BootClock::Source clock) { m_clock = std::move(clock); }
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    static QSize pageSizeFor(Viewport viewport, bool landscape);
    static QString userAgentFor(Viewport viewport);

signals:
    void changed();

private:
    template<class Value>
    void assign(Value& field, Value value);
    void applyUserAgent();
    void replaceOrientationScript(bool landscape);

    std::unique_ptr<WebPageEngine> m_engine;
    std::unique_ptr<NavigationObserver> m_navigation;
    std::unique_ptr<WebPagePlacement> m_placement;
    duzudevi::AppRuntimeLogBridge m_log;
    WebPageUserScript m_orientationScript;

    std::optional<QUrl> m_url;
    QString m_title;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_isLoadingPage = false;
    double m_loadProgress = 0;
    bool m_isBusy = false;
    Viewport m_viewport;
    bool m_isLandscape;
    bool m_isStageTurned = false;
    QSize m_pageSize;
    std::optional<Frame> m_latestFrame;
    bool m_isShownToUser = false;
    std::optional<QUuid> m_shownHostToken;
    std::optional<QImage> m_handOffPicture;
    std::optional<ToolCallContext> m_lastActor;
    bool m_isHeldByAgent = false;
    bool m_isUnlockedByUser = false;

    bool m_isTornDown = false;
    std::optional<std::chrono::nanoseconds> m_lastAction;
    std::optional<QString> m_chatKey;
    duzudevi::BootClock::Source m_clock;
    Sleep m_sleep;
};

} // namespace vosk
