/*
 * Pads and draws the shared row frame, taking its sizes from the constants in the header.
 */
#include "Screens/Integrations/IntegrationsTabRowFrame.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QWidget>

namespace vosk::IntegrationsTabRowFrame {

void applyPadding(QBoxLayout* layout)
{
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    layout->setSpacing(spacing);
}

void paint(QWidget& widget, bool isPressed)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit is taken off each side, so a 100 by 40 widget gets a 99 by 39 shape starting at
    // (0.5, 0.5).
    const QPainterPath shape = ContinuousRoundedRect::path(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                                           cornerRadius);
    GlassPanel::paint(painter, shape, colorSchemeOf(widget.palette()), isPressed);
}

} // namespace vosk::IntegrationsTabRowFrame
