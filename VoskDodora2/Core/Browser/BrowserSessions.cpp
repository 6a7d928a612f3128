/*
 * Keeps a page per chat key, with an idle delay and a set of presenters beside it under the same
 * key. openSession and existingSession restart the delay each time they return a page; when it
 * runs out, its work either starts it again, because a presenter is registered, or calls
 * endSession. Changes to the list are announced only after the map has been updated, so a listener
 * that looks up a page or the keys sees the new state. A maker must be set before openSession can
 * add a page.
 */
#include "Core/Browser/BrowserSessions.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Browser/WebPageSession.h"
#include "Foundation/CancellableSleep.h"

namespace vosk {

const QString BrowserSessions::defaultChatKey = QStringLiteral("default");
const QString BrowserSessions::awayPresenter = QStringLiteral("away");

BrowserSessions::BrowserSessions(QObject* parent)
    : QObject(parent)
    , m_sleep(duzudevi::sleepFor)
{
}

BrowserSessions::~BrowserSessions()
{
    // The delays go before the pages: their work calls endSession, which removes entries from the
    // map this loop walks.
    m_expiries.clear();
    for (auto& [key, page] : m_sessions)
        page->tearDown();
}

BrowserSessions& BrowserSessions::shared()
{
    static BrowserSessions sessions;
    return sessions;
}

QString BrowserSessions::keyFor(const std::optional<ToolCallContext>& context)
{
    return context ? context->chatThreadID : defaultChatKey;
}

WebPageSession* BrowserSessions::session(const QString& chatKey) const
{
    const auto found = m_sessions.find(chatKey);
    return found == m_sessions.end() ? nullptr : found->second.get();
}

std::optional<WebPageState> BrowserSessions::state(const QString& chatKey) const
{
    const WebPageSession* page = session(chatKey);
    return page ? std::optional(page->state()) : std::nullopt;
}

WebPageSession* BrowserSessions::existingSession(const std::optional<ToolCallContext>& context)
{
    const QString key = keyFor(context);
    WebPageSession* page = session(key);
    if (page)
        scheduleExpiry(key);
    return page;
}

// Counts as a use of the page and restarts its expiry, unlike state().
std::optional<WebPageState> BrowserSessions::existingState(const ToolCallContext& context)
{
    const WebPageSession* page = existingSession(context);
    return page ? std::optional(page->state()) : std::nullopt;
}

WebPageSession* BrowserSessions::openSession(const std::optional<ToolCallContext>& context,
                                             std::optional<WebPageViewport> viewport, std::optional<bool> landscape)
{
    const QString key = keyFor(context);
    if (WebPageSession* page = session(key)) {
        if (viewport)
            page->setViewport(*viewport);
        if (landscape)
            page->setLandscape(*landscape);
        scheduleExpiry(key);
        return page;
    }
    if (!m_maker)
        return nullptr;
    std::unique_ptr<WebPageSession> made
        = m_maker(viewport.value_or(WebPageViewport::desktop), landscape.value_or(false));
    if (!made)
        return nullptr;
    // The page has its key before it is registered and announced, so a listener to sessionsChanged
    // never meets one without it.
    made->setChatKey(key);
    WebPageSession* page = made.get();
    // The key is captured by value, since the connection outlives this call. endSession cuts it
    // when the page goes.
    connect(page, &WebPageSession::changed, this, [this, key] { emit pageChanged(key); });
    m_sessions[key] = std::move(made);
    emit sessionsChanged();
    scheduleExpiry(key);
    return page;
}

// Has to be read before openSession, which may make the page or change its viewport and so hide
// what was there. A chat without a page gives false, false and no viewport.
BrowserSessions::Opening BrowserSessions::openingOf(const QString& chatKey) const
{
    const WebPageSession* before = session(chatKey);
    if (!before)
        return {};
    return {!before->isBlank(), before->isHeldByAgent(), before->viewport()};
}

WebPageSession* BrowserSessions::show(const QString& chatKey)
{
    const Opening before = openingOf(chatKey);
    WebPageSession* page = openSession(ToolCallContext{std::nullopt, chatKey, chatKey});
    // No viewport was passed to openSession, so an existing phone page stays one and is reported
    // as "phone". Without a page nothing is reported.
    if (page)
        reportOpening(chatKey, m_openingSource.value_or(QStringLiteral("toolbar")), before, page->viewport());
    return page;
}

WebPageSession* BrowserSessions::showForRun(const QString& chatKey, bool isGame)
{
    const Opening before = openingOf(chatKey);
    // Reported ahead of the opening, so the viewport is the one found: a phone page is reported as
    // "phone" and only then switched to desktop.
    reportOpening(chatKey, isGame ? QStringLiteral("run_game") : QStringLiteral("run_web_app"), before,
                  before.viewport.value_or(WebPageViewport::desktop));
    return openSession(ToolCallContext{std::nullopt, chatKey, chatKey}, WebPageViewport::desktop);
}

void BrowserSessions::reportOpening(const QString& chatKey, const QString& source, const Opening& before,
                                    WebPageViewport viewport)
{
    const QVariantMap properties{
        {QStringLiteral("source"), source},
        {QStringLiteral("had_page"), before.hadPage},
        {QStringLiteral("agent_holds_page"), before.agentHoldsPage},
        {QStringLiteral("viewport"),
         viewport == WebPageViewport::desktop ? QStringLiteral("desktop") : QStringLiteral("phone")},
    };
    ChatAnalytics::captureLater(AnalyticsEvent::browserOpened, properties, chatKey);
}

void BrowserSessions::setPresented(bool shown, const QString& chatKey, const QString& presenter)
{
    if (shown) {
        // A set, so a presenter that registers twice is still removed by one call.
        m_presented[chatKey].insert(presenter);
    } else if (const auto found = m_presented.find(chatKey); found != m_presented.end()) {
        found->remove(presenter);
        // An empty set must not stay behind: the expiry's work asks only whether the chat has an
        // entry, and a leftover one would keep the page for good.
        if (found->isEmpty())
            m_presented.erase(found);
    }
    // Without this check a chat that has no page would get a delay with nothing to end.
    if (session(chatKey))
        scheduleExpiry(chatKey);
}

void BrowserSessions::scheduleExpiry(const QString& chatKey)
{
    // One delay per chat, made on first use and restarted afterwards, so a page never has two
    // expiries running.
    std::unique_ptr<RestartableDelay>& expiry = m_expiries[chatKey];
    if (!expiry)
        expiry = std::make_unique<RestartableDelay>(this, QStringLiteral("browser_session_expiry"), m_sleep);
    // Presenters are looked up when the delay runs out, not when it starts. A page still presented
    // after 420 seconds gets another 420, and so on until a run ends with no presenter left.
    expiry->restart(idleExpiry, [this, chatKey] {
        if (m_presented.contains(chatKey))
            scheduleExpiry(chatKey);
        else
            endSession(chatKey);
    });
}

bool BrowserSessions::hasExpiry(const QString& chatKey) const
{
    const auto found = m_expiries.find(chatKey);
    // A cancelled delay keeps its entry after endSession, so finding one is not enough; it must
    // also be pending.
    return found != m_expiries.end() && found->second->isPending();
}

void BrowserSessions::endSession(const QString& chatKey)
{
    if (const auto found = m_expiries.find(chatKey); found != m_expiries.end()) {
        // Not destroyed here: endSession may run inside that expiry's own work.
        found->second->cancel();
    }
    // Done before the page lookup, so presenters are dropped even for a chat that has no page.
    m_presented.remove(chatKey);
    const auto found = m_sessions.find(chatKey);
    if (found == m_sessions.end())
        return;
    // The page leaves the map and its signals are cut before it is torn down. Listeners to
    // sessionsChanged therefore no longer find it, and changes it signals during tearDown do not
    // come out as pageChanged.
    std::unique_ptr<WebPageSession> ended = std::move(found->second);
    m_sessions.erase(found);
    disconnect(ended.get(), nullptr, this, nullptr);
    emit sessionsChanged();
    ended->tearDown();
    // Views told of the change may still hold it until their next turn.
    ended.release()->deleteLater();
}

std::optional<QString> BrowserSessions::chatKey(const WebPageSession* page) const
{
    // Only addresses are compared; the given pointer is never followed, so an ended page simply
    // has no key.
    for (const auto& [key, registered] : m_sessions) {
        if (registered.get() == page)
            return key;
    }
    return std::nullopt;
}

// The keys come in the map's sorted order, not in the order the pages were opened.
QStringList BrowserSessions::chatKeys() const
{
    QStringList keys;
    for (const auto& [key, page] : m_sessions)
        keys.append(key);
    return keys;
}

} // namespace vosk
