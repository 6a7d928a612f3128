#pragma once

#include <QRectF>
#include <QWidget>

namespace vosk {

// A view that the steer flight lays over the window: placed by a frame in the
// window's coordinates (fractions kept when painting), drawn at an opacity
// and grown by a scale around its centre, and never in the way of a click.
class FlightOverlay : public QWidget {
    Q_OBJECT

public:
    explicit FlightOverlay(QWidget* window);

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    double scale() const { return m_scale; }
    void setScale(double scale);

protected:
    // A painter at the overlay's opacity whose coordinates are the frame's
    // own, (0, 0) at its top left, grown by the scale around its centre.
    void preparePainter(QPainter& painter) const;
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

private:
    QRectF scaledFrame() const;
    void place();

    QRectF m_frame;
    double m_opacity = 1;
    double m_scale = 1;
};

} // namespace vosk
