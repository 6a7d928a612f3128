/*
 * Shows one open question as a card and passes the person's answer to the question store.
 * IntegrationQuestionBarState::of turns the question into texts and a kind of primary action,
 * show() puts them on the widgets, and a click on the primary button branches on that kind.
 * Changes come back through the store's queuesChanged signal: follow() takes the newer copy of the
 * same question and shows it again. The card never edits its own copy, so after a page is opened
 * its new texts depend on that signal.
 */
#include "Screens/Integrations/IntegrationQuestionBar.h"

#include "Screens/Integrations/IntegrationIcon.h"
#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Style/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int barPadding = 14;
constexpr int barRowSpacing = 12;
constexpr int barTextSpacing = 3;
constexpr int barButtonSpacing = 10;
constexpr int barIconSize = 36;
constexpr int questionBarMaximumWidth = 680;
constexpr double barCornerRadius = 26;

// Plain text format keeps markup in a server's name or message visible as characters instead of
// rendering it. Subheadline is made heavier so that the headline stands out from the footnote
// below it.
QLabel* barLabel(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = TextStyles::font(style);
    if (style == TextStyle::Subheadline)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

} // namespace

IntegrationQuestionBar::IntegrationQuestionBar(IntegrationQuestionStore::Question question,
                                               std::function<void()> onAnswer, IntegrationQuestionStore& store,
                                               SystemLinkOpener opener, QWidget* parent)
    : QFrame(parent)
    , m_question(std::move(question))
    , m_onAnswer(std::move(onAnswer))
    , m_store(&store)
    , m_opener(std::move(opener))
    , m_headline(barLabel(TextStyle::Subheadline, this))
    , m_detail(barLabel(TextStyle::Footnote, this))
    , m_secondary(new GlassCapsuleButton(QString(), this))
    , m_primary(new ProminentButton(QString(), this))
{
    setObjectName(QStringLiteral("IntegrationQuestionBar"));
    setMaximumWidth(questionBarMaximumWidth);
    setTextColor(m_detail, standardColor(StandardColor::secondary, palette()));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(barTextSpacing);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    auto* top = new QHBoxLayout;
    top->setSpacing(barRowSpacing);
    top->addWidget(new IntegrationIcon(m_question.integrationID, barIconSize, nullptr, this), 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(barButtonSpacing);
    // Equal stretch factors share the row evenly between the two buttons, also when show() changes
    // their labels.
    buttons->addWidget(m_secondary, 1);
    buttons->addWidget(m_primary, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    column->setSpacing(barRowSpacing);
    column->addLayout(top);
    column->addLayout(buttons);

    // Reads m_question at the click, not here, so the same button declines before the page is
    // opened and cancels afterwards.
    connect(m_secondary, &QAbstractButton::clicked, this,
            [this] { finish(IntegrationQuestionBarState::secondaryAction(m_question)); });
    connect(m_primary, &QAbstractButton::clicked, this, &IntegrationQuestionBar::primaryAction);
    connect(&store, &IntegrationQuestionStore::queuesChanged, this, &IntegrationQuestionBar::follow);
    // The labels and buttons were built empty. This first call fills them and sets m_state, which
    // primaryAction() branches on.
    show(IntegrationQuestionBarState::of(m_question));
}

void IntegrationQuestionBar::primaryAction()
{
    using Primary = IntegrationQuestionBarState::Primary;
    switch (m_state.primary) {
    case Primary::answer:
        if (m_onAnswer)
            m_onAnswer();
        return;
    case Primary::done:
        finish(IntegrationQuestionStore::Response::Action::accept);
        return;
    case Primary::open:
        break;
    }
    // A copy, not a reference: markPageOpened() can lead through queuesChanged to follow(), which
    // overwrites m_question while the address is still needed. std::get finds a Url here because
    // of() yields Primary::open for page questions alone.
    const QUrl url = std::get<duzudevi::MCPElicitation::Url>(m_question.elicitation.value).url;
    // A server's address reaches the desktop only with a web or mail scheme;
    // the bar then stays as it is.
    if (!IntegrationQuestionBarState::isOpenable(url) || !m_store)
        return;
    m_store->markPageOpened(m_question.chatID);
    m_opener.open(url);
}

// Ends the question without content; a form's answers go through IntegrationQuestionForm instead.
// m_store turns null when the store is destroyed, and the click then does nothing.
void IntegrationQuestionBar::finish(IntegrationQuestionStore::Response::Action action)
{
    if (m_store)
        m_store->finish(m_question.id, m_question.chatID, {action, std::nullopt},
                        IntegrationQuestionStore::EndReason::answered);
}

void IntegrationQuestionBar::follow(const QString& chatID)
{
    if (chatID != m_question.chatID || !m_store)
        return;
    const std::optional<IntegrationQuestionStore::Question> current = m_store->question(chatID);
    // Stops when the chat has no question now, when another one has taken its place, or when
    // nothing changed. With the same id and isPageOpened gone from false to true the copy differs,
    // so the card is redrawn; a new id never gets onto this card.
    if (!current || current->id != m_question.id || *current == m_question)
        return;
    m_question = *current;
    show(IntegrationQuestionBarState::of(m_question));
}

void IntegrationQuestionBar::show(IntegrationQuestionBarState state)
{
    // Kept together with the labels, so that the primary button's text and its effect come from
    // the same state.
    m_state = std::move(state);
    m_headline->setText(m_state.headline);
    m_detail->setText(m_state.detail);
    m_secondary->setText(m_state.secondaryLabel);
    m_primary->setText(m_state.primaryLabel);
    // The card reads as one element.
    setAccessibleName(m_state.headline);
    setAccessibleDescription(m_state.detail);
}

void IntegrationQuestionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps an outline along the path inside the widget: at a width of 680
    // the path runs from 0.5 to 679.5, so a line one pixel wide covers whole pixels.
    GlassPanel::paint(painter, ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), barCornerRadius),
                      colorSchemeOf(palette()));
}

} // namespace vosk
