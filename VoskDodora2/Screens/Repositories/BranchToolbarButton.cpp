/*
 * Builds a toolbar button from child widgets instead of QToolButton's own text and icon. A stack
 * of two pages holds the branch symbol on page 0 and the spinner on page 1, and the page showing
 * is the only record of being busy. The width is worked out in sizeHint from the full text, so a
 * change of text or of the width limit has to announce new geometry. The symbol is a fixed
 * picture, drawn again when the palette or the enabled state changes.
 */
#include "Screens/Repositories/BranchToolbarButton.h"

#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

const QString branchSymbol = QStringLiteral("arrow.triangle.branch");

} // namespace

// The parts are made without a parent; adding them to the stack and the layouts gives them one,
// which then deletes them.
BranchToolbarButton::BranchToolbarButton(const QString& text, QWidget* parent)
    : QToolButton(parent)
    , m_iconSlot(new QStackedWidget)
    , m_symbol(new QLabel)
    , m_spinner(new SmallProgressIndicator)
    , m_text(new MiddleElidedLabel(text))
{
    setAutoRaise(true);
    // The keyboard can reach the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_symbol->setAlignment(Qt::AlignCenter);
    m_iconSlot->setFixedSize(iconSide, iconSide);
    m_iconSlot->addWidget(m_symbol);
    // The stack stretches its page over the whole square, so this box takes the stretching and
    // keeps the spinner centred at its own size.
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_iconSlot->addWidget(spinnerBox);
    m_text->setFont(TextStyles::monospacedFont(TextStyle::Subheadline));

    // The parts only draw: taps anywhere go to the button.
    for (QWidget* part : {static_cast<QWidget*>(m_iconSlot), static_cast<QWidget*>(m_text)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalInset, 0, horizontalInset, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_iconSlot, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
    // Comes after the label's font is set, because the symbol is sized by that font's height.
    drawSymbol();
}

void BranchToolbarButton::setLabelText(const QString& text)
{
    if (text == m_text->fullText())
        return;
    m_text->setFullText(text);
    // With a fixed size policy the button keeps its old width until the layout is told to ask
    // sizeHint again.
    updateGeometry();
}

void BranchToolbarButton::setMaximumTextWidth(int width)
{
    m_maximumTextWidth = width;
    updateGeometry();
}

void BranchToolbarButton::setBusy(bool isBusy)
{
    m_iconSlot->setCurrentIndex(isBusy ? 1 : 0);
}

bool BranchToolbarButton::isBusy() const
{
    return m_iconSlot->currentIndex() == 1;
}

QSize BranchToolbarButton::sizeHint() const
{
    // Rounded up: a text that measures 36.4 does not fit in 36 and would be cut.
    const int fullWidth = int(std::ceil(QFontMetricsF(m_text->font()).horizontalAdvance(m_text->fullText())));
    // A text measuring 36.4 counts as 37, making the button 6 + 20 + 6 + 37 + 6 = 75 wide. Under a
    // limit of 160 a longer text stops at 198, and the label cuts it.
    const int textWidth = std::min(fullWidth, m_maximumTextWidth);
    const int textHeight = m_text->fontMetrics().height();
    return {horizontalInset + iconSide + spacing + textWidth + horizontalInset,
            std::max({minimumHeight, iconSide, textHeight})};
}

QSize BranchToolbarButton::minimumSizeHint() const
{
    // The minimum equals the full hint, so a crowded layout is not offered a narrower button.
    return sizeHint();
}

void BranchToolbarButton::changeEvent(QEvent* event)
{
    // The base class handles the event first; the redraw then follows for the two changes that
    // affect the picture.
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        drawSymbol();
}

void BranchToolbarButton::drawSymbol()
{
    // In the size of the text beside it, in the text's colour.
    const int side = std::min(iconSide, m_text->fontMetrics().height());
    const QIcon icon = SystemSymbols::icon(branchSymbol);
    // The device pixel ratio keeps the symbol sharp on scaled screens, and the mode picks the
    // dimmed look for a disabled button.
    m_symbol->setPixmap(icon.pixmap(QSize(side, side), devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
}

} // namespace vosk
