/*
 * Paints a capsule-shaped push button from a stored look and keeps that look in step with its
 * surroundings. Flavour changes arrive by signal, palette and enabled changes through changeEvent;
 * both lead to refreshLook, which stores the new look and decides between a restyle and a plain
 * repaint. Colours in the look are fixed until the next refresh, while the pressed and focus
 * states are read at paint time.
 */
#include "Views/Controls/ProminentButton.h"

#include "Views/Style/NoltTint.h"

#include <QEvent>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vosk {
namespace {

constexpr int capsuleHeight = 36;
constexpr int horizontalPadding = 20;
constexpr int iconSpacing = 6;

} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, &ProminentButton::refreshLook);
    // The default look has no identity, so this first call counts as a restyle. Its signal fires
    // before outside code can connect, so a listener has to read look() once itself.
    refreshLook();
}

const ProminentButtonLook::Look& ProminentButton::look() const
{
    return m_look;
}

void ProminentButton::refreshLook()
{
    const ProminentButtonLook::Look look =
        ProminentButtonLook::look(ProminentButtonLook::inputsFor(NoltTint::shared().flavor(), palette(), isEnabled()));
    if (look == m_look)
        return;
    // Has to be compared before m_look is overwritten on the next line.
    const bool isNewIdentity = look.identity != m_look.identity;
    m_look = look;
    if (isNewIdentity) {
        updateGeometry();
        emit restyled(m_look.identity);
    }
    update();
}

void ProminentButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        refreshLook();
    QPushButton::changeEvent(event);
}

QSize ProminentButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    const int iconWidth = icon().isNull() ? 0 : iconSide() + iconSpacing;
    // With no icon, a text of 60 by 16 gives 60 + 0 + 40 = 100 wide and max(36, 32) = 36 high; a
    // text 24 high raises the height to 40.
    return {text.width() + iconWidth + 2 * horizontalPadding, std::max(capsuleHeight, text.height() + 16)};
}

void ProminentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, ProminentButtonLook::fill(m_look, isEnabled(), isDown()));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(shape);
    }
    painter.setPen(m_look.label);
    if (icon().isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The icon leads the title, both in the label's colour, centred as one.
    const int side = iconSide();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A width of 140, a side of 14 and a text of 60 give (140 - 14 - 6 - 60) / 2 = 30, so the
    // title runs from 50 to 110 and 30 remain on the right.
    const int left = (width() - side - iconSpacing - textWidth) / 2;
    const qreal ratio = devicePixelRatioF();
    QPixmap symbol = icon().pixmap(QSize(side, side), ratio);
    {
        QPainter tint(&symbol);
        // SourceIn keeps the symbol's alpha and replaces its colour. The inner block ends this
        // painter before the pixmap is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(symbol.rect(), m_look.label);
    }
    painter.drawPixmap(QRect(left, (height() - side) / 2, side, side), symbol);
    painter.drawText(QRect(left + side + iconSpacing, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

int ProminentButton::iconSide() const
{
    return fontMetrics().ascent();
}

} // namespace vosk
