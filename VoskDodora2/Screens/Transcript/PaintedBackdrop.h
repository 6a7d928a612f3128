#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;
class QWidget;

namespace vosk {

// What the widgets under a small, often repainted widget drew beneath a part
// of it, read from the window's backing store while Qt had just painted them
// for it. Laid on again, it lets that part be repainted as opaque, so that Qt
// does not paint every widget from the window down to it at each frame. It
// holds only while the part stays where it was in the window, at the same
// pixel ratio; its owner forgets it whenever what lies beneath may have
// changed. GUI thread only.
class PaintedBackdrop {
public:
    // Reads the pixels beneath `part` of the widget painted by `painter`, if
    // the painter draws straight into the window's backing store at whole
    // device pixels; whether it did.
    bool capture(QPainter& painter, const QWidget& widget, QRect part);

    // Whether the backdrop is the one beneath `part` of the widget as it
    // stands now.
    bool fits(const QWidget& widget, QRect part) const;

    // Replaces the pixels of the part with the backdrop.
    void draw(QPainter& painter) const;

    void forget();

private:
    QImage m_pixels;
    QRect m_part;
    QPoint m_inWindow;
};

} // namespace vosk
