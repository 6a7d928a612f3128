/*
 * Shows a menu of two levels, a root list of headings and a page of rows for a heading, and slides
 * between them while the frame's height follows. The levels are filled from m_snapshot: store
 * signals lead to refresh(), which reads a new snapshot, refills the levels and measures again.
 * showPage() swaps levels and keeps the old one as m_outgoing until endTransition() drops it.
 * Choices go out through the callbacks in m_actions, and the panel may be destroyed in the course
 * of such a call.
 */
#include "ModelPicker/ModelPickerPanel.h"

#include "Account/FreeSips.h"
#include "Analytics/ProductAnalyticsManager.h"
#include "Animation/ReducedMotion.h"
#include "AppShell/AppNotifications.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Controls/AnimatedHeight.h"
#include "Foundation/TaskLauncher.h"
#include "FullScreen/SpringAnimation.h"
#include "ModelPicker/ModelPickerPage.h"
#include "ModelPicker/ModelPickerRootList.h"
#include "ModelPicker/ModelPickerRules.h"
#include "ModelPicker/ModelPickerStyle.h"
#include "Models/ChatGPTAccountState.h"
#include "Models/ChatModelPicks.h"
#include "Models/HostedModels.h"
#include "Settings/UserDefaultsChanges.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vosk {

using namespace std::chrono_literals;
namespace Rules = ModelPickerRules;

namespace {

// The page waits for its first layout before it looks for the chat's row.
constexpr std::chrono::milliseconds scrollDelay = 150ms;

// The guarded pointer is copied into the coroutine and checked when it starts, as the store may be
// gone by then.
QCoro::Task<> refreshBalance(QPointer<FreeSips> sips)
{
    if (sips)
        co_await sips->refresh();
}

// Reuses the widget's opacity effect, so an animation can call this on every tick. The clamp
// matters because an underdamped spring overshoots: at a progress of 1.02 the incoming level is
// held at 1 and the outgoing one, at -0.02, is held at 0.
void setOpacity(QWidget* widget, double opacity)
{
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

} // namespace

ModelPickerPanel::ModelPickerPanel(QString chatID, ModelPickerPanelActions actions, bool isSigningInToVosk,
                                   ModelPickerStores stores, QWidget* parent)
    : QWidget(parent)
    , m_chatID(std::move(chatID))
    , m_actions(std::move(actions))
    , m_stores(std::move(stores))
    , m_isSigningInToVosk(isSigningInToVosk)
    , m_isVoskSignedIn(m_stores.isVoskSignedIn && m_stores.isVoskSignedIn())
    , m_rootHeight(Rules::unmeasuredRootHeight)
{
    setFont(ModelPickerStyle::body());
    m_frame = new AnimatedHeight(Rules::panelWidth, Rules::springResponse, Rules::springDampingFraction, this);
    m_levels = new QWidget();
    m_levels->installEventFilter(this);
    m_frame->setContent(m_levels);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // Has to be read before any level is built: the opening page, its rows and its measured height
    // all come from it.
    m_snapshot = ModelPickerSnapshot::read(m_stores, m_chatID, m_isVoskSignedIn, m_isSigningInToVosk,
                                           bool(m_actions.managePremium));
    // The panel opens on the page of the current heading, or on the root list when there is none.
    m_page = Rules::currentHeading(m_snapshot);
    m_current = makeLevel(m_page);
    layOutLevels();
    updateHeight(false);

    const auto redraw = [this] { refresh(); };
    connect(m_stores.picks, &ChatModelPicks::picksChanged, this, redraw);
    connect(m_stores.hostedModels, &HostedModels::listingsChanged, this, redraw);
    connect(m_stores.hostedModels, &HostedModels::limitsChanged, this, redraw);
    connect(&m_stores.hostedModels->marks(), &HostedModelMarks::fetchedIconsChanged, this, redraw);
    connect(m_stores.freeSips, &FreeSips::balanceChanged, this, redraw);
    connect(m_stores.chatGPT, &ChatGPTAccountState::accountChanged, this, redraw);
    connect(m_stores.chatGPT, &ChatGPTAccountState::isSigningInChanged, this, redraw);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, [this] {
        // The snapshot takes the cached flag as an argument, so the flag is renewed before
        // refresh().
        m_isVoskSignedIn = m_stores.isVoskSignedIn && m_stores.isVoskSignedIn();
        refresh();
    });
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                namespace Settings = duzudevi::AIProviderSettings;
                // The app-wide choice is the model of every chat without its own pick.
                if (key == Settings::providerKey || key == Settings::authModeKey || key == Settings::freeModelKey
                    || key == Settings::premiumModelKey || key == Settings::openAIModelKey)
                    refresh();
            });
}

ModelPickerPanel::~ModelPickerPanel() = default;

void ModelPickerPanel::setSigningInToVosk(bool isSigningIn)
{
    if (isSigningIn == m_isSigningInToVosk)
        return;
    m_isSigningInToVosk = isSigningIn;
    refresh();
}

ModelPickerRootList* ModelPickerPanel::rootList() const
{
    // Null while a page is showing, just as currentPage() is null while the list is; callers tell
    // the levels apart by this.
    return qobject_cast<ModelPickerRootList*>(m_current.data());
}

ModelPickerPage* ModelPickerPanel::currentPage() const
{
    return qobject_cast<ModelPickerPage*>(m_current.data());
}

int ModelPickerPanel::panelHeight() const
{
    return Rules::panelHeight(m_page, m_rootHeight, m_pageHeights);
}

void ModelPickerPanel::showPage(std::optional<ModelPickerHeading> page)
{
    if (page == m_page)
        return;
    // A transition still under way ends where it was going.
    if (m_transition) {
        // A deleted animation emits no finished(), so the clean-up is called by hand. It settles
        // the level that was still coming in, which then becomes the outgoing one below.
        delete m_transition.data();
        endTransition();
    }
    // Entering a page moves forward and returning to the list moves back; layOutLevels() takes the
    // direction of the slide from this.
    m_forward = page.has_value();
    m_page = page;
    m_outgoing = m_current;
    m_current = makeLevel(page);
    // Needs the new m_page and m_current, since it measures the one and picks the height by the
    // other.
    updateHeight(true);
    // Without motion the swap ends at once: the old level is dropped and the new one stands in
    // place.
    if (ReducedMotion::shared().isOn()) {
        endTransition();
        return;
    }
    m_progress = 0;
    setOpacity(m_outgoing, 1);
    setOpacity(m_current, 0);
    // makeLevel() has already shown the new level, so it is moved to its starting place here,
    // ahead of the animation's first value.
    layOutLevels();
    auto* transition = new SpringAnimation(Rules::springResponse, Rules::springDampingFraction, this);
    transition->setStartValue(0.0);
    transition->setEndValue(1.0);
    connect(transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        setOpacity(m_outgoing, 1 - m_progress);
        setOpacity(m_current, m_progress);
        layOutLevels();
    });
    connect(transition, &QAbstractAnimation::finished, this, &ModelPickerPanel::endTransition);
    m_transition = transition;
    transition->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModelPickerPanel::endTransition()
{
    m_progress = 1;
    if (m_outgoing) {
        // Hidden at once but deleted later: under reduced motion this can run inside a signal of
        // that very level, and deleting the sender there would pull it away during its own
        // emission.
        m_outgoing->hide();
        m_outgoing->deleteLater();
    }
    m_outgoing = nullptr;
    // Removing the effect also deletes it; the settled level is then painted directly instead of
    // through an offscreen image.
    if (m_current)
        m_current->setGraphicsEffect(nullptr);
    layOutLevels();
}

void ModelPickerPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    runOpeningWork();
}

bool ModelPickerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The levels have no layout, so a new size of their container reaches them only through here.
    // The event is not consumed.
    if (watched == m_levels && event->type() == QEvent::Resize)
        layOutLevels();
    return QWidget::eventFilter(watched, event);
}

void ModelPickerPanel::runOpeningWork()
{
    // A widget can be shown many times; the refreshes and the analytics event belong to the first
    // showing only.
    if (m_hasOpened)
        return;
    m_hasOpened = true;
    m_stores.hostedModels->refresh();
    // The balance store owns the read: it outlives the popover.
    duzudevi::launchTask(m_stores.freeSips, QStringLiteral("model_picker_balance"),
                         [sips = QPointer<FreeSips>(m_stores.freeSips)] { return refreshBalance(sips); });
    ProductAnalyticsManager::capture(AnalyticsEvent::modelPickerOpened, Rules::openedEventProperties(m_snapshot));
}

void ModelPickerPanel::refresh()
{
    m_snapshot = ModelPickerSnapshot::read(m_stores, m_chatID, m_isVoskSignedIn, m_isSigningInToVosk,
                                           bool(m_actions.managePremium));
    // Both levels are refilled, so one still sliding out does not show old rows beside new ones.
    refreshLevel(m_current);
    if (m_outgoing)
        refreshLevel(m_outgoing);
    updateHeight(true);
}

void ModelPickerPanel::refreshLevel(QWidget* level)
{
    if (auto* list = qobject_cast<ModelPickerRootList*>(level)) {
        const std::optional<ModelPickerHeading> current = Rules::currentHeading(m_snapshot);
        std::vector<ModelPickerRootList::Entry> entries;
        // Only the heading of the current model carries the model's name; the others get an empty
        // value.
        for (const ModelPickerHeading heading : Rules::headings(m_snapshot))
            entries.push_back({heading, heading == current ? std::optional(m_snapshot.currentModelName) : std::nullopt});
        list->setEntries(std::move(entries));
    } else if (auto* page = qobject_cast<ModelPickerPage*>(level)) {
        page->setRows(Rules::pageRows(page->heading(), m_snapshot), Rules::pageBottomSpace(page->heading(), m_snapshot));
    }
}

void ModelPickerPanel::updateHeight(bool animated)
{
    // Only the level now current is measured, and the height of the others is remembered. If the
    // panel opens on a page, m_rootHeight stays at unmeasuredRootHeight until the list is first
    // built.
    if (auto* list = rootList())
        m_rootHeight = list->measuredHeight(Rules::panelWidth);
    else if (auto* page = currentPage())
        m_pageHeights.insert(page->heading(), page->measuredHeight(Rules::panelWidth));
    m_frame->setTargetHeight(panelHeight(), animated);
}

QWidget* ModelPickerPanel::makeLevel(std::optional<ModelPickerHeading> page)
{
    QWidget* level = nullptr;
    if (!page) {
        auto* list = new ModelPickerRootList(m_levels);
        connect(list, &ModelPickerRootList::headingChosen, this,
                [this](ModelPickerHeading heading) { showPage(heading); });
        level = list;
    } else {
        auto* built = new ModelPickerPage(*page, m_levels);
        connect(built, &ModelPickerPage::backRequested, this, [this] { showPage(std::nullopt); });
        connect(built, &ModelPickerPage::modelChosen, this, &ModelPickerPanel::choose);
        connect(built, &ModelPickerPage::actionChosen, this, &ModelPickerPanel::perform);
        // Built anew on every entry, so every entry brings the chat's model into view.
        DeferredWork::runAfter(built, m_stores.schedule, scrollDelay, [this, built] {
            built->scrollToRow(Rules::currentRowIdentity(m_snapshot));
        });
        level = built;
    }
    // Filled before it is returned, so the caller can measure it right away.
    refreshLevel(level);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    level->show();
    return level;
}

// Keeps the two levels one width apart throughout the slide. At width 300 and progress 0.25 going
// forward, the new page lies at 0.75 * 300 = 225 and the old list at -75; going back, the list
// lies at -225 and the page at 75. At progress 1 the current level is at 0.
void ModelPickerPanel::layOutLevels()
{
    const int width = m_levels->width();
    const int height = m_levels->height();
    // The root list leaves to the leading edge, a page to the trailing one.
    const double current = m_forward ? (1 - m_progress) * width : -(1 - m_progress) * width;
    const double outgoing = m_forward ? -m_progress * width : m_progress * width;
    if (m_current)
        m_current->setGeometry(int(std::lround(current)), 0, width, height);
    if (m_outgoing)
        m_outgoing->setGeometry(int(std::lround(outgoing)), 0, width, height);
}

void ModelPickerPanel::choose(duzudevi::AIProvider provider, const QString& id)
{
    // The callback may destroy the panel. The guarded pointer is then null, and no signal is
    // emitted from a dead object.
    const QPointer<ModelPickerPanel> self(this);
    if (m_actions.pick)
        m_actions.pick(Rules::choice(provider, id));
    if (self)
        emit dismissRequested();
}

void ModelPickerPanel::perform(ModelPickerAction action)
{
    const QPointer<ModelPickerPanel> self(this);
    // A callback that is not set makes its action do nothing. Signing in, signing out and managing
    // leave the panel open; only the API key action asks to dismiss it.
    switch (action) {
    case ModelPickerAction::signInWithApple:
        if (m_actions.signInToVosk)
            m_actions.signInToVosk(VoskAuth::Provider::apple);
        break;
    case ModelPickerAction::signInWithGoogle:
        if (m_actions.signInToVosk)
            m_actions.signInToVosk(VoskAuth::Provider::google);
        break;
    case ModelPickerAction::manage:
        if (m_actions.managePremium)
            m_actions.managePremium();
        break;
    case ModelPickerAction::signInToChatGPT:
        if (m_actions.signInToChatGPT)
            m_actions.signInToChatGPT();
        break;
    case ModelPickerAction::signOut:
        if (m_actions.signOutOfChatGPT)
            m_actions.signOutOfChatGPT();
        break;
    case ModelPickerAction::useAPIKey:
        // The accounts sheet opens once the popover is gone; the owner defers it.
        if (m_actions.useAPIKey)
            m_actions.useAPIKey();
        // Asked for even when no callback is set, provided the panel has outlived the call.
        if (self)
            emit dismissRequested();
        break;
    }
}

} // namespace vosk
