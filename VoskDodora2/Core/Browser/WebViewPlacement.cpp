/*
 * Moves a session's page between the registered hosts, the stage and the parked state. Events from
 * hosts, windows and the idle timer lead to update(), which passes the host states and idleness to
 * PagePlacementRules and carries out the answer. The holder is the host that has the page now; it
 * can differ from the front host until the next update, since most events are put off while the
 * agent is busy. Shown flag, host token and hand-off picture are written back to the session for
 * its observers.
 */
#include "Core/Browser/WebViewPlacement.h"

#include "Core/Browser/WebPageEngine.h"
#include "Core/Browser/WebPageHost.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Browser/WindowStates.h"

#include <QTimer>

#include <algorithm>

namespace vosk {

WebViewPlacement::WebViewPlacement(WebPageSession& session, WindowStates& windows,
                                   duzudevi::BootClock::Source clock, RestartableDelay::Sleep sleep)
    : m_session(session)
    , m_windows(windows)
    , m_clock(std::move(clock))
    , m_rest(this, QStringLiteral("web_page_rest"), std::move(sleep))
{
    // Both connections respect a running agent action. The zero timer has this object as its
    // context, so a pending call is dropped if the placement is destroyed first.
    connect(&windows, &WindowStates::applicationActivated, this, &WebViewPlacement::updateUnlessBusy);
    // A window's change settles before the page follows it, on the next turn.
    connect(&windows, &WindowStates::windowVisibilityChanged, this,
            [this] { QTimer::singleShot(0, this, &WebViewPlacement::updateUnlessBusy); });
}

WebViewPlacement::~WebViewPlacement() = default;

WebViewPlacement* WebViewPlacement::of(WebPageSession& session)
{
    // Gives null when the session has no placement or one of another kind.
    return dynamic_cast<WebViewPlacement*>(session.placement());
}

bool WebViewPlacement::isIdle() const
{
    return PagePlacementRules::isIdle(m_session.isBusy(), m_session.lastAction(), m_clock());
}

PagePlacementRules::Hosts WebViewPlacement::hostStates() const
{
    PagePlacementRules::Hosts states;
    // A host that has died keeps its slot as an empty state, so the indexes the rules return still
    // match m_hosts.
    for (const Host& host : m_hosts)
        states.push_back(host.isAlive() ? std::optional(m_windows.stateOf(host.object)) : std::nullopt);
    return states;
}

std::optional<std::size_t> WebViewPlacement::frontHostIndex() const
{
    return PagePlacementRules::frontHost(hostStates());
}

bool WebViewPlacement::isFrontHost(const WebPageHost& host) const
{
    const std::optional<std::size_t> front = frontHostIndex();
    return front && m_hosts[*front].host == &host;
}

bool WebViewPlacement::isRegistered(const WebPageHost& host) const
{
    return std::any_of(m_hosts.begin(), m_hosts.end(),
                       [&](const Host& entry) { return entry.isAlive() && entry.host == &host; });
}

WebPageHost* WebViewPlacement::holder() const
{
    // The host's object is held weakly. Once it is destroyed this gives null, and the stale
    // m_holder pointer is not followed.
    return m_holderObject ? m_holder : nullptr;
}

void WebViewPlacement::update()
{
    if (m_isTornDown || m_session.isTornDown())
        return;
    // Idleness is worked out afresh on each call from the busy flag, the last action and the
    // clock, so the timer only has to trigger an update.
    const PagePlacement placement
        = PagePlacementRules::decide(hostStates(), m_windows.hasForegroundWindow(), isIdle());
    switch (placement.place) {
    case PagePlace::host:
        moveToHost(m_hosts[placement.host]);
        break;
    case PagePlace::behindStage:
    case PagePlace::sceneLessStage:
        moveToStage(placement.place);
        break;
    case PagePlace::parked:
        park();
        break;
    }
    takeKeyboardFocus();
}

void WebViewPlacement::moveToHost(const Host& host)
{
    if (holder() != host.host) {
        // The picture is taken before the release, while the old host still shows the page. If the
        // host has none to give, the session's earlier picture is cleared.
        if (WebPageHost* left = holder()) {
            m_session.setHandOffPicture(left->picture());
            left->releasePage();
        }
        m_holderObject = host.object;
        m_holder = host.host;
    }
    m_place = PagePlace::host;
    layoutInHost(*host.host);
    host.host->setPageTakesInput(!m_session.isLockedForUser());
    // The session's setters notify even for equal values, so they are called only on a real
    // change.
    if (!m_session.isShownToUser())
        m_session.setShownToUser(true);
    if (m_session.shownHostToken() != host.token)
        m_session.setShownHostToken(host.token);
}

void WebViewPlacement::layoutInHost(WebPageHost& host)
{
    const QSizeF room = host.hostSize();
    const QSize pageSize = PagePlacementRules::pageSizeInHost(
        m_session.viewport() == WebPageSession::Viewport::desktop, m_session.pageSize(), room);
    // The size is stored in the session as well, so a later move to the stage keeps the layout the
    // page had in the host.
    if (pageSize != m_session.pageSize())
        m_session.setPageSize(pageSize);
    host.showPage(m_session.engine(), pageSize, PagePlacementRules::fitPage(pageSize, room));
}

void WebViewPlacement::moveToStage(PagePlace stage)
{
    releaseHolder();
    m_place = stage;
    // Nobody sees the stage: a landscape page is laid out at its turned
    // size there, with no need to turn the view itself.
    m_session.engine().placeInStage(m_session.pageSize());
    leaveHosts();
}

void WebViewPlacement::park()
{
    releaseHolder();
    m_place = PagePlace::parked;
    m_session.engine().park();
    leaveHosts();
}

void WebViewPlacement::releaseHolder()
{
    // Takes no hand-off picture; callers that want one must set it before this call.
    if (WebPageHost* left = holder())
        left->releasePage();
    m_holderObject.clear();
    m_holder = nullptr;
}

void WebViewPlacement::leaveHosts()
{
    if (m_session.shownHostToken())
        m_session.setShownHostToken(std::nullopt);
    if (m_session.isShownToUser())
        m_session.setShownToUser(false);
}

void WebViewPlacement::takeKeyboardFocus()
{
    // The wish for the keyboard outlives a refusal. If the page is locked when pressed,
    // m_wantsKeyboard stays true, and the update that follows an unlock comes back here and gives
    // the focus.
    if (!m_wantsKeyboard || m_session.isLockedForUser())
        return;
    WebPageHost* host = holder();
    // A host outside any window cannot take the focus yet, so the wish waits for a later update.
    if (!host || m_windows.stateOf(host->hostObject()) == HostWindowState::noWindow)
        return;
    m_wantsKeyboard = false;
    host->focusPage();
}

void WebViewPlacement::pagePressed()
{
    wantKeyboard();
}

void WebViewPlacement::wantKeyboard()
{
    m_wantsKeyboard = true;
    takeKeyboardFocus();
}

void WebViewPlacement::restartIdleTimer()
{
    if (m_isTornDown)
        return;
    m_rest.restart(PagePlacementRules::restPeriod, [this] { updateUnlessBusy(); });
}

void WebViewPlacement::updateUnlessBusy()
{
    if (!m_session.isBusy())
        update();
}

void WebViewPlacement::tearDown()
{
    // An update already queued by a window change can still arrive after the disconnect; this flag
    // makes it return.
    m_isTornDown = true;
    m_rest.cancel();
    disconnect(&m_windows, nullptr, this, nullptr);
    releaseHolder();
    m_hosts.clear();
    m_place = PagePlace::parked;
}

void WebViewPlacement::addHost(WebPageHost& host, const QUuid& token)
{
    if (m_isTornDown)
        return;
    // Drops dead entries and those with the same host or token, so neither is listed twice. A host
    // added again therefore moves to the end of the list.
    std::erase_if(m_hosts, [&](const Host& entry) {
        return !entry.isAlive() || entry.host == &host || entry.token == token;
    });
    m_hosts.push_back({QPointer<QObject>(host.hostObject()), &host, token});
    // During an agent action the host is only registered; a later update may give it the page.
    if (!m_session.isBusy())
        update();
}

void WebViewPlacement::attachHost(WebPageHost& host, const QUuid& token)
{
    if (!isRegistered(host)) {
        addHost(host, token);
        return;
    }
    // A known host keeps its position in the list, unlike in raiseHost, and needs an update only
    // if it is in front.
    if (!m_session.isBusy() && isFrontHost(host))
        update();
}

void WebViewPlacement::raiseHost(const QUuid& token)
{
    const auto found = std::find_if(m_hosts.rbegin(), m_hosts.rend(),
                                    [&](const Host& entry) { return entry.token == token; });
    if (found == m_hosts.rend() || !found->isAlive() || isFrontHost(*found->host))
        return;
    // The reference is to the host itself, not to the list entry, so it stays good when addHost
    // erases that entry.
    WebPageHost& host = *found->host;
    addHost(host, token);
}

void WebViewPlacement::removeHost(WebPageHost& host)
{
    // Asked before the erase, because a host no longer in the list is not found in front.
    const bool wasFront = isFrontHost(host);
    std::erase_if(m_hosts, [&](const Host& entry) { return !entry.isAlive() || entry.host == &host; });
    if (holder() == &host) {
        // The view goes; the hosts left show the page as it was there.
        m_session.setHandOffPicture(host.picture());
        releaseHolder();
    }
    // Removing a host from behind leaves the page where it is, unless the list is now empty and
    // the page needs another place.
    if ((wasFront || m_hosts.empty()) && !m_session.isBusy())
        update();
}

void WebViewPlacement::hostMovedToWindow(WebPageHost& host)
{
    if (isRegistered(host) && !m_session.isBusy())
        update();
}

void WebViewPlacement::hostDidLayout(WebPageHost& host)
{
    // Only the front host that also holds the page may resize it. A layout during an agent action
    // is skipped, and the next move to this host measures it again.
    if (isFrontHost(host) && holder() == &host && !m_session.isBusy())
        layoutInHost(host);
}

} // namespace vosk
