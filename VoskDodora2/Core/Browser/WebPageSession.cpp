/*
 * Runs one browser page for both the person and the agent: calls become engine commands, and the
 * engine's answers are copied into fields that announce themselves through changed().
 * beginAgentAction marks the session busy and takes the hold; the person's navigation checks that
 * hold, while startLoad, goBackAndWait and evaluate do not. Changes of viewport, orientation or
 * lock end in updatePlacement, which lets the placement choose where the page is drawn. After
 * tearDown that step does nothing, so the page is not placed again.
 */
#include "Core/Browser/WebPageSession.h"

#include "Configuration/Vidiv.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Browser/WebPageEngine.h"
#include "Core/Browser/WebPageFailure.h"
#include "Core/Browser/WebPagePlacement.h"
#include "Core/Browser/WebPageScripts.h"
#include "Foundation/CancellableSleep.h"

namespace vosk {

const QString WebPageSession::desktopUserAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.6 "
    "Safari/605.1.15");
const QString WebPageSession::phoneUserAgent = QStringLiteral(
    "Mozilla/5.0 (iPhone; CPU iPhone OS 18_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/26.0 "
    "Mobile/15E148 Safari/604.1");

namespace {

const QString noEarlierPageMessage = QStringLiteral("There is no earlier page to go back to.");
const QString consoleCaptureName = QStringLiteral("tarnwick-console-capture");

// A script's address without its query and fragment, which may carry what
// the page was given (tokens, searches); the rest of the message as posted.
QVariant withoutQueryInSource(const QVariant& body)
{
    // A body that is not a map, or whose source is not a string, passes through unchanged. A
    // source of app.js?v=3#top is logged as app.js.
    if (body.typeId() != QMetaType::QVariantMap)
        return body;
    QVariantMap message = body.toMap();
    const QVariant source = message.value(QStringLiteral("source"));
    if (source.typeId() != QMetaType::QString)
        return body;
    const QUrl address(source.toString());
    message.insert(QStringLiteral("source"), address.toString(QUrl::RemoveQuery | QUrl::RemoveFragment));
    return message;
}

} // namespace

// The members depend on their declared order: the observer needs the engine, and the page size is
// computed from the landscape flag before it. A desktop session given landscape true still gets
// false and 1280 by 800, while a phone session given true starts at 852 by 393.
WebPageSession::WebPageSession(
    std::unique_ptr<WebPageEngine> engine, Viewport viewport, bool landscape, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_navigation(std::make_unique<NavigationObserver>(*m_engine))
    , m_orientationScript(WebPageScripts::orientationScript(viewport == Viewport::phone && landscape))
    , m_viewport(viewport)
    , m_isLandscape(viewport == Viewport::phone && landscape)
    , m_pageSize(pageSizeFor(viewport, m_isLandscape))
    , m_clock(duzudevi::BootClock::now)
    , m_sleep(duzudevi::sleepFor)
{
    // The engine is handed the whole list each time, so its present scripts are read first and
    // kept.
    QList<WebPageUserScript> scripts = m_engine->userScripts();
    scripts.append({consoleCaptureName, duzudevi::AppRuntimeLogBridge::captureScript(), WebPageWorld::main});
    scripts.append(m_orientationScript);
    m_engine->setUserScripts(scripts);
    applyUserAgent();
    // Drawn at its size until a placement says otherwise.
    m_engine->placeInStage(m_pageSize);

    // A navigation change refreshes address, title and history too, while a loading signal
    // refreshes only the loading fields.
    m_navigation->setOnChange([this] { syncPageState(); });
    connect(m_engine.get(), &WebPageEngine::loadingStateChanged, this, &WebPageSession::updateLoadingState);
    connect(m_engine.get(), &WebPageEngine::consoleMessage, this, [this](const QVariant& body) {
        m_log.didReceiveMessage(duzudevi::AppRuntimeLogBridge::handlerName.toString(), withoutQueryInSource(body));
    });
}

WebPageSession::~WebPageSession()
{
    // Nothing the engine reports while it closes reaches a half-gone session;
    // the observer, which listens to it too, goes first.
    m_engine->disconnect(this);
    m_navigation.reset();
}

// Emits even when the new value equals the old one, so callers that want silence compare first. A
// directly connected slot runs between two assignments of the same method: setViewport, for
// instance, announces the new viewport before the page size matches it. Both arguments must deduce
// the same type, so an empty token is passed as std::optional<QUuid>() and not as std::nullopt.
template<class Value>
void WebPageSession::assign(Value& field, Value value)
{
    field = std::move(value);
    emit changed();
}

void WebPageSession::setBusy(bool busy)
{
    assign(m_isBusy, busy);
    m_engine->setAnswersDialogs(busy);
}

void WebPageSession::setPageSize(QSize size)
{
    assign(m_pageSize, size);
}

void WebPageSession::setLatestFrame(std::optional<Frame> frame)
{
    assign(m_latestFrame, std::move(frame));
}

void WebPageSession::setShownToUser(bool shown)
{
    assign(m_isShownToUser, shown);
}

void WebPageSession::setShownHostToken(std::optional<QUuid> token)
{
    assign(m_shownHostToken, token);
}

void WebPageSession::setHandOffPicture(std::optional<QImage> picture)
{
    assign(m_handOffPicture, std::move(picture));
}

bool WebPageSession::isBlank() const
{
    return !m_url || m_url->scheme() == u"about";
}

WebPageSession::Mode WebPageSession::mode() const
{
    return m_engine->mode();
}

WebPageState WebPageSession::state() const
{
    return {m_lastActor, isBlank(), m_url, m_title, m_viewport, m_latestFrame};
}

QSize WebPageSession::pageSizeFor(Viewport viewport, bool landscape)
{
    if (viewport == Viewport::desktop)
        return desktopPageSize;
    return landscape ? phoneViewportSize.transposed() : phoneViewportSize;
}

QString WebPageSession::userAgentFor(Viewport viewport)
{
    return viewport == Viewport::desktop ? desktopUserAgent : phoneUserAgent;
}

void WebPageSession::applyUserAgent()
{
    m_engine->setUserAgent(userAgentFor(m_viewport));
}

void WebPageSession::setViewport(Viewport viewport)
{
    // A change asked for during an agent action is dropped, not remembered; the caller has to ask
    // again afterwards.
    if (m_viewport == viewport || m_isBusy)
        return;
    assign(m_viewport, viewport);
    // Landscape belongs to the phone and the stage turn to the desktop, so the flag of the
    // viewport being left is cleared before the size is computed. A landscape phone page switched
    // to desktop gets 1280 by 800, and switched back it is upright at 393 by 852.
    if (viewport == Viewport::desktop)
        assign(m_isLandscape, false);
    else
        assign(m_isStageTurned, false);
    assign(m_pageSize, pageSizeFor(viewport, m_isLandscape));
    applyUserAgent();
    updatePlacement();
}

void WebPageSession::setLandscape(bool landscape)
{
    if (m_viewport == Viewport::desktop || m_isLandscape == landscape || m_isBusy)
        return;
    assign(m_isLandscape, landscape);
    assign(m_pageSize, pageSizeFor(m_viewport, landscape));
    // The replaced script serves documents loaded from now on; the call after it turns the one
    // already open.
    replaceOrientationScript(landscape);
    m_engine->runScript(WebPageScripts::orientationCall(landscape), WebPageWorld::main);
    updatePlacement();
}

void WebPageSession::replaceOrientationScript(bool landscape)
{
    QList<WebPageUserScript> kept;
    for (const WebPageUserScript& script : m_engine->userScripts()) {
        // The old script is found by its source, so m_orientationScript must hold exactly the text
        // last installed and may change only after this loop. The other scripts keep their order
        // and the new one goes last.
        if (script.source != m_orientationScript.source)
            kept.append(script);
    }
    m_orientationScript = WebPageScripts::orientationScript(landscape);
    kept.append(m_orientationScript);
    m_engine->setUserScripts(kept);
}

void WebPageSession::setStageTurned(bool turned)
{
    if (m_viewport != Viewport::desktop || m_isStageTurned == turned)
        return;
    assign(m_isStageTurned, turned);
}

void WebPageSession::beginAgentAction(std::optional<ToolCallContext> actor)
{
    // Busy comes first because the placement's idle check reads it in the update below.
    setBusy(true);
    if (actor)
        assign(m_lastActor, std::move(actor));
    // Only a new hold locks the page. If the person unlocked it and the hold was kept between two
    // actions, it stays unlocked through the second.
    if (!m_isHeldByAgent) {
        assign(m_isHeldByAgent, true);
        assign(m_isUnlockedByUser, false);
        m_engine->setGuardedForAgent(true);
    }
    updatePlacement();
}

void WebPageSession::noteAgentAction()
{
    // Stored before the timer restarts, since the placement judges idleness by this time.
    m_lastAction = m_clock();
    if (m_placement && !m_isTornDown)
        m_placement->restartIdleTimer();
}

void WebPageSession::setHeldByAgent(bool held)
{
    // While an action runs, a release counts as a request to hold: held false with busy true gives
    // kept true, which on a held page changes nothing.
    const bool kept = held || m_isBusy;
    if (kept == m_isHeldByAgent)
        return;
    assign(m_isHeldByAgent, kept);
    if (!kept)
        assign(m_isUnlockedByUser, false);
    m_engine->setGuardedForAgent(kept);
    updatePlacement();
}

void WebPageSession::setUnlockedByUser(bool unlocked)
{
    // Repeats stop here, so analytics hears only of real toggles.
    if (!m_isHeldByAgent || m_isUnlockedByUser == unlocked)
        return;
    assign(m_isUnlockedByUser, unlocked);
    // Through this update a placement passes the new lock state to the host showing the page.
    updatePlacement();
    ChatAnalytics::captureLater(
        AnalyticsEvent::browserLockToggled, {{QStringLiteral("unlocked"), unlocked}}, m_chatKey);
}

void WebPageSession::syncPageState()
{
    const QUrl address = m_engine->url();
    // An empty engine address is stored as no address, which isBlank reads as the start page.
    assign(m_url, address.isEmpty() ? std::nullopt : std::optional<QUrl>(address));
    assign(m_title, m_engine->title());
    assign(m_canGoBack, m_engine->canGoBack());
    assign(m_canGoForward, m_engine->canGoForward());
    updateLoadingState();
}

void WebPageSession::updateLoadingState()
{
    // These fields are compared before they are assigned, unlike those in syncPageState, so
    // repeated loading signals with the same values stay silent.
    const bool loading = m_engine->isLoading();
    if (m_isLoadingPage != loading)
        assign(m_isLoadingPage, loading);
    const double progress = loading ? m_engine->loadProgress() : 1.0;
    if (m_loadProgress != progress)
        assign(m_loadProgress, progress);
}

void WebPageSession::tearDown()
{
    if (m_isTornDown)
        return;
    // Set before the steps below, so a slot that calls updatePlacement or tearDown during them
    // finds nothing left to do.
    m_isTornDown = true;
    m_engine->suspendMedia();
    if (m_placement)
        m_placement->tearDown();
    // The loading and navigation listeners go before stop(), so stopping publishes no page state
    // and a pending wait ends as cancelled. Console messages are still logged until the stop has
    // been made.
    disconnect(m_engine.get(), &WebPageEngine::loadingStateChanged, this, nullptr);
    m_navigation->cancelWait();
    m_navigation->setOnChange(nullptr);
    m_engine->stop();
    disconnect(m_engine.get(), &WebPageEngine::consoleMessage, this, nullptr);
    // The placement has let go of its host by now. Parking here takes the page out of its window
    // whether or not there is a placement.
    m_engine->park();
    if (m_shownHostToken)
        assign(m_shownHostToken, std::optional<QUuid>());
    assign(m_isShownToUser, false);
}

void WebPageSession::setPlacement(std::unique_ptr<WebPagePlacement> placement)
{
    m_placement = std::move(placement);
}

// Does not check for busy, so the lock taken in beginAgentAction reaches the host while the action
// runs.
void WebPageSession::updatePlacement()
{
    if (m_isTornDown)
        return;
    if (m_placement)
        m_placement->update();
    else
        m_engine->placeInStage(m_pageSize);
}

void WebPageSession::load(const QUrl& url)
{
    if (isLockedForUser())
        return;
    m_engine->load(url);
    syncPageState();
}

void WebPageSession::goBack()
{
    if (isLockedForUser())
        return;
    // With no history and an address showing, the start page is loaded instead. On a blank page
    // with no history nothing is loaded.
    if (m_engine->canGoBack())
        m_engine->goBack();
    else if (!isBlank())
        m_engine->load(QUrl(QStringLiteral("about:blank")));
    syncPageState();
}

void WebPageSession::goForward()
{
    if (isLockedForUser() || !m_engine->canGoForward())
        return;
    m_engine->goForward();
    syncPageState();
}

void WebPageSession::reload()
{
    if (isLockedForUser() || isBlank())
        return;
    m_engine->reload();
    syncPageState();
}

void WebPageSession::startLoad(const QUrl& url)
{
    m_engine->load(url);
}

QCoro::Task<> WebPageSession::goBackAndWait()
{
    if (!m_engine->canGoBack())
        throw WebPageFailure::loadFailed(noEarlierPageMessage);
    // The callback holds a bare engine pointer and the session owns the engine, so the session
    // must stay alive until the wait is over.
    WebPageEngine* engine = m_engine.get();
    std::function<void()> start = [engine] { engine->goBack(); };
    co_await m_navigation->awaitLoad(std::move(start));
}

QCoro::Task<> WebPageSession::waitForCurrentLoad(duzudevi::CancellationToken cancellation)
{
    // A load still running after the 400 ms is waited for. One that has already finished, or that
    // starts later, is not, and the call returns normally.
    co_await m_sleep(loadStartGrace, cancellation);
    if (!m_engine->isLoading())
        co_return;
    WebPageEngine* engine = m_engine.get();
    std::function<bool()> isLoading = [engine] { return engine->isLoading(); };
    co_await m_navigation->awaitCurrentLoad(std::move(isLoading));
}

QCoro::Task<QImage> WebPageSession::snapshot(double scale)
{
    // Read before the first suspension, because the page may move to another place while the
    // picture is taken.
    const Mode modeNow = mode();
    try {
        co_return co_await m_engine->snapshot(m_pageSize, scale);
    } catch (const duzudevi::UserFacingError& error) {
        // Only a UserFacingError is logged and turned into snapshotFailed; other exceptions reach
        // the caller as they are.
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Web page snapshot failed"),
            {{QStringLiteral("action"), QStringLiteral("web_page_snapshot")},
                {QStringLiteral("mode"), duzudevi::enumToString(modeNow)},
                {QStringLiteral("error"), error.message()}});
    }
    throw WebPageFailure::snapshotFailed(modeNow);
}

QCoro::Task<QVariant> WebPageSession::evaluate(QString body, QVariantMap arguments, WebPageWorld world)
{
    co_return co_await m_engine->evaluate(std::move(body), std::move(arguments), world);
}

QCoro::Task<> WebPageSession::settle()
{
    // Animation frames run only in full mode, so the script is told whether it can count on them.
    QVariantMap arguments{{QStringLiteral("useFrames"), mode() == Mode::full}};
    try {
        co_await evaluate(WebPageScripts::settleScript(), std::move(arguments));
    } catch (const std::exception&) {
        // A page that cannot settle is pictured as it is.
    }
}

} // namespace vosk
