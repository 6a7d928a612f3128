/*
 * Draws a capsule button from a stored look, which is rebuilt from the flavour, the palette and
 * the enabled state. Flavour signals and change events both lead to refreshLook, which compares
 * the new look with the stored one and decides between nothing, a repaint, and a restyle with new
 * geometry. Painting only reads the stored look, so a new input to it must also trigger
 * refreshLook.
 */
#include "Controls/ProminentButton.h"

#include "Home/NoltTint.h"

#include <QEvent>

#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

constexpr int capsuleHeight = 36;
constexpr int horizontalPadding = 20;

} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, &ProminentButton::refreshLook);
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
    // Compared before m_look is overwritten; afterwards the two identities would always match and
    // restyled would never be emitted.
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
    // The capsule height is a minimum: text 17 high gives 36, while text 24 high gives 40, so
    // large fonts are not cut off.
    return {text.width() + 2 * horizontalPadding, std::max(capsuleHeight, text.height() + 16)};
}

void ProminentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge inside the widget; a 36-high button
    // gets a capsule 35 high with a radius of 17.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, ProminentButtonLook::fill(m_look, isEnabled(), isDown()));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(shape);
    }
    painter.setPen(m_look.label);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace vosk
