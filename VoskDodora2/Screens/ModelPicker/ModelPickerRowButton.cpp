/*
 * Sets the focus, sizing and fading that picker rows share.
 */
#include "Screens/ModelPicker/ModelPickerRowButton.h"

#include "Screens/ModelPicker/ModelPickerStyle.h"

#include <QPainter>

namespace vosk {

namespace {

constexpr qreal pressedOpacity = 0.6;

} // namespace

ModelPickerRowButton::ModelPickerRowButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ModelPickerRowButton::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ModelPickerRowButton::paintRowBackground(QPainter& painter, bool dimmed) const
{
    // Dimming wins over the pressed fade, so a dimmed row looks the same while held down. The
    // opacity stays on the painter for whatever the caller draws next.
    painter.setOpacity(dimmed ? ModelPickerStyle::dimmedOpacity : (isDown() ? pressedOpacity : 1.0));
    ModelPickerStyle::drawKeyboardFocus(painter, this);
}

} // namespace vosk
