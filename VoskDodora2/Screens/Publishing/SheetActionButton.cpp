/*
 * Paints a capsule button by hand for three kinds that share shape, focus ring and sizing and
 * differ in fill and title colour. The constructor fixes the title, font and click action; after
 * that every paint works its colours out afresh from the palette, the enabled state and, for the
 * prominent kind, the shared flavour. No colour is stored, so following a change takes no more
 * than a repaint.
 */
#include "Screens/Publishing/SheetActionButton.h"

#include "Screens/Publishing/SheetWideButton.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

SheetActionButton::SheetActionButton(const QString& title, Kind kind, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setText(PlainText::withoutMnemonics(title));
    setFont(TextStyles::font(TextStyle::Headline));
    makeSheetWideButton(*this);
    // Calling an empty std::function throws, so a button without an action stays unconnected and
    // its click does nothing here.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    // Only the prominent kind takes colours from the flavour; the other two need no repaint when
    // it changes.
    if (m_kind == Kind::prominent)
        connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
}

ProminentButtonLook::Look SheetActionButton::prominentLook() const
{
    return ProminentButtonLook::look(ProminentButtonLook::inputsFor(NoltTint::shared().flavor(), palette(), isEnabled()));
}

QColor SheetActionButton::labelColor() const
{
    switch (m_kind) {
    case Kind::prominent:
        return prominentLook().label;
    case Kind::plain:
        return palette().color(QPalette::WindowText);
    case Kind::destructive:
        return standardColor(StandardColor::red, palette());
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return palette().color(QPalette::WindowText);
}

QSize SheetActionButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The width adds 4 * 7 = 28, which is the 14 a side that paintEvent keeps clear of the title;
    // the height adds 2 * (6 + 7) = 26.
    return {metrics.horizontalAdvance(text()) + 4 * capsuleInset,
            metrics.height() + 2 * (verticalPadding + capsuleInset)};
}

QSize SheetActionButton::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SheetActionButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SheetActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget, where it isn't cut off.
    const QPainterPath shape = GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_kind == Kind::prominent)
        painter.fillPath(shape, ProminentButtonLook::fill(prominentLook(), isEnabled(), isDown()));
    else
        GlassPanel::paint(painter, shape, colorSchemeOf(palette()), isDown());
    if (hasFocus()) {
        // The stroke is 2 wide and runs 1 inside the rectangle, so its outer side just reaches the
        // widget's edge.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(GlassPanel::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
    painter.setPen(labelColor());
    painter.drawText(rect().adjusted(2 * capsuleInset, 0, -2 * capsuleInset, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
}

} // namespace vosk
