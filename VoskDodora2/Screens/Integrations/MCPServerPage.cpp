/*
 * Builds a scrolling settings page out of named sections and rebuilds them whenever the model or
 * the page's actions signal a change. Data flows one way: state() gathers a snapshot,
 * MCPServerPageState::make turns it into texts and flags, and redraw() makes widgets from them.
 * Clicks flow back through small methods that look the integration up again by its id and hand it
 * to the model or to the actions object, whose signals cause the next redraw. The two check boxes
 * and the section around them are kept across redraws, while the other sections are replaced.
 */
#include "Screens/Integrations/MCPServerPage.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Integrations/IntegrationStore.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Integrations/IntegrationPageMetrics.h"
#include "Screens/Integrations/IntegrationPageSections.h"
#include "Screens/Integrations/IntegrationRemovalRefusal.h"
#include "Screens/Integrations/IntegrationToolDetail.h"
#include "Screens/Integrations/MCPServerPageActions.h"
#include "Views/Controls/ConfirmationBox.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int symbolSide = 18;

using IntegrationPageSections::row;
using IntegrationPageSections::rowMargin;
using IntegrationPageSections::secondaryLabel;
using IntegrationPageSections::section;

// The symbol's name is also stored as a property, since the pixmap alone does not tell which
// symbol is shown.
QLabel* symbolLabel(const QString& symbol, StandardColor color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SystemSymbols::icon(symbol, standardColor(color, label->palette())).pixmap(symbolSide));
    label->setProperty("symbolName", symbol);
    return label;
}

// The visible text goes through PlainText::withoutMnemonics because QPushButton reads an ampersand
// as a shortcut mark; the accessible name gets the text as it was given.
QPushButton* rowButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(PlainText::withoutMnemonics(text), parent);
    button->setFlat(true);
    button->setAccessibleName(text);
    return button;
}

} // namespace

// Creates the parts that last as long as the page, connects them, and ends with a first redraw.
// The store is kept by reference, so it must outlive the page.
MCPServerPage::MCPServerPage(QString integrationID, IntegrationsModel& model, duzudevi::IntegrationStore& store,
                             std::shared_ptr<MCPOAuthWebSession> webSession, QWidget* parent)
    : QWidget(parent)
    , m_integrationID(std::move(integrationID))
    , m_model(&model)
    , m_store(store)
    , m_webSession(std::move(webSession))
    , m_actions(new MCPServerPageActions(model))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_scroll);
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(20, 16, 20, 20);
    m_sections->setSpacing(IntegrationPageMetrics::sectionSpacing);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll);

    // Both check boxes exist before the first redraw, which sets their values and places them in
    // rows. They are members because redraw() reuses them.
    m_enabled = new QCheckBox(tr("Enabled"), content);
    m_asks = new QCheckBox(tr("Ask Before Changes"), content);
    // The toggle is passed to the model at once. redraw() blocks this signal while it sets the
    // box, so the handler answers changes made outside a redraw.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool isOn) {
        if (m_model)
            m_model->setEnabled(isOn, m_integrationID);
    });
    connect(m_asks, &QCheckBox::toggled, this, [this](bool asks) {
        if (m_model)
            m_model->setAsksBeforeChanges(asks, m_integrationID);
    });

    // redraw() reads everything afresh, so it does not matter which of these signals fired or in
    // what order they come.
    connect(&model, &IntegrationsModel::integrationsChanged, this, &MCPServerPage::redraw);
    connect(&model, &IntegrationsModel::statesChanged, this, &MCPServerPage::redraw);
    connect(&model, &IntegrationsModel::refreshingIDsChanged, this, &MCPServerPage::redraw);
    connect(&model, &IntegrationsModel::unsavedSignInsChanged, this, &MCPServerPage::redraw);
    connect(m_actions, &MCPServerPageActions::signInChanged, this, &MCPServerPage::redraw);
    // The page is the context object of this connection, so Qt drops it with the page, and a
    // removal that ends later no longer calls into it.
    connect(m_actions, &MCPServerPageActions::removed, this, [this] { NavigationStack::dismiss(this); });
    connect(m_actions, &MCPServerPageActions::removalRefused, this, [this](const QString& reason) {
        showRemovalRefusal(this, reason);
    });
    redraw();
}

// The actions object is a child of the model, so destroying the page does not destroy it;
// release() lets it delete itself. If the model went first, the QPointer is already null and
// nothing is left to release.
MCPServerPage::~MCPServerPage()
{
    if (m_actions)
        m_actions->release();
}

void MCPServerPage::setKeySheetFactory(KeySheetFactory factory)
{
    m_keySheetFactory = std::move(factory);
}

// Collects the model's and the actions' current values into one snapshot. If the model is gone,
// the snapshot holds no integration and make() returns the removed state.
MCPServerPageState MCPServerPage::state() const
{
    MCPServerPageState::Snapshot snapshot;
    if (m_model) {
        snapshot.integration = m_model->integration(m_integrationID);
        // The catalog is looked up by the integration itself, so it can be asked for only once the
        // integration was found.
        if (snapshot.integration)
            snapshot.catalog = m_model->catalog(*snapshot.integration);
        snapshot.health = m_model->state(m_integrationID);
        snapshot.isRefreshing = m_model->refreshingIDs().contains(m_integrationID);
        snapshot.isSignInUnsaved = m_model->isSignInUnsaved(m_integrationID);
    }
    if (m_actions) {
        snapshot.isSigningIn = m_actions->isSigningIn();
        snapshot.signInError = m_actions->signInError();
    }
    return MCPServerPageState::make(snapshot);
}

void MCPServerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as coming back from a tool's page, do not start another refresh.
    if (!m_hasRefreshed)
        refreshOnShow();
}

void MCPServerPage::refreshOnShow()
{
    // Set before the refresh starts, so a show event arriving while it runs finds the flag already
    // true.
    m_hasRefreshed = true;
    tryAgain();
}

// The integration is looked up at the time of the click, so the sign-in gets its current values
// and not those of the last drawing. If it has been removed meanwhile, nothing happens.
void MCPServerPage::signIn()
{
    const auto integration = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    if (integration && m_actions)
        m_actions->signIn(*integration, m_webSession);
}

// Serves both the first show and the Try Again button. The result comes back through the model's
// signals, not through a return value.
void MCPServerPage::tryAgain()
{
    const auto integration = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    if (integration && m_actions)
        m_actions->refresh(*integration);
}

// Does nothing until a factory has been set, or when the factory returns null.
void MCPServerPage::enterNewKey()
{
    if (!m_keySheetFactory)
        return;
    QWidget* sheet = m_keySheetFactory(this, m_integrationID);
    if (!sheet)
        return;
    // The page keeps no pointer to the sheet, so closing it has to delete it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
}

// Passing std::nullopt as the value takes the tool's entry away. The row disappears with the
// redraw that follows the model's signal.
void MCPServerPage::removeAlwaysAllowed(const QString& toolName)
{
    if (m_model)
        m_model->setAlwaysAllowed(toolName, std::nullopt, m_integrationID);
}

void MCPServerPage::confirmRemoval()
{
    // Taken once, so the question uses the title of this moment. An integration that is already
    // gone has nothing to confirm.
    const MCPServerPageState shown = state();
    if (shown.isRemoved)
        return;
    const ConfirmationBox confirmation = ConfirmationBox::open(
        this, shown.removalTitle,
        tr("Its tools leave every chat, and what it needs to connect is removed from this computer."),
        tr("Remove Integration"));
    confirmation.box->setObjectName(QStringLiteral("removalConfirmation"));
    // Only the confirm button leads to remove(); closing the box any other way changes nothing.
    connect(confirmation.confirmButton, &QPushButton::clicked, this, &MCPServerPage::remove);
}

// Looks the integration up again, because it may have changed or gone while the confirmation was
// open. The outcome arrives as removed, which dismisses the page, or as removalRefused, which
// shows the reason.
void MCPServerPage::remove()
{
    const auto integration = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    if (integration && m_actions)
        m_actions->remove(*integration);
}

// Resolves the name against the current catalog, since the clicked row may be older than it. A
// tool no longer listed, a missing catalog or a page outside a NavigationStack opens nothing.
void MCPServerPage::openTool(const QString& toolName)
{
    const auto integration = m_model ? m_model->integration(m_integrationID) : std::nullopt;
    if (!integration)
        return;
    const auto catalog = m_model->catalog(*integration);
    const duzudevi::CatalogTool* tool = catalog ? catalog->tool(toolName) : nullptr;
    NavigationStack* stack = NavigationStack::of(this);
    // The detail page is created only after both checks, so no widget is left without an owner
    // when there is no stack to push it on.
    if (tool && stack)
        stack->push(new IntegrationToolDetail(*tool, *integration, m_store));
}

// Returns null for a part that is not drawn, and also for one whose widget has been destroyed, as
// the map holds QPointers.
QWidget* MCPServerPage::part(const QString& name) const
{
    const auto found = m_parts.find(name);
    return found == m_parts.end() ? nullptr : found->second.data();
}

// Empties the layout and fills it again from a new state, top to bottom in the order of the add
// calls. It can run in the middle of a click: signIn() leads to signInChanged, which calls it
// before the button's handler has returned.
void MCPServerPage::redraw()
{
    const MCPServerPageState shown = state();
    NavigationItem::of(this)->setTitle(shown.title);

    QWidget* content = m_scroll->widget();
    // deleteLater keeps a clicked button alive until its handler has returned. The switches
    // section is spared because it contains m_enabled and m_asks, and deleting it would leave
    // those two pointers dangling.
    for (auto& [name, widget] : m_parts) {
        if (widget && name != QLatin1String("switches"))
            widget->deleteLater();
    }
    // Fetched before the map is cleared, as the map holds the only reference to this section.
    QWidget* switches = part(QStringLiteral("switches"));
    m_parts.clear();
    // This deletes the layout items, including the stretch at the end, but not the widgets they
    // placed.
    while (m_sections->count() > 0)
        delete m_sections->takeAt(0);

    auto add = [this](const QString& name, QWidget* widget) {
        m_parts[name] = widget;
        m_sections->addWidget(widget);
    };

    // With the integration gone, the page shows just the placeholder. The check boxes are hidden
    // by themselves too, since they have no section yet if the very first drawing lands here.
    if (shown.isRemoved) {
        m_enabled->hide();
        m_asks->hide();
        if (switches)
            switches->hide();
        add(QStringLiteral("removed"), new ContentUnavailableView(tr("Removed"), QStringLiteral("puzzlepiece.extension"), {}, content));
        m_sections->addStretch();
        // Recorded again though hidden, so a later redraw finds the section and does not build a
        // second one around the same check boxes.
        if (switches)
            m_parts[QStringLiteral("switches")] = switches;
        return;
    }

    add(QStringLiteral("header"), makeHeader(shown, content));

    {
        // Without the blockers, setChecked would emit toggled and write the value just read back
        // to the model, which could signal another redraw.
        const QSignalBlocker enabledBlocker(m_enabled);
        const QSignalBlocker asksBlocker(m_asks);
        m_enabled->setChecked(shown.isOn);
        m_asks->setChecked(shown.asksBeforeChanges);
    }
    // Built on the first drawing that has an integration. Adding a check box to a row's layout
    // also makes the row its parent, so from then on the boxes belong to this section.
    if (!switches) {
        QWidget* enabledRow = row(content);
        enabledRow->layout()->addWidget(m_enabled);
        QWidget* asksRow = row(content);
        asksRow->layout()->addWidget(m_asks);
        switches = section({}, {enabledRow, asksRow}, shown.switchesFooter, content);
    }
    // Undoes the hiding done by an earlier removed drawing; otherwise it has no effect.
    m_enabled->show();
    m_asks->show();
    switches->show();
    // The layout was emptied above, so even the reused section must be added again to take its
    // place below the header.
    add(QStringLiteral("switches"), switches);

    // makeHealth returns null when there is no problem to show, and the part is then left out of
    // both layout and map.
    if (QWidget* health = makeHealth(shown, content))
        add(QStringLiteral("health"), health);
    if (shown.unsavedSignInLine)
        add(QStringLiteral("unsavedSignIn"), makeUnsavedSignIn(*shown.unsavedSignInLine, content));
    // Added even without tools, because makeTools then puts a placeholder row in it.
    add(QStringLiteral("tools"), makeTools(shown, content));
    if (!shown.leftOut.empty())
        add(QStringLiteral("leftOut"), makeLeftOut(shown, content));
    if (!shown.alwaysAllowed.empty())
        add(QStringLiteral("alwaysAllowed"), makeAlwaysAllowed(shown, content));

    QPushButton* removal = rowButton(tr("Remove Integration"), content);
    setTextColor(removal, standardColor(StandardColor::red, removal->palette()));
    connect(removal, &QPushButton::clicked, this, &MCPServerPage::confirmRemoval);
    QWidget* removalRow = row(content);
    removalRow->layout()->addWidget(removal);
    add(QStringLiteral("removal"), section({}, {removalRow}, {}, content));
    // Takes up the spare height, so a short page keeps its sections at the top.
    m_sections->addStretch();
}

// Draws the icon beside a column of text: the name, then up to three optional lines.
QWidget* MCPServerPage::makeHeader(const MCPServerPageState& shown, QWidget* parent)
{
    auto* card = new QFrame(parent);
    // The style sheet selects by this object name, so the rounded background stays off the labels
    // inside the card. Changing one without the other loses the background.
    card->setObjectName(QStringLiteral("headerCard"));
    card->setStyleSheet(QStringLiteral("#headerCard { border-radius: 24px; background: rgba(127, 127, 127, 40); }"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(new IntegrationIcon(IntegrationPageSections::iconSource(shown.deviceKind, shown.integrationID), 56, m_model.data(), card), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    QLabel* name = plainLabel(shown.name, TextStyle::Title3, card);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setObjectName(QStringLiteral("name"));
    lines->addWidget(name);
    // A line without a value creates no label and so leaves no gap in the column. Address and
    // document can be selected for copying, the server line cannot.
    auto addLine = [card, lines](const std::optional<QString>& text, const QString& objectName, bool isSelectable) {
        if (!text)
            return;
        QLabel* label = secondaryLabel(*text, TextStyle::Footnote, card);
        label->setObjectName(objectName);
        if (isSelectable)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(label);
    };
    addLine(shown.addressLine, QStringLiteral("address"), true);
    addLine(shown.documentLine, QStringLiteral("document"), true);
    addLine(shown.serverLine, QStringLiteral("server"), false);
    layout->addLayout(lines, 1);
    return card;
}

// Builds the problem's text row and, under it, a row with the one action that fits the problem. A
// failed sign-in adds a third row with its error.
QWidget* MCPServerPage::makeHealth(const MCPServerPageState& shown, QWidget* parent)
{
    using Health = MCPServerPageState::Health;
    if (shown.health == Health::none)
        return nullptr;
    const bool isUnreachable = shown.health == Health::unreachable;
    QWidget* labelRow = row(parent);
    labelRow->layout()->addWidget(
        symbolLabel(shown.healthSymbol, isUnreachable ? StandardColor::red : StandardColor::orange, labelRow));
    QLabel* text = plainLabel(shown.healthText, isUnreachable ? TextStyle::Subheadline : TextStyle::Body, labelRow);
    text->setObjectName(QStringLiteral("healthText"));
    if (isUnreachable)
        setTextColor(text, standardColor(StandardColor::red, text->palette()));
    // The cast relies on row() giving its widget a QHBoxLayout; the stretch factor 1 gives the
    // text the width the symbol leaves.
    static_cast<QHBoxLayout*>(labelRow->layout())->addWidget(text, 1);

    QWidget* actionRow = row(parent);
    auto* actionLayout = static_cast<QHBoxLayout*>(actionRow->layout());
    QList<QWidget*> rows{labelRow, actionRow};
    QPushButton* action = nullptr;
    switch (shown.health) {
    // While a sign-in runs the button is disabled and the spinner shows at the far end of the row,
    // pushed there by the stretch.
    case Health::needsSignIn:
        action = rowButton(tr("Sign In"), actionRow);
        action->setEnabled(shown.isSignInEnabled);
        connect(action, &QPushButton::clicked, this, &MCPServerPage::signIn);
        actionLayout->addWidget(action);
        actionLayout->addStretch();
        if (shown.showsSignInSpinner)
            actionLayout->addWidget(new SmallProgressIndicator(actionRow));
        if (shown.signInError) {
            QWidget* errorRow = row(parent);
            QLabel* error = plainLabel(*shown.signInError, TextStyle::Footnote, errorRow);
            error->setObjectName(QStringLiteral("signInError"));
            setTextColor(error, standardColor(StandardColor::red, error->palette()));
            errorRow->layout()->addWidget(error);
            rows.append(errorRow);
        }
        break;
    case Health::keyRefused:
        action = rowButton(tr("Enter New Key"), actionRow);
        connect(action, &QPushButton::clicked, this, &MCPServerPage::enterNewKey);
        actionLayout->addWidget(action);
        actionLayout->addStretch();
        break;
    case Health::unreachable:
        action = rowButton(tr("Try Again"), actionRow);
        action->setEnabled(shown.isTryAgainEnabled);
        connect(action, &QPushButton::clicked, this, &MCPServerPage::tryAgain);
        actionLayout->addWidget(action);
        actionLayout->addStretch();
        break;
    case Health::none:
        break;
    }
    // Health::none returned at the top, and each of the other cases above sets action, so it is
    // not null here.
    action->setObjectName(QStringLiteral("healthAction"));
    return section(isUnreachable ? tr("Can't Connect") : QString(), rows, {}, parent);
}

QWidget* MCPServerPage::makeUnsavedSignIn(const QString& line, QWidget* parent)
{
    QWidget* lineRow = row(parent);
    QLabel* text = plainLabel(line, TextStyle::Footnote, lineRow);
    text->setObjectName(QStringLiteral("unsavedSignInText"));
    setTextColor(text, standardColor(StandardColor::red, text->palette()));
    lineRow->layout()->addWidget(text);
    return section({}, {lineRow}, {}, parent);
}

// One flat button per tool, with its own layout of title, optional read-only mark and chevron. The
// button's own text stays empty, so the accessible name has to carry the same information.
QWidget* MCPServerPage::makeTools(const MCPServerPageState& shown, QWidget* parent)
{
    QList<QWidget*> rows;
    for (const auto& tool : shown.tools) {
        auto* button = new QPushButton(parent);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("tool"));
        button->setProperty("toolName", tool.name);
        // A read-only tool titled Search is announced as "Search, Read Only", any other by its
        // title alone.
        button->setAccessibleName(tool.isReadOnly ? tool.title + QStringLiteral(", ") + tr("Read Only") : tool.title);
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
        QLabel* title = plainLabel(tool.title, TextStyle::Body, button);
        title->setWordWrap(false);
        // Mouse events pass through the labels to the button beneath; otherwise a press on the
        // title would not count as a click on the row.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(title, 1);
        layout->addSpacing(8);
        if (tool.isReadOnly) {
            QLabel* readOnly = secondaryLabel(tr("Read Only"), TextStyle::Footnote, button);
            readOnly->setObjectName(QStringLiteral("readOnly"));
            readOnly->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(readOnly);
        }
        QLabel* chevron = symbolLabel(QStringLiteral("chevron.right"), StandardColor::secondary, button);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(chevron);
        // QPushButton computes its size hint from its own text and icon, not from a layout put
        // inside it, so the height is taken from the layout.
        button->setMinimumHeight(layout->sizeHint().height());
        // The handler captures its own copy of the name, because shown does not live as long as
        // the button.
        const QString name = tool.name;
        connect(button, &QPushButton::clicked, this, [this, name] { openTool(name); });
        rows.append(button);
    }
    if (rows.isEmpty()) {
        QWidget* empty = row(parent);
        QLabel* label = secondaryLabel(tr("No tools"), TextStyle::Body, empty);
        label->setObjectName(QStringLiteral("noTools"));
        empty->layout()->addWidget(label);
        rows.append(empty);
    }
    // Null when nothing is being refreshed; the section then gets no spinner beside its title.
    QWidget* spinner = shown.isRefreshing ? new SmallProgressIndicator(parent) : nullptr;
    if (spinner)
        spinner->setObjectName(QStringLiteral("refreshing"));
    return section(tr("Tools"), rows, {}, parent, spinner);
}

// Plain rows of name over reason, with nothing to click, as these tools have no page to open.
QWidget* MCPServerPage::makeLeftOut(const MCPServerPageState& shown, QWidget* parent)
{
    QList<QWidget*> rows;
    for (const auto& excluded : shown.leftOut) {
        auto* widget = new QWidget(parent);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
        layout->setSpacing(2);
        layout->addWidget(plainLabel(excluded.name, TextStyle::Body, widget));
        layout->addWidget(secondaryLabel(excluded.reasonLine, TextStyle::Footnote, widget));
        rows.append(widget);
    }
    return section(tr("Left Out"), rows, shown.leftOutFooter, parent);
}

// Each row offers the removal twice, as a button and in a context menu, and both end in
// removeAlwaysAllowed() with the row's tool name.
QWidget* MCPServerPage::makeAlwaysAllowed(const MCPServerPageState& shown, QWidget* parent)
{
    QList<QWidget*> rows;
    for (const auto& entry : shown.alwaysAllowed) {
        QWidget* widget = row(parent);
        widget->setProperty("toolName", entry.toolName);
        // Makes Qt emit customContextMenuRequested, which the handler below listens to.
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* layout = static_cast<QHBoxLayout*>(widget->layout());
        layout->addWidget(plainLabel(entry.title, TextStyle::Body, widget), 1);
        QPushButton* remove = rowButton(tr("Remove"), widget);
        remove->setObjectName(QStringLiteral("removeAllowed"));
        remove->setIcon(SystemSymbols::icon(QStringLiteral("minus.circle")));
        setTextColor(remove, standardColor(StandardColor::red, remove->palette()));
        layout->addWidget(remove);
        const QString toolName = entry.toolName;
        connect(remove, &QPushButton::clicked, this, [this, toolName] { removeAlwaysAllowed(toolName); });
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, toolName](const QPoint& at) {
            QMenu menu(widget);
            QAction* action = menu.addAction(SystemSymbols::icon(QStringLiteral("minus.circle")), tr("Remove"));
            // exec() blocks until the menu closes and returns null if nothing was picked, which
            // does not match the action. The signal gives a position within the row, while the
            // menu needs a global one.
            if (menu.exec(widget->mapToGlobal(at)) == action)
                removeAlwaysAllowed(toolName);
        });
        rows.append(widget);
    }
    return section(tr("Always Allowed"), rows, tr("These run in any chat without asking."), parent);
}

} // namespace vosk
