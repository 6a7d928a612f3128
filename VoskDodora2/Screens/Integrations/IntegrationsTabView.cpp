/*
 * Builds the tab's fixed widgets once, then keeps them matched to a freshly computed
 * IntegrationsTabState. Signals from the model and the GitHub sign-in all lead to redraw, which
 * replaces the whole state and passes it to the banner, the integration rows and the device rows.
 * Clicks go the other way, either to the host's callbacks or straight to the model, and the
 * outcome comes back through those signals. Integration rows are reused by id, while device rows
 * all exist from the start and are only shown or hidden. Removing an integration goes through an
 * alert and then a coroutine that can outlive the tab.
 */
#include "Screens/Integrations/IntegrationsTabView.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/Integrations/IntegrationRemovalRefusal.h"
#include "Core/Repositories/GitHubSignInState.h"
#include "Screens/Integrations/DeviceTabRow.h"
#include "Screens/Integrations/IntegrationRowChevron.h"
#include "Screens/Integrations/IntegrationTabRow.h"
#include "Screens/Integrations/IntegrationsTabBanner.h"
#include "Screens/Integrations/IntegrationsTabButton.h"
#include "Screens/Integrations/IntegrationsTabLabels.h"
#include "Screens/Repositories/GitHubMark.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainMessageBox.h"
#include "Views/Controls/SymbolTile.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

using DeviceKind = duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;

constexpr int stackSpacing = 8;
constexpr int sectionSpace = 16;
constexpr int addTileSide = 36;
constexpr int tabGitHubMarkSide = 24;

// The capitals are only for the eye: the accessible name keeps the title as written. Code that
// reads text() back, as sectionTitles does, gets the upper-case form.
QLabel* sectionHeader(const QString& title)
{
    auto* header = new QLabel(title.toUpper());
    header->setTextFormat(Qt::PlainText);
    header->setFont(TextStyles::font(TextStyle::Footnote));
    header->setContentsMargins(4, 0, 4, 0);
    setTextColor(header, standardColor(StandardColor::secondary, header->palette()));
    header->setAccessibleName(title);
    markAsHeading(header);
    return header;
}

// A header with room above it, as the sections after the first have it.
QWidget* spacedSectionHeader(QLabel* header)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    // This margin adds to the stack's own spacing, so a later section starts 16 + 8 = 24 below the
    // widget before it.
    layout->setContentsMargins(0, sectionSpace, 0, 0);
    layout->addWidget(header);
    return holder;
}

// Passing the holder to the layout's constructor installs the layout on it, so parentWidget() of
// the returned layout gives the holder back. redrawBanner relies on that.
QVBoxLayout* rowStack(QWidget* holder)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(stackSpacing);
    return layout;
}

} // namespace

// The model is held by reference and must outlive the tab. build has to run before redraw, because
// redraw uses the widgets and layouts without checking them for null.
IntegrationsTabView::IntegrationsTabView(IntegrationsModel& model, IntegrationsTabActions actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    build();
    // A single loop can connect these signals because their member pointers share one type; a
    // signal with other parameters would need its own connect.
    for (auto signal : {&IntegrationsModel::integrationsChanged, &IntegrationsModel::isStoreUnreadableChanged,
                        &IntegrationsModel::didSetAsideIntegrationsChanged, &IntegrationsModel::didRetryFailChanged,
                        &IntegrationsModel::statesChanged, &IntegrationsModel::deviceAccessChanged})
        connect(&m_model, signal, this, &IntegrationsTabView::redraw);
    connect(&GitHubSignInState::shared(), &GitHubSignInState::changed, this, &IntegrationsTabView::redraw);
    redraw();
}

IntegrationsTabView::~IntegrationsTabView() = default;

void IntegrationsTabView::build()
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(18, 12, 18, 40);
    stack->setSpacing(stackSpacing);

    auto* bannerHolder = new QWidget;
    m_bannerSlot = rowStack(bannerHolder);
    // The stack adds its own 8 below the holder, so 16 - 8 = 8 here makes the gap under the banner
    // exactly 16.
    m_bannerSlot->setContentsMargins(0, 0, 0, sectionSpace - stackSpacing);
    stack->addWidget(bannerHolder);

    m_headers.append(sectionHeader(QStringLiteral("MCP Servers")));
    stack->addWidget(m_headers.last());
    auto* mcpHolder = new QWidget;
    m_mcpLayout = rowStack(mcpHolder);
    stack->addWidget(mcpHolder);

    m_addButton = new IntegrationsTabButton;
    auto* tile = new SymbolTile(QStringLiteral("plus"), addTileSide);
    hideFromAccessibility(tile);
    m_addButton->addContent(tile);
    m_addLabel = integrationsTabLine(QStringLiteral("Add MCP Server…"));
    setTextColor(m_addLabel, palette().color(QPalette::Highlight));
    m_addButton->addContent(m_addLabel, 1);
    // The tile is hidden from screen readers, so the button itself carries the name, taken from
    // the label to keep the two the same.
    m_addButton->setAccessibleName(m_addLabel->text());
    ZoomSource::mark(m_addButton, addServerSourceID);
    connect(m_addButton, &QAbstractButton::clicked, this, [this] {
        // A host may leave a callback unset, and calling an empty std::function throws, hence this
        // test before each callback.
        if (m_actions.onAddServer)
            m_actions.onAddServer();
    });
    stack->addWidget(m_addButton);

    m_headers.append(sectionHeader(QStringLiteral("HTTP APIs")));
    // The holder is kept, not just the label, so that hiding it also removes the space above the
    // header.
    m_httpHeader = spacedSectionHeader(m_headers.last());
    stack->addWidget(m_httpHeader);
    auto* httpHolder = new QWidget;
    m_httpLayout = rowStack(httpHolder);
    stack->addWidget(httpHolder);

    m_headers.append(sectionHeader(QStringLiteral("External")));
    stack->addWidget(spacedSectionHeader(m_headers.last()));
    m_gitHubRow = new IntegrationsTabButton;
    auto* mark = new QLabel;
    mark->setPixmap(GitHubMark::pixmap(tabGitHubMarkSide, palette().color(QPalette::WindowText), devicePixelRatioF()));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(addTileSide, addTileSide);
    hideFromAccessibility(mark);
    m_gitHubRow->addContent(mark);
    m_gitHubRow->addContent(integrationsTabLine(tr("GitHub")), 1);
    m_gitHubSubtitle = integrationsTabLine(QString());
    m_gitHubSubtitle->setFont(TextStyles::font(TextStyle::Subheadline));
    setTextColor(m_gitHubSubtitle, standardColor(StandardColor::secondary, palette()));
    m_gitHubRow->addContent(m_gitHubSubtitle);
    m_gitHubRow->addContent(new IntegrationRowChevron);
    connect(m_gitHubRow, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onOpenGitHub)
            m_actions.onOpenGitHub();
    });
    stack->addWidget(m_gitHubRow);

    m_headers.append(sectionHeader(QStringLiteral("On This Computer")));
    stack->addWidget(spacedSectionHeader(m_headers.last()));
    // The order on screen is fixed here, since redraw only shows or hides these rows. A kind
    // missing from this list would get no row even if the state included it.
    for (const DeviceKind kind : {DeviceKind::calendar, DeviceKind::photos,
                                             DeviceKind::reminders, DeviceKind::contacts,
                                             DeviceKind::maps}) {
        auto* row = new DeviceTabRow(kind);
        // The kind is captured by value because the loop variable is gone by the time the switch
        // is flipped.
        connect(row, &DeviceTabRow::flipped, this, [this, kind](bool isOn) { flipDevice(kind, isOn); });
        connect(row, &DeviceTabRow::openSettingsRequested, this, [this, kind] {
            if (m_actions.onOpenDeviceSettings)
                m_actions.onOpenDeviceSettings(kind);
        });
        m_deviceRows.push_back(row);
        stack->addWidget(row);
    }

    auto* moreOrLess = new QToolButton;
    moreOrLess->setAutoRaise(true);
    moreOrLess->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right-to-left direction puts the chevron after the text instead of before it.
    moreOrLess->setLayoutDirection(Qt::RightToLeft);
    QFont moreFont = TextStyles::font(TextStyle::Subheadline);
    moreFont.setWeight(QFont::Medium);
    moreOrLess->setFont(moreFont);
    moreOrLess->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(moreOrLess, &QAbstractButton::clicked, this, [this] { setShowsEveryDevice(!m_showsEveryDevice); });
    m_moreOrLess = moreOrLess;
    stack->addWidget(m_moreOrLess, 0, Qt::AlignLeading);
    // Takes up spare height at the end, so the sections stay at the top of a tall window instead
    // of spreading out.
    stack->addStretch(1);

    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the scroll area. With the horizontal bar turned off
    // below, content wider than the area could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// Recomputes everything on every signal instead of tracking what changed. The state must be
// assigned first, since all the steps below read m_state.
void IntegrationsTabView::redraw()
{
    const GitHubSignInState& gitHub = GitHubSignInState::shared();
    m_state = IntegrationsTabState::make(m_model, gitHub.account(), gitHub.isExpired(), m_showsEveryDevice);
    redrawBanner();
    redrawIntegrations(m_state.mcpServers, m_mcpRows, m_mcpLayout);
    redrawIntegrations(m_state.httpAPIs, m_httpRows, m_httpLayout);
    m_httpHeader->setVisible(!m_state.httpAPIs.empty());
    m_addButton->setEnabled(m_state.isAddEnabled);
    m_addButton->setWindowOpacity(m_state.isAddEnabled ? 1.0 : 0.4);
    m_addLabel->setEnabled(m_state.isAddEnabled);
    m_gitHubSubtitle->setText(m_state.gitHubRowSubtitle);
    // Without an account the subtitle is empty; hiding it also drops the spacing it would take in
    // the row.
    m_gitHubSubtitle->setVisible(!m_state.gitHubRowSubtitle.isEmpty());
    m_gitHubRow->setAccessibleName(m_state.gitHubRowLabel);
    for (DeviceTabRow* row : m_deviceRows) {
        // The state decides which rows appear. While collapsed it lists only calendar and photos,
        // so the rows for reminders, contacts and maps find no match and are hidden.
        const auto shown = std::find_if(m_state.devices.begin(), m_state.devices.end(),
                                        [row](const auto& device) { return device.kind == row->kind(); });
        row->setVisible(shown != m_state.devices.end());
        if (shown != m_state.devices.end())
            row->show(*shown);
    }
    m_moreOrLess->setText(m_state.moreOrLessTitle);
    m_moreOrLess->setIcon(SystemSymbols::icon(m_showsEveryDevice ? QStringLiteral("chevron.up")
                                                                 : QStringLiteral("chevron.down"),
                                              standardColor(StandardColor::secondary, palette())));
}

// A banner is kept while its kind stays the same, so a failed retry only changes its message. A
// change of kind needs a new widget, because the click handler is tied to the kind it was made
// for.
void IntegrationsTabView::redrawBanner()
{
    if (m_banner && m_banner->banner() != m_state.banner) {
        delete m_banner;
        // Must follow the delete: the tests below, and bannerButton, take a non-null pointer to
        // mean that a banner is showing.
        m_banner = nullptr;
    }
    if (!m_banner && m_state.banner != IntegrationsTabState::Banner::none) {
        m_banner = new IntegrationsTabBanner(m_state.banner);
        // Captures the kind rather than reading m_state at the click, so the button acts for the
        // banner it belongs to.
        connect(m_banner->button(), &QAbstractButton::clicked, this, [this, banner = m_state.banner] {
            if (banner == IntegrationsTabState::Banner::loadFailure)
                m_model.setAsideUnreadable();
            else
                m_model.closeSetAsideNotice();
        });
        m_bannerSlot->addWidget(m_banner);
    }
    if (m_banner)
        m_banner->setMessage(m_state.bannerMessage);
    // Hides the holder along with the banner, since its bottom margin would otherwise leave a gap
    // above the first header.
    m_bannerSlot->parentWidget()->setVisible(m_banner != nullptr);
}

// Reuses widgets by id, so ids must be unique within one list. Each widget still wanted is taken
// out of rows, and what is left there at the end is no longer shown. With rows a and b and a new
// list b, c: b is updated, c is created and a is deleted.
void IntegrationsTabView::redrawIntegrations(const std::vector<IntegrationsTabState::IntegrationRow>& shown,
                                             Rows& rows, QVBoxLayout* layout)
{
    Rows kept;
    for (const IntegrationsTabState::IntegrationRow& row : shown) {
        IntegrationTabRow* widget = rows.take(row.integration.id);
        if (widget) {
            widget->show(row);
        } else {
            widget = new IntegrationTabRow(row, m_model);
            connect(widget, &QAbstractButton::clicked, this, [this, widget] {
                // Asks the widget for its integration at the click instead of capturing one,
                // because a kept widget is given newer rows through show.
                if (m_actions.onOpenServer)
                    m_actions.onOpenServer(widget->integration());
            });
            connect(widget, &IntegrationTabRow::removeRequested, this, &IntegrationsTabView::confirmRemoval);
        }
        kept.insert(row.integration.id, widget);
        // Taking the widget out and adding it again moves it to the end, so after the loop the
        // layout follows the order of the list. For a new widget the removal does nothing.
        layout->removeWidget(widget);
        layout->addWidget(widget);
    }
    qDeleteAll(rows);
    // Has to come after the deletion, which needs the leftovers still held in rows.
    rows = std::move(kept);
}

// Does nothing when the value is unchanged, which spares a full redraw.
void IntegrationsTabView::setShowsEveryDevice(bool shows)
{
    if (m_showsEveryDevice == shows)
        return;
    m_showsEveryDevice = shows;
    redraw();
}

// The two directions differ: turning on is left to the host, while turning off goes straight to
// the model.
void IntegrationsTabView::flipDevice(DeviceKind kind, bool isOn)
{
    if (isOn) {
        if (m_actions.onTurnOnDevice)
            m_actions.onTurnOnDevice(kind);
    } else {
        m_model.turnOffDevice(kind);
    }
    // The switch shows what the model holds, whatever the flip did.
    redraw();
}

void IntegrationsTabView::confirmRemoval(const Integration& integration)
{
    // An earlier alert is closed before the new integration is stored. Closing it runs its
    // finished handler, which clears m_serverToRemove; in the opposite order that would wipe the
    // new value.
    if (m_removalAlert)
        m_removalAlert->close();
    m_serverToRemove = integration;
    QMessageBox* alert = makePlainMessageBox(
        this, tr("Remove %1?").arg(integration.name),
        tr("Its tools leave every chat, and what it needs to connect is removed from this %1.").arg(tr("computer")));
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = alert->addButton(PlainText::withoutMnemonics(tr("Remove")), QMessageBox::DestructiveRole);
    // The alert closes (and forgets the integration) before this click is heard.
    connect(remove, &QAbstractButton::clicked, this, [this, integration] { removeConfirmed(integration); });
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        // Only the current alert may clear the stored integration, so one that finishes after
        // being replaced leaves its successor's value alone.
        if (m_removalAlert == alert)
            m_serverToRemove.reset();
    });
    m_removalAlert = alert;
    alert->open();
}

// Starts the removal as a task tied to the model, not to the tab. The lambda holds its own copy of
// the integration and guarded pointers to both objects, so closing the tab does not stop the
// removal.
void IntegrationsTabView::removeConfirmed(const Integration& integration)
{
    m_serverToRemove.reset();
    // The model runs the removal to its end, whether or not the tab stays;
    // the tab, while it stays, tells why an integration was kept.
    duzudevi::launchTask(&m_model, QStringLiteral("remove_integration"),
                         [model = QPointer(&m_model), integration, tab = QPointer(this)] {
                             return removeAndTell(model, integration, tab);
                         });
}

// Static and with parameters taken by value, so that the coroutine keeps its own copies while
// suspended and never depends on a tab that may be gone.
QCoro::Task<> IntegrationsTabView::removeAndTell(QPointer<IntegrationsModel> model, Integration integration,
                                                 QPointer<IntegrationsTabView> tab)
{
    if (!model)
        co_return;
    // The integration is moved into the call and must not be used after this line.
    QCoro::Task<std::optional<QString>> removing = model->remove(std::move(integration), duzudevi::CancellationToken());
    const std::optional<QString> refusal = co_await std::move(removing);
    // The tab is tested only after the wait, because it may have been destroyed meanwhile; the
    // guarded pointer is then null and the refusal is not shown. No refusal means there is nothing
    // to tell.
    if (refusal && tab)
        showRemovalRefusal(tab, *refusal);
}

void IntegrationsTabView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs each time the tab is shown, not just once. If the sign-in state then reports a change,
    // the connection made in the constructor redraws the tab.
    GitHubSignInState::shared().checkIfStale();
}

QAbstractButton* IntegrationsTabView::addButton() const
{
    return m_addButton;
}

QAbstractButton* IntegrationsTabView::gitHubRow() const
{
    return m_gitHubRow;
}

// Looks among the MCP servers first, then the HTTP APIs. QHash::value gives a null pointer for an
// unknown id and, unlike operator[], adds no entry.
QAbstractButton* IntegrationsTabView::integrationRow(const QString& id) const
{
    if (IntegrationTabRow* row = m_mcpRows.value(id))
        return row;
    return m_httpRows.value(id);
}

// Searches all the device rows, including those hidden while the list is collapsed, so a result
// does not mean the switch is visible.
QCheckBox* IntegrationsTabView::deviceSwitch(DeviceKind kind) const
{
    for (DeviceTabRow* row : m_deviceRows)
        if (row->kind() == kind)
            return row->toggle();
    return nullptr;
}

QAbstractButton* IntegrationsTabView::openSettingsButton(DeviceKind kind) const
{
    for (DeviceTabRow* row : m_deviceRows)
        if (row->kind() == kind)
            return row->openSettingsButton();
    return nullptr;
}

QAbstractButton* IntegrationsTabView::moreOrLessButton() const
{
    return m_moreOrLess;
}

// The result is good only until the banner changes kind, since redrawBanner then deletes the
// banner; ask again instead of keeping the pointer.
QAbstractButton* IntegrationsTabView::bannerButton() const
{
    return m_banner ? m_banner->button() : nullptr;
}

QStringList IntegrationsTabView::sectionTitles() const
{
    QStringList titles;
    // Visibility is judged relative to the tab, so the answer is right even while the tab itself
    // is not on screen. Without HTTP APIs, their header's holder is hidden and the result is "MCP
    // SERVERS", "EXTERNAL", "ON THIS COMPUTER".
    for (QLabel* header : m_headers)
        if (header->isVisibleTo(const_cast<IntegrationsTabView*>(this)))
            titles.append(header->text());
    return titles;
}

} // namespace vosk
