/*
 * Keeps one panel in step with the bar that LocalRuns holds for one chat. showBar() fetches that
 * bar, turns it into LocalRunBarContent and sets the icon, texts and buttons from it; it runs at
 * construction, when this chat's bar changes and when the remote run offer changes. It also stores
 * the key and the setup problem, which the button handlers use later, so a click acts on the bar
 * last shown. Dismissing clears the bar in LocalRuns and leaves the widget itself alone.
 */
#include "Screens/LocalRuns/LocalRunBar.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Screens/LocalRuns/LocalRunBarIcon.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/PartFade.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int runBarPadding = 14;
constexpr int runBarRowSpacing = 12;
constexpr int runBarTextSpacing = 3;
constexpr int runBarButtonSpacing = 10;
constexpr int runBarDetailLines = 3;
constexpr double runBarCornerRadius = 26;
constexpr std::chrono::milliseconds runBarFade{350};

QLabel* runBarTitle(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names, commands and reasons come from outside.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

LineLimitedText* runBarDetail(QWidget* parent)
{
    auto* detail = new LineLimitedText(QString(), runBarDetailLines, parent);
    detail->setFont(TextStyles::font(TextStyle::Footnote));
    setTextColor(detail, standardColor(StandardColor::secondary, detail->palette()));
    return detail;
}

// The bar's prominent buttons share their row and stand as high as the glass ones.
ProminentButton* runBarPrimary(const QString& title, QWidget* parent)
{
    auto* button = new ProminentButton(title, parent);
    button->setFont(TextStyles::font(TextStyle::Subheadline));
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setFixedHeight(GlassCapsuleButton::buttonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

GlassCapsuleButton* runBarSecondary(const QString& title, QWidget* parent)
{
    auto* button = new GlassCapsuleButton(title, parent);
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    return button;
}

} // namespace

// m_title and m_detail are created inside m_texts, and four of the buttons inside m_secondRow.
// Members are initialised in the order of their declaration, so both containers must be declared
// before their children.
LocalRunBar::LocalRunBar(LocalRuns& runs, QString chatID, Actions actions, QWidget* parent)
    : QFrame(parent)
    , m_runs(runs)
    , m_chatID(std::move(chatID))
    , m_actions(std::move(actions))
    , m_icon(new LocalRunBarIcon(this))
    , m_texts(new QWidget(this))
    , m_title(runBarTitle(m_texts))
    , m_detail(runBarDetail(m_texts))
    , m_stop(runBarSecondary(QStringLiteral("Stop"), this))
    , m_secondRow(new QWidget(this))
    , m_dismiss(runBarSecondary(QStringLiteral("Not Now"), m_secondRow))
    , m_setup(runBarPrimary(QString(), m_secondRow))
    , m_askAgent(runBarPrimary(QStringLiteral("Ask Agent to Fix"), m_secondRow))
    , m_runRemotely(runBarPrimary(QStringLiteral("Run Remotely"), m_secondRow))
{
    setObjectName(QStringLiteral("LocalRunBar"));
    setMaximumWidth(maximumWidth);
    // Stop keeps the width of its title.
    m_stop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(runBarTextSpacing);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto* top = new QHBoxLayout;
    top->setSpacing(runBarRowSpacing);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    top->addWidget(m_texts, 1);
    top->addWidget(m_stop, 0, Qt::AlignVCenter);
    auto* buttons = new QHBoxLayout(m_secondRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(runBarButtonSpacing);
    // Equal stretch shares the row among the visible buttons; a hidden one takes neither room nor
    // spacing. Two buttons in a row 310 wide can get up to (310 - 10) / 2 = 150 each.
    for (QAbstractButton* button : {m_dismiss, static_cast<QAbstractButton*>(m_setup),
                                    static_cast<QAbstractButton*>(m_askAgent), static_cast<QAbstractButton*>(m_runRemotely)})
        buttons->addWidget(button, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(runBarPadding, runBarPadding, runBarPadding, runBarPadding);
    column->setSpacing(runBarRowSpacing);
    column->addLayout(top);
    column->addWidget(m_secondRow);

    connect(m_stop, &QAbstractButton::clicked, this, &LocalRunBar::stop);
    connect(m_dismiss, &QAbstractButton::clicked, this, &LocalRunBar::dismiss);
    connect(m_setup, &QAbstractButton::clicked, this, &LocalRunBar::fixSetup);
    connect(m_askAgent, &QAbstractButton::clicked, this, &LocalRunBar::askAgent);
    connect(m_runRemotely, &QAbstractButton::clicked, this, &LocalRunBar::runRemotelyRequested);
    // The signal names the chat whose bar changed, and changes to other chats are ignored.
    connect(&m_runs, &LocalRuns::barsChanged, this, [this](const QString& changed) {
        if (changed == m_chatID)
            showBar();
    });
    showBar();
}

void LocalRunBar::setRemoteRunOffer(RemoteRunOffer offer)
{
    if (offer == m_remoteRun)
        return;
    // The offer is an input of LocalRunBarContent::of(), so the whole content is worked out again,
    // not just the one button.
    m_remoteRun = offer;
    showBar();
}

void LocalRunBar::showBar()
{
    const std::optional<RunBar> bar = m_runs.bar(m_chatID);
    setVisible(bar.has_value());
    // Without a bar the panel is only hidden: m_key, m_problem and m_content keep the values of
    // the last one.
    if (!bar)
        return;
    m_key = bar->key;
    m_problem = setupProblemOf(*bar);
    m_content = LocalRunBarContent::of(*bar, m_remoteRun);
    m_icon->setIcon(m_content.icon);
    showTexts();
    m_setup->setText(m_content.setupActionTitle);
    showButtons();
    // The panel reads as one element.
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.detail);
}

void LocalRunBar::showButtons()
{
    m_stop->setVisible(m_content.offersStop);
    // The row follows offersNotNow alone, and the other three choices sit inside it, so none of
    // them can be seen without Not Now. Content with offersNotNow, an agent message and no setup
    // title shows Not Now and Ask Agent to Fix, plus Run Remotely if that is offered and
    // available.
    showSecondRow(m_content.offersNotNow);
    m_dismiss->setVisible(m_content.offersNotNow);
    m_setup->setVisible(!m_content.setupActionTitle.isEmpty());
    m_askAgent->setVisible(!m_content.askAgentMessage.isEmpty());
    m_runRemotely->setVisible(m_content.offersRunRemotely && m_remoteRun == RemoteRunOffer::available);
}

// New words fade in on a bar in sight.
void LocalRunBar::showTexts()
{
    // Both values are taken before the labels are set; afterwards the texts would match and no
    // change could be seen. An empty title means these are the first words, which appear without a
    // fade.
    const bool changed = m_title->text() != m_content.title || m_detail->text() != m_content.detail;
    const bool wasShown = !m_title->text().isEmpty();
    m_title->setText(m_content.title);
    m_detail->setText(m_content.detail);
    if (changed && wasShown && isVisible() && !ReducedMotion::shared().isOn())
        PartFade::in(m_texts, Transition::timed(runBarFade, easeInOutCurve()));
}

// The row of choices fades in and out on a bar in sight; a hidden bar, or
// a person who asked for less motion, has it at once.
void LocalRunBar::showSecondRow(bool shown)
{
    // isVisibleTo() gives the row's own state even while the bar is hidden, where isVisible()
    // would say false. A row that is fading out counts as gone: asking to hide it again does
    // nothing, while asking to show it starts a fade in.
    const bool isShownNow = m_secondRow->isVisibleTo(this) && !PartFade::isLeaving(m_secondRow);
    if (shown == isShownNow)
        return;
    if (!isVisible() || ReducedMotion::shared().isOn()) {
        // Any effect still set on the row is removed, so it is drawn plainly from now on.
        m_secondRow->setGraphicsEffect(nullptr);
        m_secondRow->setVisible(shown);
        return;
    }
    const Transition::Animation timing = Transition::timed(runBarFade, easeInOutCurve());
    if (shown)
        PartFade::in(m_secondRow, timing);
    else
        PartFade::out(m_secondRow, timing, {});
}

// The host's stop action takes precedence; without one, LocalRuns stops the run by its key.
void LocalRunBar::stop()
{
    if (m_actions.stop)
        m_actions.stop(m_key);
    else
        m_runs.stopStarting(m_key);
}

void LocalRunBar::askAgent()
{
    // The bar goes before the prompt is sent, so a turn that starts at once
    // never finds it still standing.
    const QString message = m_content.askAgentMessage;
    // The message and the action are copied before dismiss(), so whatever dismissing sets off
    // cannot change what is sent. The bar is dismissed even when the host gave no action.
    const AskAgent send = m_actions.askAgent;
    dismiss();
    if (send)
        send(message);
}

void LocalRunBar::fixSetup()
{
    // m_problem is empty when setupProblemOf() found none in the bar. Unlike askAgent(), this
    // leaves the bar standing.
    if (m_problem && m_actions.fixSetup)
        m_actions.fixSetup(*m_problem);
}

void LocalRunBar::dismiss()
{
    // Clears whatever bar the chat has now, by chat and not by m_key.
    m_runs.setBar(m_chatID, std::nullopt);
}

void LocalRunBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps an edge drawn along the outline inside the widget: a 300 by 80
    // bar is outlined from 0.5 to 299.5 across and from 0.5 to 79.5 down. The colour scheme is
    // read from the palette at each paint, so a changed palette shows at the next one.
    GlassPanel::paint(painter,
                      ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), runBarCornerRadius),
                      colorSchemeOf(palette()));
}

} // namespace vosk
