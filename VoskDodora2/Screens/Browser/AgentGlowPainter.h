#pragma once

#include "Core/Browser/AgentGlowPulse.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <array>

class QPainter;

namespace vosk {

// The soft glow round the browser's shell while the agent holds the page:
// the shell's rounded outline grown by the pulse's outset, filled with the
// accent and blurred. The blur is worked out at a quarter of the size and
// drawn up, and kept for a few steps of the pulse, so a glow frame at any
// panel size costs a scaled drawing and no blur.
class AgentGlowPainter {
public:
    // How finely the pulse's reach and blur follow it: steps of a
    // twentieth move the glow's edge by under a point.
    static constexpr int pulseSteps = 20;

    // How far past the shell the glow can reach on every side.
    static double reach(const AgentGlowPulse& pulse);

    // `visibility` (0...1) fades the whole glow in and out.
    void paint(QPainter& painter, const QRectF& shell, double cornerRadius, const QColor& color,
               const AgentGlowPulse& pulse, double visibility);

private:
    struct Shape {
        QSizeF shell;
        double cornerRadius = 0;
        QRgb color = 0;

        bool operator==(const Shape&) const = default;
    };

    const QImage& blurred(int step);

    Shape m_shape;
    std::array<QImage, pulseSteps + 1> m_blurred;
};

} // namespace vosk
