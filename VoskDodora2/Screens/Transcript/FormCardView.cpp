/*
 * Shows a question card as a title, an optional description and a body in one of four forms:
 * choice rows, a text field, the given response or a skipped line. The body is not altered from
 * one form to another but deleted and built anew, which also resets the pointers into it. Input
 * from the person updates m_pendingResponse and is then announced by pendingResponseChanged, while
 * setPendingResponse brings a value in without a signal. applyColors has to follow every rebuild,
 * because it supplies the text colours and the symbols' pixmaps.
 */
#include "Screens/Transcript/FormCardView.h"

#include "Views/Animation/EaseInOut.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/FormCardAnswers.h"

#include <QAbstractTextDocumentLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

constexpr int innerPaddingX = 12;
constexpr int innerPaddingY = 10;
constexpr double innerCornerRadius = 16;
constexpr int choiceSpacing = 8;
constexpr int symbolSpacing = 8;
constexpr double darkResponseTint = 0.16;
constexpr double lightResponseTint = 0.1;

const QString placeholder = QStringLiteral("Type your answer");
const QString skippedText = QStringLiteral("Skipped");

QLabel* wrappingLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this QLabel guesses the format, and a title or answer that contains tags could be
    // drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(TextStyles::font(style, parent->font()));
    label->setText(text);
    return label;
}

// A rounded panel of glass behind a part of the card, tinted when asked.
class GlassFrame final : public QWidget {
public:
    GlassFrame(bool isTinted, QWidget* parent)
        : QWidget(parent)
        , m_isTinted(isTinted)
    {
        // The tint is read again at each paint, so a repaint is enough to follow a new flavor.
        connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), innerCornerRadius);
        GlassPanel::paint(painter, shape, colorSchemeOf(palette()));
        if (m_isTinted) {
            QColor tint = NoltTint::shared().tintColor(palette());
            tint.setAlphaF(colorSchemeOf(palette()) == ColorScheme::dark ? darkResponseTint : lightResponseTint);
            // Painted over the glass in the same shape, at a low alpha that lets the panel show
            // through.
            painter.fillPath(shape, tint);
        }
    }

private:
    bool m_isTinted;
};

} // namespace

FormCardView::FormCardView(duzudevi::Card card, bool isCompleted, std::optional<QString> response,
                           QString pendingResponse, QWidget* parent)
    : QWidget(parent)
    , m_card(std::move(card))
    , m_isCompleted(isCompleted)
    , m_response(std::move(response))
    , m_pendingResponse(std::move(pendingResponse))
    , m_layout(new QVBoxLayout(this))
    , m_title(wrappingLabel(QString(), TextStyle::Headline, this))
    , m_opacity(isCompleted ? completedOpacity : 1)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The texts wrap, so the height depends on the width; heightForWidth answers from the layout.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(m_title);
    applyTexts();
    buildBody();
    // Runs after the texts and body exist, since it colours the labels it finds.
    applyColors();
    // A card that is already completed starts out dimmed, without a fade.
    setOpacity(m_opacity);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, &FormCardView::applyColors);
}

void FormCardView::setEntry(duzudevi::Card card, bool isCompleted, std::optional<QString> response)
{
    // Besides saving work, this keeps the present body: a rebuild would delete the answer field
    // together with its cursor and focus.
    if (card == m_card && isCompleted == m_isCompleted && response == m_response)
        return;
    // Compared before m_isCompleted is overwritten below.
    const bool completionChanged = isCompleted != m_isCompleted;
    m_card = std::move(card);
    m_isCompleted = isCompleted;
    m_response = std::move(response);
    applyTexts();
    buildBody();
    applyColors();
    if (!completionChanged)
        return;
    // Stopped first, or two animations would drive the opacity at once.
    if (m_fade)
        m_fade->stop();
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(fadeMilliseconds);
    fade->setEasingCurve(easeInOutCurve());
    // Starting from the present opacity keeps a change of direction in mid-fade from jumping.
    fade->setStartValue(m_opacity);
    fade->setEndValue(m_isCompleted ? completedOpacity : 1.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOpacity(value.toDouble()); });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormCardView::setPendingResponse(const QString& pendingResponse)
{
    if (pendingResponse == m_pendingResponse)
        return;
    m_pendingResponse = pendingResponse;
    applySelection();
    // When the value came from the field itself the texts are equal and the field is left alone;
    // setPlainText would move the cursor and clear the undo history.
    if (m_answerField && m_answerField->toPlainText() != pendingResponse) {
        // Blocked so that a value from outside is not announced again as an edit. The textChanged
        // handler does not run either, hence the direct call to fitAnswerField.
        const QSignalBlocker quiet(m_answerField);
        m_answerField->setPlainText(pendingResponse);
        fitAnswerField();
    }
}

void FormCardView::applyTexts()
{
    m_title->setText(m_card.title);
    if (FormCardAnswers::showsDescription(m_card)) {
        if (!m_description) {
            m_description = wrappingLabel(QString(), TextStyle::Subheadline, this);
            // Position 1 is right below the title, also when a body already sits in the layout.
            m_layout->insertWidget(1, m_description);
        }
        m_description->setText(*m_card.description);
    } else if (m_description) {
        // Deleting the label takes it out of the layout too, so no gap is left where it stood.
        delete m_description;
        m_description = nullptr;
    }
}

void FormCardView::buildBody()
{
    // The rows, field and labels inside the body are its children and go with it, so the pointers
    // to them are cleared before anything can use them.
    delete m_body;
    m_rows.clear();
    m_answerField = nullptr;
    m_responseLabel = nullptr;
    m_skippedLabel = nullptr;
    m_symbols.clear();
    // A completed card whose response is only spaces gets the skipped line; an open card with an
    // empty option list gets the text field.
    if (m_isCompleted)
        m_body = FormCardAnswers::showsResponse(m_response) ? answeredBody() : skippedBody();
    else
        m_body = FormCardAnswers::hasChoices(m_card) ? choicesBody() : answerFieldBody();
    m_layout->addWidget(m_body);
}

QWidget* FormCardView::choicesBody()
{
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(choiceSpacing);
    // Dereferenced without a check: buildBody calls this only after hasChoices has confirmed a
    // non-empty list.
    const QStringList& options = *m_card.type.options;
    const auto style = FormCardAnswers::choiceStyle(m_card);
    for (int index = 0; index < options.size(); ++index) {
        const QString option = options[index];
        auto* row = new CardChoiceRow(option, FormCardAnswers::isSelected(m_card, m_pendingResponse, index), style, body);
        // The option is captured by value, so the handler does not depend on m_card's list staying
        // as it is.
        connect(row, &QAbstractButton::clicked, this, [this, index, option] { choose(index, option); });
        rows->addWidget(row);
        // Appended in option order, so a row's place in m_rows is its option's position, as
        // applySelection assumes.
        m_rows.append(row);
    }
    return body;
}

QWidget* FormCardView::answerFieldBody()
{
    auto* frame = new GlassFrame(false, this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(innerPaddingX, innerPaddingY, innerPaddingX, innerPaddingY);
    m_answerField = new QPlainTextEdit(frame);
    m_answerField->setFrameShape(QFrame::NoFrame);
    m_answerField->setPlaceholderText(placeholder);
    m_answerField->setFont(TextStyles::font(TextStyle::Body, font()));
    m_answerField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_answerField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answerField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The frame's layout already supplies the padding; a document margin would be added to it.
    m_answerField->document()->setDocumentMargin(0);
    // Neither the viewport nor the field fills its background, so the glass behind them shows.
    m_answerField->viewport()->setAutoFillBackground(false);
    m_answerField->setAutoFillBackground(false);
    // Filled before the connection below, so the initial text is not reported as an edit.
    m_answerField->setPlainText(m_pendingResponse);
    layout->addWidget(m_answerField);
    connect(m_answerField, &QPlainTextEdit::textChanged, this, [this] {
        fitAnswerField();
        // Stored before the signal, so a listener that hands the same text back through
        // setPendingResponse meets its early return.
        m_pendingResponse = m_answerField->toPlainText();
        emit pendingResponseChanged(m_pendingResponse);
    });
    // Wrapped lines count once the field has its width.
    connect(m_answerField->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FormCardView::fitAnswerField);
    fitAnswerField();
    return frame;
}

// Two lines at least and five at most; a longer answer scrolls.
void FormCardView::fitAnswerField()
{
    if (!m_answerField)
        return;
    // A plain text edit's document layout gives its height in lines, not pixels. Seven lines are
    // held to five, so with a line spacing of 18 and no margin or frame the field is 90 high.
    const double lines = m_answerField->document()->documentLayout()->documentSize().height();
    const int shown = std::clamp(static_cast<int>(std::ceil(lines)), minimumAnswerLines, maximumAnswerLines);
    const int height = shown * m_answerField->fontMetrics().lineSpacing()
        + 2 * static_cast<int>(std::ceil(m_answerField->document()->documentMargin())) + 2 * m_answerField->frameWidth();
    // This also runs when the document's layout changes size, so the height is set only when it
    // differs, to avoid needless new layout passes.
    if (m_answerField->height() != height || m_answerField->minimumHeight() != height)
        m_answerField->setFixedHeight(height);
}

QWidget* FormCardView::answeredBody()
{
    auto* frame = new GlassFrame(true, this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(innerPaddingX, innerPaddingY, innerPaddingX, innerPaddingY);
    row->setSpacing(symbolSpacing);
    row->setAlignment(Qt::AlignTop);
    auto* symbol = new QLabel(frame);
    symbol->setContentsMargins(0, 2, 0, 0);
    symbol->setFont(TextStyles::font(TextStyle::Caption, font()));
    // Only the symbol's name and colour role are noted here; applyColors draws the pixmap, in the
    // accent colour because of the true.
    m_symbols.push_back({symbol, QStringLiteral("checkmark.circle.fill"), true});
    row->addWidget(symbol, 0, Qt::AlignTop);
    // The response is known to be present, because buildBody chooses this body only when
    // showsResponse holds.
    m_responseLabel = wrappingLabel(*m_response, TextStyle::Subheadline, frame);
    row->addWidget(m_responseLabel, 1, Qt::AlignTop);
    return frame;
}

QWidget* FormCardView::skippedBody()
{
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(symbolSpacing / 2);
    QFont italic = TextStyles::font(TextStyle::Subheadline, font());
    italic.setItalic(true);
    auto* symbol = new QLabel(body);
    // The symbol's label takes the text's font because applyColors sizes the pixmap from that
    // font's height.
    symbol->setFont(italic);
    m_symbols.push_back({symbol, QStringLiteral("forward.end"), false});
    row->addWidget(symbol);
    m_skippedLabel = new QLabel(skippedText, body);
    m_skippedLabel->setFont(italic);
    row->addWidget(m_skippedLabel);
    row->addStretch();
    return body;
}

void FormCardView::applyColors()
{
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    const QColor accent = NoltTint::shared().tintColor(palette());
    setTextColor(m_title, m_isCompleted ? secondary : primary);
    if (m_description)
        setTextColor(m_description, secondary);
    if (m_responseLabel)
        setTextColor(m_responseLabel, secondary);
    if (m_skippedLabel)
        setTextColor(m_skippedLabel, secondary);
    for (const auto& symbol : m_symbols) {
        if (!symbol.label)
            continue;
        const int side = QFontMetrics(symbol.label->font()).height();
        // The colour is part of the icon, so a new palette or tint needs new pixmaps and not just
        // a repaint.
        const QIcon icon = SystemSymbols::icon(symbol.name, symbol.isAccent ? accent : secondary);
        symbol.label->setPixmap(icon.pixmap(QSize(side, side), devicePixelRatioF()));
    }
    update();
}

// With a body other than choice rows the list is empty and nothing happens.
void FormCardView::applySelection()
{
    for (int index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setSelected(FormCardAnswers::isSelected(m_card, m_pendingResponse, index));
}

void FormCardView::choose(int index, const QString& option)
{
    const QString chosen = FormCardAnswers::selectChoice(m_card, m_pendingResponse, index, option);
    m_pendingResponse = chosen;
    // Refreshes all rows, since a single choice also has to clear the one chosen before.
    applySelection();
    emit pendingResponseChanged(chosen);
}

void FormCardView::setOpacity(double opacity)
{
    m_opacity = opacity;
    // An effect renders the card offscreen on every paint: only while it shows.
    if (opacity >= 1) {
        if (m_opacityEffect) {
            // QWidget deletes the effect it held, so the pointer must be cleared with it; the next
            // value below 1 then creates a new one.
            setGraphicsEffect(nullptr);
            m_opacityEffect = nullptr;
        }
        return;
    }
    if (!m_opacityEffect) {
        m_opacityEffect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacityEffect);
    }
    m_opacityEffect->setOpacity(opacity);
}

// Asks the layout, so the margins, spacing and wrapped labels are counted in.
int FormCardView::heightForWidth(int width) const
{
    return m_layout->heightForWidth(width);
}

void FormCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    GlassPanel::paint(painter, shape, colorSchemeOf(palette()));
}

void FormCardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // New colours need no rebuild, so the field and any text being typed stay in place.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    // The text styles follow the person's text size: built again over it.
    if (event->type() == QEvent::FontChange) {
        m_title->setFont(TextStyles::font(TextStyle::Headline, font()));
        // applyTexts gives the description its font only when it creates the label, so the old one
        // is removed first. The body is rebuilt for the same reason; a typed answer survives
        // because m_pendingResponse fills the new field.
        delete m_description;
        m_description = nullptr;
        applyTexts();
        buildBody();
        applyColors();
    }
}

} // namespace vosk
