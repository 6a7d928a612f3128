/*
 * Draws a symbol and a title as one flat, clickable label. Size hint, symbol place and title place
 * all come from the same font metrics and constants, so a change to one of them has to keep the
 * others in step. The colour is read at paint time, and a change of tint therefore needs only a
 * repaint.
 */
#include "Screens/ChatFileLinks/OpenInFilesButton.h"

#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace vosk {
namespace {

const char* const symbol = "arrow.up.forward.square";
// A pressed label dims as a plain button's does.
constexpr double pressedOpacity = 0.5;

} // namespace

QFont OpenInFilesButton::labelFont()
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    return font;
}

OpenInFilesButton::OpenInFilesButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action))
{
    setText(tr("Open in Files"));
    setAccessibleName(tr("Open in Files"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, [this] { update(); });
}

void OpenInFilesButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

// The symbol is as tall as a line of the label's font, so it grows and shrinks with the text.
int OpenInFilesButton::symbolSide() const
{
    return QFontMetrics(labelFont()).height();
}

int OpenInFilesButton::titleWidth() const
{
    return QFontMetrics(labelFont()).horizontalAdvance(text());
}

// With a symbol side of 18 and a title 90 wide, the width is 6 + 18 + 6 + 90 + 6 = 126 and the
// height max(44, 18) = 44.
QSize OpenInFilesButton::sizeHint() const
{
    // The title is never cut: the hint always holds all of it.
    return {padding + symbolSide() + spacing + titleWidth() + padding, std::max(minimumHeight, symbolSide())};
}

QSize OpenInFilesButton::minimumSizeHint() const
{
    return sizeHint();
}

QRect OpenInFilesButton::symbolRect(QSize size) const
{
    // Centred vertically: a side of 18 in a height of 44 starts at (44 - 18) / 2 = 13.
    const int side = symbolSide();
    return {padding, (size.height() - side) / 2, side, side};
}

QRect OpenInFilesButton::titleRect(QSize size) const
{
    const int left = padding + symbolSide() + spacing;
    // In the 126 wide button above, left is 30 and the width 126 - 30 - 6 = 90, just the title's.
    // A button narrower than its padding and symbol gives 0 rather than a negative width.
    return {left, 0, std::max(0, size.width() - left - padding), size.height()};
}

QColor OpenInFilesButton::labelColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::ButtonText);
    return NoltTint::shared().tintColor(palette());
}

void OpenInFilesButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity covers everything painted after it, so symbol and title dim together.
    if (isDown())
        painter.setOpacity(pressedOpacity);
    const QColor color = labelColor();
    SystemSymbols::icon(QString::fromLatin1(symbol), color).paint(&painter, symbolRect(size()));
    painter.setPen(color);
    painter.setFont(labelFont());
    painter.drawText(titleRect(size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void OpenInFilesButton::changeEvent(QEvent* event)
{
    // The size hint depends on font metrics, so the layout has to be told to ask for it again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

} // namespace vosk
