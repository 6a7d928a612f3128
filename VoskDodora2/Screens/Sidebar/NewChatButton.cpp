/*
 * Draws a capsule button whose height is fixed by the caller and whose width grows with its text.
 * Font, inset and colours are worked out anew from the size, the palette and the tint at each
 * call, so sizeHint() and paintEvent() measure the same label. A flavour change therefore needs
 * just a repaint, while a font change needs a new fixed size.
 */
#include "Screens/Sidebar/NewChatButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltFlavor.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

namespace {

constexpr int newChatSymbolSpacing = 6;

} // namespace

NewChatButton::NewChatButton(QSize size, NoltTint& tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_tint(tint)
{
    setText(QStringLiteral("New"));
    setAccessibleName(QStringLiteral("New Chat"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The text has to be set by now, since sizeHint() measures it.
    setFixedSize(sizeHint());
    connect(&m_tint, &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
}

QFont NewChatButton::labelFont() const
{
    if (!isCompact())
        return TextStyles::font(TextStyle::Headline, font());
    QFont compact = TextStyles::font(TextStyle::Subheadline, font());
    compact.setWeight(QFont::DemiBold);
    return compact;
}

QColor NewChatButton::fillColor() const
{
    const ColorScheme scheme = colorSchemeOf(palette());
    // A flavour without an accent gets a fill that stands out from the scheme: white on dark,
    // black on light.
    if (const std::optional<QColor> accent = NoltFlavors::accentColor(scheme, m_tint.flavor()))
        return *accent;
    return scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor NewChatButton::labelColor() const
{
    return NoltFlavors::accentForeground(colorSchemeOf(palette()), m_tint.flavor());
}

QSize NewChatButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // The symbol is a square as high as the text line. With a line of 20 and a text 30 wide the
    // label is 20 + 6 + 30 = 56; a compact button adds 2 * 14 and asks for 84, or for the given
    // width if that is more.
    const int label = metrics.height() + newChatSymbolSpacing + metrics.horizontalAdvance(text());
    return {std::max(m_size.width(), label + 2 * horizontalInset()), m_size.height()};
}

void NewChatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    QColor fill = fillColor();
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(capsule, fill);

    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const int symbolSide = metrics.height();
    const int labelWidth = symbolSide + newChatSymbolSpacing + metrics.horizontalAdvance(text());
    const int left = (width() - labelWidth) / 2;
    const QRect symbol(left, (height() - symbolSide) / 2, symbolSide, symbolSide);
    SystemSymbols::icon(QStringLiteral("square.and.pencil"), labelColor()).paint(&painter, symbol);
    painter.setFont(font);
    painter.setPen(labelColor());
    // QRect::right() is left + width - 1, hence the + 1. The rectangle may run past the button's
    // edge, as left-aligned text needs just its left side and height.
    painter.drawText(
        QRect(symbol.right() + 1 + newChatSymbolSpacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void NewChatButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The fixed size would otherwise keep the width of the old font's label.
    if (event->type() == QEvent::FontChange)
        setFixedSize(sizeHint());
}

} // namespace vosk
