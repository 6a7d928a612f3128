/*
 * Runs the picker's panel with one live level at a time, the root list or a heading's page, filled
 * from a snapshot of the stores. A store's change takes a new snapshot, refills the level and
 * moves the frame to the new height. Going to another level builds it anew and, unless motion is
 * reduced, plays a transition between pictures of both in a layer on top. Choices leave through
 * m_actions, whose callbacks may end the panel. The snapshot has to be read before a level is
 * made, and the level filled before it is measured.
 */
#include "Screens/ModelPicker/ModelPickerPanel.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/ReducedMotion.h"
#include "Core/Application/AppNotifications.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Views/Controls/AnimatedHeight.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Animation/SpringAnimation.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerRootList.h"
#include "Screens/ModelPicker/ModelPickerRules.h"
#include "Screens/ModelPicker/ModelPickerStyle.h"
#include "Screens/ModelPicker/ModelPickerTransitionLayer.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Settings/UserDefaultsChanges.h"

#include <QEvent>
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

// The guard is taken by value, so the coroutine holds its own copy and does not depend on the
// captures of the lambda that starts it.
QCoro::Task<> refreshBalance(QPointer<FreeSips> sips)
{
    if (sips)
        co_await sips->refresh();
}

} // namespace

// The signed-in flag is read through m_stores, as the parameter has been moved from by then;
// m_stores therefore has to be declared before the flag. A missing callback counts as signed out.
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
    // The panel is as tall as its frame at every step of the spring.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_frame);

    m_snapshot = ModelPickerSnapshot::read(m_stores, m_chatID, m_isVoskSignedIn, m_isSigningInToVosk,
                                           bool(m_actions.managePremium));
    // Opens straight on the page of the chat's model or, when there is no current heading, on the
    // root list.
    m_page = Rules::currentHeading(m_snapshot);
    m_current = makeLevel(m_page);
    layOutLevels();
    updateHeight(false);

    // One handler serves all these signals, because refresh() reads everything again. With the
    // panel as context, the connections end with it.
    const auto redraw = [this] { refresh(); };
    connect(m_stores.picks, &ChatModelPicks::picksChanged, this, redraw);
    connect(m_stores.hostedModels, &HostedModels::listingsChanged, this, redraw);
    connect(m_stores.hostedModels, &HostedModels::limitsChanged, this, redraw);
    connect(&m_stores.hostedModels->marks(), &HostedModelMarks::fetchedIconsChanged, this, redraw);
    connect(m_stores.freeSips, &FreeSips::balanceChanged, this, redraw);
    connect(m_stores.chatGPT, &ChatGPTAccountState::accountChanged, this, redraw);
    connect(m_stores.chatGPT, &ChatGPTAccountState::isSigningInChanged, this, redraw);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, [this] {
        // Snapshots take the flag from this member, so a refresh without reading it again would
        // keep showing the old state.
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
    return qobject_cast<ModelPickerRootList*>(m_current.data());
}

ModelPickerPage* ModelPickerPanel::currentPage() const
{
    return qobject_cast<ModelPickerPage*>(m_current.data());
}

// The panel can open on a page, so m_rootHeight may still be the unmeasured starting value until
// the list has been shown.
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
        delete m_transition.data();
        // Deleting a running animation emits no finished(), so the layer has to be removed by
        // hand.
        endTransition();
    }
    const bool forward = page.has_value();
    m_page = page;
    const QPointer<QWidget> outgoing = m_current;
    m_current = makeLevel(page);
    updateHeight(true);
    // Both pictures as tall as the panel will be, so that nothing is missing
    // below while it grows.
    const int pictureHeight = std::max(m_levels->height(), m_frame->targetHeight());
    const bool animated = !ReducedMotion::shared().isOn();
    // Grabbed before the old level is hidden. Growing from 300 to 420 makes both pictures 420
    // tall; shrinking from 420 to 300 does too.
    QPixmap leaving = outgoing && animated ? picture(outgoing, pictureHeight) : QPixmap();
    if (outgoing) {
        outgoing->hide();
        // Deleted later, because the click that led here may come from a child of this level and
        // still be in progress.
        outgoing->deleteLater();
    }
    if (!animated) {
        layOutLevels();
        return;
    }
    QPixmap arriving = picture(m_current, pictureHeight);
    // picture() stretched the new level to the picture's height; this fits it to m_levels again.
    layOutLevels();
    m_layer = new ModelPickerTransitionLayer(m_levels);
    m_layer->setGeometry(m_levels->rect());
    m_layer->start(std::move(leaving), std::move(arriving), forward);
    m_layer->show();
    // The live level is already in place underneath; the layer covers it until the spring ends.
    m_layer->raise();
    auto* transition = new SpringAnimation(Rules::springResponse, Rules::springDampingFraction, this);
    transition->setStartValue(0.0);
    transition->setEndValue(1.0);
    connect(transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_layer)
            m_layer->setProgress(value.toDouble());
    });
    connect(transition, &QAbstractAnimation::finished, this, &ModelPickerPanel::endTransition);
    m_transition = transition;
    // The animation deletes itself once stopped, which empties m_transition, so a later showPage()
    // finds nothing to cut short.
    transition->start(QAbstractAnimation::DeleteWhenStopped);
}

QPixmap ModelPickerPanel::picture(QWidget* level, int height)
{
    level->setGeometry(0, 0, m_levels->width(), height);
    // The layout is run by hand, so that the children have their new places before the grab.
    if (level->layout())
        level->layout()->activate();
    return level->grab();
}

void ModelPickerPanel::endTransition()
{
    delete m_layer.data();
}

void ModelPickerPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    runOpeningWork();
}

bool ModelPickerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // m_levels has no layout of its own, so each resize has to place the level and the layer
    // again.
    if (watched == m_levels && event->type() == QEvent::Resize)
        layOutLevels();
    return QWidget::eventFilter(watched, event);
}

void ModelPickerPanel::runOpeningWork()
{
    // A show event can come more than once; the refreshes and the opened event belong to the
    // first.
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
    // Only the live level is refilled; a transition above it keeps the pictures it started with.
    refreshLevel(m_current);
    updateHeight(true);
}

void ModelPickerPanel::refreshLevel(QWidget* level)
{
    if (auto* list = qobject_cast<ModelPickerRootList*>(level)) {
        const std::optional<ModelPickerHeading> current = Rules::currentHeading(m_snapshot);
        std::vector<ModelPickerRootList::Entry> entries;
        // The model's name goes only to the chat's heading. An empty current heading equals none
        // of them, so no entry is marked.
        for (const ModelPickerHeading heading : Rules::headings(m_snapshot))
            entries.push_back({heading, heading == current ? std::optional(m_snapshot.currentModelName) : std::nullopt});
        list->setEntries(std::move(entries));
    } else if (auto* page = qobject_cast<ModelPickerPage*>(level)) {
        // setRows() returns early on equal rows, so a signal that changes nothing on this page
        // leaves its widgets alone.
        page->setRows(Rules::pageRows(page->heading(), m_snapshot), Rules::pageBottomSpace(page->heading(), m_snapshot));
    }
}

// Only the live level is measured; its height is kept for panelHeight(), and the others stay as
// last measured.
void ModelPickerPanel::updateHeight(bool animated)
{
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
            // m_snapshot is read when the delay ends, so a pick made meanwhile is the one scrolled
            // to.
            built->scrollToRow(Rules::currentRowIdentity(m_snapshot));
        });
        level = built;
    }
    // The level paints its own background, which thus becomes part of the picture taken of it.
    level->setAutoFillBackground(true);
    refreshLevel(level);
    // A child made after its parent was shown stays hidden until it is shown itself.
    level->show();
    return level;
}

void ModelPickerPanel::layOutLevels()
{
    if (m_current)
        m_current->setGeometry(m_levels->rect());
    if (m_layer)
        m_layer->setGeometry(m_levels->rect());
}

void ModelPickerPanel::choose(duzudevi::AIProvider provider, const QString& id)
{
    // The pick may change stores whose signals refresh this panel, or may lead to its deletion;
    // dismissRequested() is emitted only if the panel is still there.
    const QPointer<ModelPickerPanel> self(this);
    if (m_actions.pick)
        m_actions.pick(Rules::choice(provider, id));
    if (self)
        emit dismissRequested();
}

void ModelPickerPanel::perform(ModelPickerAction action)
{
    const QPointer<ModelPickerPanel> self(this);
    // An empty callback is skipped. Apart from the API key case, no case emits dismissRequested(),
    // so closing the popover is left to the callbacks.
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
        if (self)
            emit dismissRequested();
        break;
    }
}

} // namespace vosk
