#include "Screens/Repositories/UncommittedChangesBar.h"

#include "Screens/Repositories/DiffTexts.h"
#include "Screens/Repositories/UncommittedChangesBarTexts.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/Transition.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/NumericTextLabel.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

namespace {

// A part of the bar's row: drawn by the bar's children, pressed through to the bar.
template<typename Label>
Label* rowLabel(const QFont& font, QWidget* bar)
{
    auto* label = new Label(bar);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a child would draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    hideFromAccessibility(label);
    return label;
}

} // namespace

UncommittedChangesBar::UncommittedChangesBar(const Values& values, std::function<void()> onCommit, QWidget* parent)
    : QAbstractButton(parent)
    // Digits of equal width, so that a rolling count does not shake the row.
    , m_insertions(rowLabel<NumericTextLabel>(TextStyles::monospacedFont(TextStyle::Subheadline), this))
    , m_deletions(rowLabel<NumericTextLabel>(TextStyles::monospacedFont(TextStyle::Subheadline), this))
    , m_caption(rowLabel<QLabel>(TextStyles::font(TextStyle::Subheadline), this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(minimumBarHeight);
    setMaximumWidth(maximumBarWidth);
    connect(this, &QAbstractButton::clicked, this, [onCommit = std::move(onCommit)] { onCommit(); });
    applyColors();
    // Not shown yet, so the first counts stand at once.
    setValues(values);
}

void UncommittedChangesBar::setValues(const Values& values)
{
    m_values = values;
    showCount(m_insertions, values.summary.insertions, DiffTexts::insertionsText(values.summary.insertions));
    showCount(m_deletions, values.summary.deletions, DiffTexts::deletionsText(values.summary.deletions));
    setEnabled(!values.isLocked);
    setAccessibleName(UncommittedChangesBarTexts::accessibilityLabel(values.summary, values.repositoryName));
    setAccessibleDescription(UncommittedChangesBarTexts::accessibilityHint(values.isLocked));
    placeContents();
    updateGeometry();
    update();
}

void UncommittedChangesBar::showCount(NumericTextLabel* label, qint64 count, const QString& text)
{
    // A count nobody sees has nothing to roll from.
    if (ReducedMotion::shared().isOn() || !isVisible())
        label->showCount(count, text);
    else
        label->setCount(count, text, Transition::spring(countResponse, countDampingFraction));
}

double UncommittedChangesBar::chevronOpacity() const
{
    return m_values.isLocked ? lockedChevronOpacity : 1;
}

int UncommittedChangesBar::chevronSide() const
{
    QFont font = TextStyles::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    return QFontMetrics(font).height();
}

QString UncommittedChangesBar::caption() const
{
    return UncommittedChangesBarTexts::caption(m_values.summary, m_values.repositoryName);
}

int UncommittedChangesBar::captionWidth() const
{
    return QFontMetrics(m_caption->font()).horizontalAdvance(caption());
}

QRect UncommittedChangesBar::chevronRect() const
{
    const int side = chevronSide();
    return {width() - sideInset - side, (height() - side) / 2, side, side};
}

// Everything of the row but the words: the insets, the counts, the gaps and the chevron.
int UncommittedChangesBar::widthBesideCaption() const
{
    return 2 * sideInset + m_insertions->sizeHint().width() + itemSpacing + m_deletions->sizeHint().width() + itemSpacing
        + chevronGap + chevronSide();
}

QSize UncommittedChangesBar::sizeHint() const
{
    const int contentHeight = std::max({m_insertions->sizeHint().height(), m_caption->sizeHint().height(), chevronSide()});
    return {std::min(widthBesideCaption() + captionWidth(), maximumBarWidth), std::max(contentHeight, minimumBarHeight)};
}

// The counts and the chevron always fit; a long name is cut short.
QSize UncommittedChangesBar::minimumSizeHint() const
{
    return {widthBesideCaption(), sizeHint().height()};
}

bool UncommittedChangesBar::hitButton(const QPoint& position) const
{
    return GlassPanel::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void UncommittedChangesBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), colorSchemeOf(palette()),
                      isDown());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(GlassPanel::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
    painter.setOpacity(chevronOpacity());
    // Drawn in its normal mode: only the opacity tells the lock.
    SystemSymbols::icon(QStringLiteral("chevron.right"), standardColor(StandardColor::secondary, palette()))
        .paint(&painter, chevronRect(), Qt::AlignCenter, QIcon::Normal);
}

void UncommittedChangesBar::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeContents();
}

void UncommittedChangesBar::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// The counts and the words keep their colours while the bar is disabled:
// only the chevron tells the lock.
void UncommittedChangesBar::applyColors()
{
    setTextColor(m_insertions, standardColor(StandardColor::green, palette()));
    setTextColor(m_deletions, standardColor(StandardColor::red, palette()));
    setTextColor(m_caption, standardColor(StandardColor::secondary, palette()));
}

// Left to right from the leading inset, centred on the bar's middle: the
// counts at their own width, then the words in what is left before the gap
// and the chevron at the trailing inset.
void UncommittedChangesBar::placeContents()
{
    const auto place = [this](QWidget* label, int left, int width) {
        const int labelHeight = label->sizeHint().height();
        label->setGeometry(left, (height() - labelHeight) / 2, width, labelHeight);
        return left + width + itemSpacing;
    };
    int left = place(m_insertions, sideInset, m_insertions->sizeHint().width());
    left = place(m_deletions, left, m_deletions->sizeHint().width());
    const int room = std::max(0, chevronRect().left() - chevronGap - left);
    m_caption->setText(QFontMetrics(m_caption->font()).elidedText(caption(), Qt::ElideRight, room));
    place(m_caption, left, std::min(room, captionWidth()));
}

} // namespace vosk
