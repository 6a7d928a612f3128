#pragma once

#include "Core/Browser/AgentGlowPulse.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The soft glow round the browser's shell while the agent holds the page:
// the shell's rounded outline grown by the pulse's outset, filled with the
// accent and blurred. The blur is worked out at a quarter of the size and
// drawn up, which keeps a glow frame cheap at any panel size.
namespace vosk::AgentGlowPainter {

// How far past the shell the glow can reach on every side.
double reach(const AgentGlowPulse& pulse);

// `visibility` (0...1) fades the whole glow in and out.
void paint(QPainter& painter, const QRectF& shell, double cornerRadius, const QColor& color,
           const AgentGlowPulse& pulse, double visibility);

} // namespace vosk::AgentGlowPainter
