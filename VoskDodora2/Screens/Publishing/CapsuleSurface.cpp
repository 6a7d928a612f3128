/*
 * Paints the capsule in one of two ways: glass through GlassPanel, or a fill from the prominent
 * buttons' look. prominentFill and paint both go through prominentLook, so the colour told to
 * callers and the one drawn share a source.
 */
#include "Screens/Publishing/CapsuleSurface.h"

#include "Views/Controls/ProminentButtonLook.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/NoltTint.h"

#include <QPainter>
#include <QPainterPath>

namespace vosk::CapsuleSurface {
namespace {

// The prominent buttons' look already holds the classic flavour's fallback.
ProminentButtonLook::Look prominentLook(NoltFlavor flavor, const QPalette& palette)
{
    return ProminentButtonLook::look(ProminentButtonLook::inputsFor(flavor, palette, true));
}

} // namespace

QColor prominentFill(NoltFlavor flavor, const QPalette& palette)
{
    return prominentLook(flavor, palette).tint;
}

void paint(QPainter& painter, const QRectF& rect, bool isProminent, const QPalette& palette, bool isPressed)
{
    const QPainterPath shape = GlassPanel::capsule(rect);
    if (!isProminent) {
        GlassPanel::paint(painter, shape, colorSchemeOf(palette), isPressed);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The flavour is read at each painting, so a repaint is enough to show a newly chosen one.
    painter.fillPath(shape, ProminentButtonLook::fill(prominentLook(NoltTint::shared().flavor(), palette), true, isPressed));
    painter.restore();
}

} // namespace vosk::CapsuleSurface
