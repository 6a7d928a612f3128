/*
 * Keeps a small bottle meter in step with the limits of one chat. The setters, the stores' signals
 * and the settings notice lead to refresh(), which reads a new state from the environment, updates
 * the bottle, shows or hides the widget, and passes the state on to an open popover. Visibility
 * feeds back into updatePoll(), where one keyed, cancellable task is started or ended. The popover
 * and its pages are held in guarded pointers, because they can be deleted while the ring lives on.
 */
#include "Screens/Usage/UsageRingView.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppState.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Screens/NoltBottle/NoltBottleMeter.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Usage/ContextPage.h"
#include "Screens/Usage/UsagePage.h"
#include "Screens/Usage/UsagePages.h"
#include "Screens/Usage/UsageTexts.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/TaskLauncher.h"
#include "Settings/UserDefaultsChanges.h"

#include <QEvent>

namespace vosk {
namespace {

// The settings that change which model a chat without its own pick uses, or how OpenAI is reached.
bool concernsTheMeter(const QString& key)
{
    namespace Settings = duzudevi::AIProviderSettings;
    return key == Settings::providerKey || key == Settings::authModeKey || key == Settings::openAIModelKey
        || key == Settings::freeModelKey || key == Settings::premiumModelKey;
}

} // namespace

// The meter is made with invalid colours, and m_state is still empty while the connections are set
// up. The refresh() at the end gives both their first real values, so it has to stay after the
// members and the size are in place.
UsageRingView::UsageRingView(QString chatID, std::optional<qint64> contextTokens, bool canCompact, bool isCompacting,
                             std::function<void()> onCompact, UsageRingEnvironment environment, QWidget* parent)
    : QAbstractButton(parent)
    , m_chatID(std::move(chatID))
    , m_contextTokens(contextTokens)
    , m_canCompact(canCompact)
    , m_isCompacting(isCompacting)
    , m_onCompact(std::move(onCompact))
    , m_environment(std::move(environment))
    , m_meter(new NoltBottleMeter(1, QColor(), QColor(), meterHeight, this))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(accessibilityHint);
    m_meter->move((side - m_meter->width()) / 2, (side - m_meter->height()) / 2);
    connect(this, &QAbstractButton::clicked, this, &UsageRingView::openBreakdown);

    const auto redraw = [this] { refresh(); };
    if (m_environment.picks)
        connect(m_environment.picks, &ChatModelPicks::picksChanged, this, redraw);
    if (ChatGPTAccountState* account = m_environment.account) {
        // The braced list needs one common type, so this loop compiles only while the listed
        // signals share the same signature.
        for (auto signal : {&ChatGPTAccountState::accountChanged, &ChatGPTAccountState::usageChanged,
                            &ChatGPTAccountState::isLoadingUsageChanged, &ChatGPTAccountState::usageUpdatedAtChanged,
                            &ChatGPTAccountState::usageErrorChanged})
            connect(account, signal, this, redraw);
    }
    if (m_environment.hostedModels) {
        connect(m_environment.hostedModels, &HostedModels::limitsChanged, this, redraw);
        connect(m_environment.hostedModels, &HostedModels::listingsChanged, this, redraw);
    }
    if (m_environment.freeSips)
        connect(m_environment.freeSips, &FreeSips::balanceChanged, this, redraw);
    if (m_environment.appState) {
        connect(m_environment.appState, &AppState::didBecomeActive, this, redraw);
        connect(m_environment.appState, &AppState::didEnterBackground, this, redraw);
    }
    // The notifier is shared and outlives a single ring. Passing this as the context ends the
    // connection with the ring, so the lambda cannot run on a deleted one.
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                if (concernsTheMeter(key))
                    refresh();
            });
    refresh();
}

UsageRingView::~UsageRingView()
{
    // The polling coroutine holds a copy of the token and no pointer to the ring, so cancelling is
    // enough here and nothing has to wait for it.
    stopPoll();
    if (m_popover) {
        // The connection is cut before the delete, so that a dismissed signal sent during the
        // popover's destruction does not reach a half-destroyed ring.
        m_popover->disconnect(this);
        delete m_popover.data();
    }
}

void UsageRingView::setChatID(const QString& chatID)
{
    if (chatID == m_chatID)
        return;
    m_chatID = chatID;
    refresh();
}

void UsageRingView::setContextTokens(std::optional<qint64> contextTokens)
{
    // An absent count and a count of 0 compare as different, so going from unknown to zero does
    // refresh.
    if (contextTokens == m_contextTokens)
        return;
    m_contextTokens = contextTokens;
    refresh();
}

void UsageRingView::setCanCompact(bool canCompact)
{
    if (canCompact == m_canCompact)
        return;
    m_canCompact = canCompact;
    refresh();
}

void UsageRingView::setIsCompacting(bool isCompacting)
{
    if (isCompacting == m_isCompacting)
        return;
    m_isCompacting = isCompacting;
    refresh();
}

void UsageRingView::setOnCompact(std::function<void()> onCompact)
{
    // Two std::function objects cannot be compared, and the state takes in just whether one is
    // set. A replaced callback therefore needs no refresh: compact() reads the member at the time
    // of the click, so pages built earlier use the new one too.
    const bool had = bool(m_onCompact);
    m_onCompact = std::move(onCompact);
    if (had != bool(m_onCompact))
        refresh();
}

bool UsageRingView::showsBreakdown() const
{
    return m_popover != nullptr;
}

AnchoredPopover* UsageRingView::popover() const
{
    return m_popover;
}

UsagePages* UsageRingView::pages() const
{
    return m_pages;
}

std::pair<QColor, QColor> UsageRingView::meterColors(double fillFraction, const QPalette& palette)
{
    if (UsageTexts::isAlarming(fillFraction)) {
        const QColor red = standardColor(StandardColor::red, palette);
        return {red, red};
    }
    return {palette.color(QPalette::WindowText), standardColor(StandardColor::secondary, palette)};
}

QSize UsageRingView::sizeHint() const
{
    return {side, side};
}

void UsageRingView::refresh()
{
    // Taken before m_state is overwritten, since the comparison further down needs the old answer.
    const bool hadUsage = m_state.popoverHasUsage();
    m_state = m_environment.read(m_chatID, m_contextTokens, m_canCompact, m_isCompacting, bool(m_onCompact));
    const double fill = m_state.fillFraction();
    const auto [glass, nolt] = meterColors(fill, palette());
    m_meter->setColors(glass, nolt);
    // The bottle shows what is left: a fill of 0.25 leaves it at 0.75.
    m_meter->setLevel(1 - fill);
    setAccessibleName(m_state.accessibilitySummary());
    applyVisibility();

    // Runs after applyVisibility(), because it asks isVisible(). Showing the ring may already have
    // called it through showEvent(); the second call then finds the same key and changes nothing.
    // It is still needed when the key changes while the visibility stays as it is.
    updatePoll();

    if (!m_popover)
        return;
    if (!m_state.showsRing()) {
        closeBreakdown();
        return;
    }
    // A usage page that comes or goes changes the pages themselves.
    if (hadUsage != m_state.popoverHasUsage()) {
        // The new pages are built from the new m_state, so the updates below would be redundant.
        buildPages();
        return;
    }
    if (m_usagePage)
        m_usagePage->setState(m_state);
    if (m_contextPage)
        m_contextPage->setState(m_state);
    // Measured after both pages have the new state, as changed texts can change the size they
    // need.
    if (m_pages)
        m_pages->measure();
}

// isHidden() speaks of this widget alone, while isVisible() also depends on its ancestors. In a
// window that is not yet shown, the ring is thus marked for showing once and not again at each
// refresh.
void UsageRingView::applyVisibility()
{
    // A widget without a parent would become a window when shown: it waits for its place.
    if (!m_state.showsRing())
        hide();
    else if (parentWidget() && isHidden())
        show();
}

bool UsageRingView::event(QEvent* event)
{
    // Catches up for a ring made without a parent, whose earlier refreshes could not show it.
    if (event->type() == QEvent::ParentChange)
        applyVisibility();
    // Only the colours depend on the palette, so the last state is reused and the stores are not
    // read again.
    if (event->type() == QEvent::PaletteChange) {
        const auto [glass, nolt] = meterColors(m_state.fillFraction(), palette());
        m_meter->setColors(glass, nolt);
    }
    return QAbstractButton::event(event);
}

void UsageRingView::paintEvent(QPaintEvent*)
{
    // The bottle draws itself; the square around it is only the hit area.
}

void UsageRingView::openBreakdown()
{
    // A second click while the popover is open, or a call while the ring is absent, does nothing.
    if (m_popover || !m_state.showsRing())
        return;
    auto* popover = new AnchoredPopover(this);
    m_popover = popover;
    // deleteLater() leaves the object alive until the event loop runs again, and the guarded
    // pointer would stay set that long. Clearing it here lets a click straight after the dismissal
    // open a new popover.
    connect(popover, &AnchoredPopover::dismissed, this, [this, popover] {
        popover->deleteLater();
        // A later popover may already have taken its place.
        if (m_popover == popover)
            m_popover = nullptr;
    });
    // Needs m_popover to be set already, as buildPages() returns at once without it, and comes
    // before present() so that the popover appears with its content.
    buildPages();
    popover->present();

    // Opening the popover of a free-model chat reads its allowance and the catalogue again.
    if (m_state.freeBalance()) {
        if (m_environment.hostedModels)
            m_environment.hostedModels->refresh();
        if (QPointer<FreeSips> freeSips = m_environment.freeSips) {
            duzudevi::launchTask(freeSips, QStringLiteral("usage_ring_balance"), [freeSips]() -> QCoro::Task<> {
                return freeSips->refresh();
            });
        }
    }
}

void UsageRingView::closeBreakdown()
{
    if (m_popover)
        m_popover->hide();
}

void UsageRingView::buildPages()
{
    if (!m_popover)
        return;
    // The builders below capture this copy by value, so they do not depend on a member that
    // refresh() replaces.
    const UsageRingState state = m_state;
    UsagePage::Actions usageActions;
    usageActions.refresh = [account = m_environment.account] {
        if (!account)
            return;
        // Ends with the account state, not with the popover: the answer is for every composer.
        duzudevi::launchTask(account, QStringLiteral("usage_ring_refresh"), [account]() -> QCoro::Task<> {
            return account->refreshUsage(true);
        });
    };
    const UsagePage::Clock now = m_environment.now;
    // Each builder gets a callback from UsagePages for moving between the pages, and records the
    // page it makes so that refresh() can hand it later states. When the usage flag changes,
    // refresh() comes back here for a whole new set.
    auto* pages = new UsagePages(
        state.popoverHasUsage(),
        [this, state, usageActions, now](std::function<void()> openContext) -> QWidget* {
            UsagePage::Actions actions = usageActions;
            actions.openContext = std::move(openContext);
            auto* page = new UsagePage(state, std::move(actions), now);
            m_usagePage = page;
            return page;
        },
        [this, state](std::function<void()> back) -> QWidget* {
            ContextPage::Actions actions;
            actions.back = std::move(back);
            actions.compact = [this] { compact(); };
            auto* page = new ContextPage(state, std::move(actions));
            m_contextPage = page;
            return page;
        });
    m_pages = pages;
    m_popover->setContent(pages);
}

// Works on a copy of the callback, so the member stays set for the next time and may be replaced
// while the copy runs.
void UsageRingView::compact()
{
    // The popover goes first; the compaction starts once it is gone.
    std::function<void()> onCompact = m_onCompact;
    if (!onCompact)
        return;
    if (m_popover) {
        // Registered before hide(), so the callback is in place however quickly the popover is
        // gone.
        m_popover->runAfterHiding(std::move(onCompact));
        m_popover->hide();
    } else {
        onCompact();
    }
}

void UsageRingView::updatePoll()
{
    // Only a meter on screen reads: a composer in a hidden window or page does not.
    if (m_state.showsRing() && isVisible())
        restartPoll();
    else
        stopPoll();
}

void UsageRingView::showEvent(QShowEvent* event)
{
    // Qt has already set the visible flag when this event arrives, so updatePoll() sees the ring
    // as visible; in hideEvent() the flag is likewise already cleared.
    QAbstractButton::showEvent(event);
    updatePoll();
}

void UsageRingView::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    updatePoll();
}

void UsageRingView::restartPoll()
{
    const QString key = m_state.usageTaskID();
    // An unchanged key leaves the running task alone, so frequent refreshes do not reset its
    // one-minute wait.
    if (key == m_pollKey)
        return;
    stopPoll();
    // Stored before the test below, so later refreshes with the same key return early whether or
    // not a task was started.
    m_pollKey = key;
    if (!m_state.usesChatGPTPlan() || !m_state.sceneActive || !m_environment.account || !m_environment.sleep)
        return;
    const duzudevi::CancellationToken cancellation;
    // Copies of a token share their cancelled state, which is how stopPoll() reaches the coroutine
    // through m_poll.
    m_poll = cancellation;
    QPointer<ChatGPTAccountState> account = m_environment.account;
    UsageRingEnvironment::Sleep sleep = m_environment.sleep;
    // poll() is static and takes its arguments by value, so the coroutine's frame owns what it
    // uses and touches no member of the ring.
    duzudevi::launchTask(this, QStringLiteral("usage_ring_poll"), [account, sleep, cancellation] {
        return poll(account, sleep, cancellation);
    });
}

void UsageRingView::stopPoll()
{
    // A cancelled token stays cancelled, so the next task needs a fresh one. Clearing the key lets
    // the same key start a task again, for example after the ring was hidden and shown.
    m_poll.cancel();
    m_poll = duzudevi::CancellationToken();
    m_pollKey.clear();
}

QCoro::Task<> UsageRingView::poll(QPointer<ChatGPTAccountState> account, UsageRingEnvironment::Sleep sleep,
                                  duzudevi::CancellationToken cancellation)
{
    // The guarded pointer is tested on each turn, since the account state may be deleted during
    // the wait.
    while (account && !cancellation.isCancelled()) {
        // At most one read a minute however many meters ask: the account state keeps the pace.
        co_await account->refreshUsage(false, cancellation);
        // A cancellation during the read ends the task here instead of beginning another wait.
        if (cancellation.isCancelled())
            co_return;
        try {
            // Waits 60,000 ms between two reads. A cancelled wait throws, and the catch below
            // treats that as a normal end.
            co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(pollInterval), cancellation);
        } catch (const duzudevi::CancelledError&) {
            co_return;
        }
    }
}

} // namespace vosk
